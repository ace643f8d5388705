// What the benchmarks share: the peak memory figure, integer options, and
// building their stores in a child process, so that the build's memory
// never counts in the figures of the run that measures.
#pragma once

#include "platform/mapierror.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::bench {

// Kilobytes on Linux.
inline long peakKb(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

// The number after `name` on the command line, or `fallback`.
inline int argValue(int argc, char **argv, const char *name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    }
    return fallback;
}

// Runs `build` in a child process with an application of its own; false,
// with the reason on stderr, when it failed.
inline bool buildInChild(int argc, char **argv, const std::function<void()> &build)
{
    const pid_t child = fork();
    if (child == 0) {
        QCoreApplication app(argc, argv);
        try {
            build();
        } catch (const MapiError &e) {
            std::fprintf(stderr, "generate: %s\n", qPrintable(e.description()));
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)
        && WEXITSTATUS(status) == 0;
}

} // namespace quillon::bench
