// SPDX-License-Identifier: Apache-2.0
// The external editor table: which program edits a script (or views a log),
// the command the registry or the options give for it, and how it is
// started on a file. Everything but runEditor is free of side effects, so
// the table is tested row by row.
#pragma once

#include "ui/optionsvalues.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace quillon {

inline const QString kNotepadCommand = QStringLiteral("notepad ");
inline const QString kTxtFileOpenKey = QStringLiteral("txtFile\\shell\\open\\command");
inline const QString kWordpadOpenKey = QStringLiteral("Wordpad.Document.1\\shell\\open\\command");
inline const QString kVisualBasicOpenKey = QStringLiteral("VisualBasic.Module\\shell\\open\\command");
inline const QString kVisualInterDevOpenKey = QStringLiteral("dspfile\\shell\\open\\command");

inline const QString kEditorNotAvailable = QStringLiteral(" not available.");
inline const QString kEditorNotAvailableAdvice =
    QStringLiteral("Please use View Options to select another default editor.");

// The largest file Notepad of the 9x family opens.
constexpr qint64 kNotepadSizeLimit = 64000;

// Reads the default value of a key below HKEY_CLASSES_ROOT; empty when the
// key or value is missing.
using ClassesRootReader = std::function<QString(const QString &subKey)>;
QString readClassesRootDefault(const QString &subKey);

// The editor for a file of `fileSize` bytes: Notepad gives way to Wordpad
// for files above the limit outside the NT family.
QString chooseEditor(const QString &defaultEditor, qint64 fileSize, bool windowsNT);

struct EditorCommand
{
    // Empty: no command (an unknown editor name), so nothing is started and
    // nothing is said; NotAvailable: the user is told to choose another.
    enum class Status { Ready, NotAvailable, Empty };

    Status status = Status::Empty;
    // The table's command text: a program, quoted or not, and usually a
    // trailing blank, ready to have the quoted file path appended.
    QString command;
    // The same command as a program and its leading arguments.
    QStringList argv;

    bool operator==(const EditorCommand &) const = default;
};

EditorCommand resolveEditorCommand(const QString &editor, bool windowsNT,
                                   const QString &otherPath,
                                   const ClassesRootReader &readClassesRoot);

// "<editor> not available." CR "Please use View Options ..."
QString editorNotAvailableText(const QString &editor);

// The command line as the system would be given it: the command, then the
// file path in double quotes. Shown and tested; never parsed to start a
// program.
QString editorCommandLine(const QString &command, const QString &filePath);

struct EditorLaunch
{
    QString program;
    QStringList arguments;
    bool operator==(const EditorLaunch &) const = default;
};

// The program and arguments that start `command` on `filePath`. The path is
// always one argument of its own, whatever characters it holds.
EditorLaunch editorLaunch(const EditorCommand &command, const QString &filePath);

// Starts the editor on the file and waits until it ends. A program named
// without a directory (the fixed "notepad") is looked for beside quillon
// first, then on PATH. False when it could not be started.
bool runEditor(const EditorCommand &command, const QString &filePath);

} // namespace quillon
