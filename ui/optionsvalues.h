// SPDX-License-Identifier: Apache-2.0
// The six program-wide settings as one typed value, and the words their
// texts are made of. The settings store reads and writes the value, the
// options dialog edits it, and the program reads it from AppGlobals; they
// travel whole, so no place copies them one by one and forgets one. The
// words live here, below every window layer, so that the options dialog,
// the saver and the editor table compare against the same texts.
#pragma once

#include <QString>

namespace quillon {

// The yes/no flags' texts, exactly as they are stored.
inline const QString kYes = QStringLiteral("yes");
inline const QString kNo = QStringLiteral("no");

// What a changed script does when the pane is left or saved.
enum class SaveChangesMode { Prompt, Save, Discard };
inline const QString kSaveModePrompt = QStringLiteral("prompt");
inline const QString kSaveModeSave = QStringLiteral("save");
inline const QString kSaveModeDiscard = QStringLiteral("discard");

// The editors the options list offers, in its order, and the "Other"
// editor's path when none is chosen.
inline const QString kEditorNotepad = QStringLiteral("Notepad");
inline const QString kEditorWordpad = QStringLiteral("Wordpad");
inline const QString kEditorVisualBasic = QStringLiteral("Visual Basic");
inline const QString kEditorVisualInterDev = QStringLiteral("Visual InterDev");
inline const QString kEditorOther = QStringLiteral("Other");
inline const QString kOtherPathUnset = QStringLiteral("n/a");

QString yesNoText(bool on);
// True for "yes" exactly: "Yes", "yes " or an empty text are no.
bool yesNoFromText(const QString &text);
QString saveChangesModeText(SaveChangesMode mode);
// "save" and "discard" as they are written; any other text, "Save" too,
// is "prompt".
SaveChangesMode saveChangesModeFromText(const QString &text);

struct OptionsValues
{
    // Each starts as a first run leaves it, but for the directory: that is
    // the program's own then, which only the settings store knows.
    bool gRefreshOnStartup = true;
    bool gPrintDialogs = true;
    SaveChangesMode gSaveChangesMode = SaveChangesMode::Prompt;
    // A name of the list, or whatever else the registry held: such a name
    // starts no editor, and is written back as it was read.
    QString gDefaultEditor = kEditorNotepad;
    QString gOtherPath = kOtherPathUnset; // a program's path, or "n/a"
    QString gLocationPath;                // the directory Save dialogs start in

    bool operator==(const OptionsValues &) const = default;
};

} // namespace quillon
