// SPDX-License-Identifier: Apache-2.0
// The options dialog's rules, without a window: what the dialog shows when
// it opens from the settings, what choosing an editor does to the "Other"
// path, and what OK makes of the dialog's state. The default directory
// keeps its letter case: file names here are case-sensitive, and a
// lower-cased path would name another, usually missing, directory.
#pragma once

#include "ui/optionsvalues.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quillon {

// The editor list in its order.
const QStringList &editorChoices();

struct OptionsForm
{
    enum class SaveMode { None, Save, Prompt, Discard };

    QString editor;      // cmbEditor's text
    QString otherPath;   // txtOther
    QString location;    // txtLocation
    bool printDialogs = true;
    SaveMode saveMode = SaveMode::Prompt;
    bool otherEnabled = false; // txtOther, its label and Find

    bool operator==(const OptionsForm &) const = default;
};

// Opening: the editor, the "Other" path unless "n/a", the location (the
// program's directory when none is set), the print box, the save mode,
// the "Other" controls disabled.
OptionsForm openingForm(const OptionsValues &settings, const QString &programDir);

// The editor list closed after a choice: "Other" enables the path's
// controls, anything else empties the path and disables them.
void editorChosen(OptionsForm &form, const QString &editor);

// OK: the settings as the dialog leaves them; the others unchanged.
OptionsValues applyOptions(const OptionsForm &form, OptionsValues settings);

// The program a typed or chosen path names, as the "Other" editor takes
// it: the full path of a file that can be run; a bare name is looked for
// on the PATH. Blanks around it do not count. None for anything else.
std::optional<QString> runnableProgram(const QString &path);

} // namespace quillon
