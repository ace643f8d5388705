// SPDX-License-Identifier: Apache-2.0
// Starting an external program and waiting for it.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

// Where a program name without a directory is looked for: the program's own
// directory first, then the installed helper directory, then PATH. Empty
// when not found.
QString findProgram(const QString &program);

// Starts `program` with `arguments` (never through a shell, so no character
// of an argument can add or change one), waits without a time limit and
// returns when it ends, or at once when it cannot be started. True when the
// process ran.
bool RunAndWait(const QString &program, const QStringList &arguments);

// Starts `program` with `arguments` and returns at once, the program left
// running on its own (never through a shell). False when it could not be
// started.
bool StartProgram(const QString &program, const QStringList &arguments = {});

// Splits a command line of the editor table's form (a program, quoted or
// not, followed by the quoted file path) into program and arguments, the way
// the system would read it. Used to show the line and for tests; programs
// are started by RunAndWait above.
QStringList splitCommandLine(const QString &commandLine);

} // namespace quillon
