// SPDX-License-Identifier: Apache-2.0
// Where the program's own files are. In the build tree the editor, the help
// and the samples sit beside the program; installed, the helper programs
// are in libexec/quillon and the data in share/quillon. Both are found
// relative to the program's directory, so an installation works under any
// prefix and can be moved whole.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

// The help file start-up names, in the program's data directory.
inline const QString kHelpFileName = QStringLiteral("quillon.hlp");
// The system information program the about box starts, among the helpers.
inline const QString kSysInfoProgramName = QStringLiteral("quillon-sysinfo");

// The running program's directory; empty before the application exists.
QString programDirectory();

// Where helper programs are looked for, in order: beside the program, then
// the installed helper directory.
QStringList helperDirectories(const QString &programDir);

// The first executable file `name` in helperDirectories(programDir);
// empty when there is none.
QString helperProgram(const QString &programDir, const QString &name);

// Where quillon itself is, seen from a helper program's directory: the
// installed bin directory when the helper runs from the installed helper
// directory, else the helper's own directory (the build tree).
QString programDirectoryOfHelper(const QString &helperDir);

// The directory of the program's data files (the help, the samples): the
// installed data directory when it exists, else the program's directory.
QString programDataDirectory(const QString &programDir);

// Where files the user saves go unless told otherwise: the documents
// directory, or the home directory when there is none. Never the program's
// own directory, which an installed program cannot write to.
QString userDocumentsDirectory();

} // namespace quillon
