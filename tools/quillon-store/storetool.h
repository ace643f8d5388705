// SPDX-License-Identifier: Apache-2.0
// The quillon-store command line: create, generate, dump and check store
// files. Each command returns the process's exit code and writes to the
// streams it is given, so tests run it in-process.
//
// Exit codes: 0 done; 1 the file failed its check, or could not be read or
// written; 2 bad arguments. Every failure is one line on `err` starting
// with "quillon-store: ".
#pragma once

#include <QStringList>
#include <QTextStream>

namespace quillon::storetool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// `arguments` as QCoreApplication::arguments() gives them: the program
// first, then the command and its options. What a command reads from the
// user (a profile's password) comes from `in`, else standard input.
int run(const QStringList &arguments, QTextStream &out, QTextStream &err,
        QTextStream *in = nullptr);

} // namespace quillon::storetool
