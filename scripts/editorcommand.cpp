// SPDX-License-Identifier: Apache-2.0
// The external editor table and the start of an editor on a file.
#include "scripts/editorcommand.h"

#include "platform/os/process.h"
#include "platform/os/registry.h"

#include <QVariant>

namespace quillon {

namespace {

const QString kPercentOne = QStringLiteral("%1");
const QChar kQuote = QLatin1Char('"');

// Everything from the first placeholder on is dropped, including switches behind it. The blank
// before it stays: "NOTEPAD.EXE %1" becomes "NOTEPAD.EXE ", ready for a path to be appended. A
// value without the placeholder is returned whole.
QString beforePercentOne(const QString &value)
{
    const qsizetype at = value.indexOf(kPercentOne);
    return at < 0 ? value : value.left(at);
}

// A registered open command such as "C:\Prog\wordpad.exe" "%1" loses the
// placeholder and the quote that opened it, leaving the program and a blank.
QString registeredCommand(const QString &value)
{
    QString command = beforePercentOne(value);
    if (command.endsWith(kQuote))
        command.chop(1);
    return command;
}

// An empty result means the editor is not looked up by one of these keys, and resolveEditorCommand
// then goes on to test for the user's own program.
QString classesRootKey(const QString &editor)
{
    if (editor == kEditorWordpad)
        return kWordpadOpenKey;
    if (editor == kEditorVisualBasic)
        return kVisualBasicOpenKey;
    if (editor == kEditorVisualInterDev)
        return kVisualInterDevOpenKey;
    return {};
}

EditorCommand notAvailable()
{
    EditorCommand result;
    result.status = EditorCommand::Status::NotAvailable;
    return result;
}

} // namespace

QString readClassesRootDefault(const QString &subKey)
{
    const QVariant value = GetRegValue(HKEY_CLASSES_ROOT, subKey, QString());
    // A value of another type than string is treated like a missing one, so callers have just the
    // empty string to test.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

QString chooseEditor(const QString &defaultEditor, qint64 fileSize, bool windowsNT)
{
    // The limit itself still belongs to Notepad: 64000 bytes stay with it, 64001 go to Wordpad
    // outside the NT family. Other editors are returned unchanged at any size.
    if (defaultEditor == kEditorNotepad && fileSize > kNotepadSizeLimit && !windowsNT)
        return kEditorWordpad;
    return defaultEditor;
}

// The registry is reached through readClassesRoot alone, so a test can supply its own values. An
// editor name that matches no branch leaves the command empty and ends with status Empty, whereas
// a known editor without a registered or chosen program gives NotAvailable.
EditorCommand resolveEditorCommand(const QString &editor, bool windowsNT,
                                   const QString &otherPath,
                                   const ClassesRootReader &readClassesRoot)
{
    EditorCommand result;
    if (editor == kEditorNotepad) {
        if (windowsNT) {
            result.command = kNotepadCommand;
        } else {
            const QString value = readClassesRoot(kTxtFileOpenKey);
            if (value.isEmpty())
                return notAvailable();
            result.command = beforePercentOne(value);
        }
    } else if (const QString key = classesRootKey(editor); !key.isEmpty()) {
        const QString value = readClassesRoot(key);
        if (value.isEmpty())
            return notAvailable();
        result.command = registeredCommand(value);
    } else if (editor == kEditorOther) {
        const QString path = otherPath.trimmed();
        if (path.isEmpty() || path == kOtherPathUnset)
            return notAvailable();
        result.command = path + QLatin1Char(' ');
        // The setting is the full path of one executable, picked in a file
        // dialog: a blank in it belongs to the path, not between arguments.
        result.argv = QStringList{path};
    }

    // This also catches a registered value with nothing before its placeholder: "%1" is cut to an
    // empty command, so the result is Empty, not NotAvailable.
    if (result.command.trimmed().isEmpty())
        return {};
    // A path from the options has already set argv as one piece and must not be split at its
    // blanks. The other commands are split here.
    if (result.argv.isEmpty())
        result.argv = splitCommandLine(result.command);
    result.status = EditorCommand::Status::Ready;
    return result;
}

QString editorNotAvailableText(const QString &editor)
{
    return editor + kEditorNotAvailable + QLatin1Char('\r') + kEditorNotAvailableAdvice;
}

QString editorCommandLine(const QString &command, const QString &filePath)
{
    // No blank is added, so the command has to bring its own: "notepad " and C:\a.txt give notepad
    // "C:\a.txt".
    return command + kQuote + filePath + kQuote;
}

EditorLaunch editorLaunch(const EditorCommand &command, const QString &filePath)
{
    EditorLaunch launch;
    // value(0) yields an empty string for an empty argv instead of failing, and runEditor relies
    // on that to refuse a command that has no program.
    launch.program = command.argv.value(0);
    launch.arguments = command.argv.mid(1);
    launch.arguments.append(filePath);
    return launch;
}

bool runEditor(const EditorCommand &command, const QString &filePath)
{
    const EditorLaunch launch = editorLaunch(command, filePath);
    if (launch.program.isEmpty())
        return false;
    return RunAndWait(launch.program, launch.arguments);
}

} // namespace quillon
