// SPDX-License-Identifier: Apache-2.0
// What the benchmarks share: the peak memory figure, integer options, and
// building their stores in a child process, so that the build's memory
// never counts in the figures of the run that measures.
#pragma once

#include "platform/mapierror.h"
#include "platform/profiles.h"
#include "platform/store/db/storebackend.h"
#include "tools/quillon-store/storecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::bench {

// The process's CPU time: the machine may be busy with other work, which
// would blur wall-clock figures, and every step measured runs on this one
// thread.
class CpuTimer
{
public:
    void start() { m_start = now(); }
    void restart() { start(); }
    double ms() const { return now() - m_start; }

private:
    static double now()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    double m_start = 0;
};

// Points HOME and the XDG directories into `home`, so that a run never
// reads or writes the user's own settings and profiles.
inline void useHome(const QTemporaryDir &home)
{
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                            "XDG_CACHE_HOME", "XDG_CONFIG_DIRS"}) {
        const QString dir = home.filePath(QString::fromLatin1(var).toLower());
        QDir().mkpath(dir);
        qputenv(var, dir.toLocal8Bit());
    }
}

// Saves the profile `name` on the store at `location` for `user`, as the
// default profile; false when it could not be saved.
inline bool saveProfile(const QString &name, const QString &location, const QString &user)
{
    Profile profile;
    profile.name = name;
    profile.storeFile = location;
    profile.userName = user;
    return Profiles::save(profile, true);
}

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
    // What is buffered is the parent's to print, never the child's too.
    std::fflush(stdout);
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

// The text after `name` on the command line, or empty.
inline QString argText(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return {};
}

// The server location `--server CONNSTR` names, or empty for a file-only
// run. The user must be allowed to create databases there: each run copies
// its store into a database of its own.
inline QString serverOption(int argc, char **argv)
{
    const QString text = argText(argc, argv, "--server");
    if (text.isEmpty())
        return {};
    QString error;
    const ServerLocation server = ServerLocation::parse(text, &error);
    if (!error.isEmpty() || server.database.isEmpty()) {
        std::fprintf(stderr, "--server: %s\n",
                     qPrintable(error.isEmpty() ? QStringLiteral("names no database") : error));
        std::exit(2);
    }
    return server.toUri();
}

// A raw connection to the store at `location` (file or server), for the
// floor the benchmarks compare against; a file is opened read-only unless
// `readOnly` is false.
inline QSqlDatabase openRaw(const QString &location, const QString &name, bool readOnly = true)
{
    QSqlDatabase db;
    if (ServerLocation::isServer(location)) {
        const ServerLocation server = ServerLocation::parse(location);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server.host);
        if (server.port)
            db.setPort(server.port);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
        db.setPassword(serverPassword(server));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(location);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    return db;
}

// The database `name` beside the one `server` names.
inline QString serverDatabase(const QString &server, const QString &name)
{
    ServerLocation target = ServerLocation::parse(server);
    target.database = name;
    return target.toUri();
}

// Makes that database afresh (dropped first when a run before left it), the
// copy's target; exits when it cannot be made.
inline void makeServerDatabase(const QString &server, const QString &name)
{
    {
        QSqlDatabase db = openRaw(server, QStringLiteral("maintenance"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name))
            || !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
            std::fprintf(stderr, "the server database %s could not be made: %s\n", qPrintable(name),
                         qPrintable(sqlErrorText(db.isOpen() ? q.lastError() : db.lastError())));
            std::exit(1);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maintenance"));
}

// Copies the generated store file to the server with the store tool's copy,
// which also checks the target; exits when it fails.
inline void copyToServer(const QString &file, const QString &server)
{
    QElapsedTimer timer;
    timer.start();
    try {
        const CopyResult copied = copyStore(file, server);
        if (!copied.problems.isEmpty() || !copied.identical) {
            std::fprintf(stderr, "copy to the server: the copy differs or fails its check\n");
            std::exit(1);
        }
        std::printf("copied %lld rows to the server in %lld ms\n", (long long)copied.rows,
                    (long long)timer.elapsed());
        std::fflush(stdout);
    } catch (const MapiError &e) {
        std::fprintf(stderr, "copy to the server: %s\n", qPrintable(e.description()));
        std::exit(1);
    }
}

} // namespace quillon::bench
