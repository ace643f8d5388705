// SPDX-License-Identifier: Apache-2.0
// Reading a windowed program's command line before its application object
// exists, so that --help, --version and a usage error never need a
// display. The window system's own options (-platform, -style ...) are
// accepted and left for the application to act on.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <optional>

class QCommandLineParser;

namespace quillon {

// The exit code of a command line the program does not take.
constexpr int kExitUsage = 2;

// The command line as main() receives it, before any application object
// exists to decode it.
QStringList argumentList(int argc, char **argv);

// Adds the options every Qt program takes to `parser`, hidden from its
// help, and sets the single-dash long form they are written in.
void addWindowSystemOptions(QCommandLineParser &parser);

// Parses `arguments` (the program's name first) with `parser`, which
// addWindowSystemOptions has prepared. On an option the parser does not
// know, a missing value, or a positional argument where `positionals`
// allows none, writes one line naming the argument to `err` and returns
// kExitUsage; nothing when the command line is good.
std::optional<int> refuseBadArguments(QCommandLineParser &parser, const QStringList &arguments,
                                      const QString &program, QTextStream &err,
                                      bool positionals = false);

// The parser's help under `usage` (such as "Usage: notepad [options]
// FILE"): the parser itself names the program only once an application
// object exists.
QString helpWithUsage(const QCommandLineParser &parser, const QString &usage);

// Adds -h, -? and --help, and -v and --version.
void addInfoOptions(QCommandLineParser &parser);

// After a good parse: prints `help` or `version` for whichever of the two
// came first on the command line and returns 0; nothing when neither did.
std::optional<int> answerInfoOptions(const QCommandLineParser &parser, const QString &help,
                                     const QString &version, QTextStream &out);

} // namespace quillon
