// SPDX-License-Identifier: Apache-2.0
// The six program-wide settings texts as one value: the settings store
// reads and writes it, the options dialog edits it, and the program reads
// it from AppGlobals. They travel whole, so no place copies them one by one
// and forgets one.
#pragma once

#include <QString>

namespace quillon {

struct OptionsValues
{
    QString gRefreshOnStartup; // "yes" / "no"
    QString gPrintDialogs;     // "yes" / "no"
    QString gSaveChangesMode;  // "prompt" / "save" / "discard"
    QString gDefaultEditor;    // "Notepad", "Wordpad", "Visual Basic", "Visual InterDev", "Other"
    QString gOtherPath;        // a program's path, or "n/a"
    QString gLocationPath;     // the directory Save dialogs start in

    bool operator==(const OptionsValues &) const = default;
};

} // namespace quillon
