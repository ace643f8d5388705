// SPDX-License-Identifier: Apache-2.0
#include "dialogs/optionsform.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

// Carries the options dialog's state between the stored settings and the form without touching a
// widget. openingForm fills the form, editorChosen changes it when the editor list closes, and
// applyOptions turns it back into settings on a copy, which it returns. runnableProgram stands
// apart and checks a program path against the disk.
const QStringList &editorChoices()
{
    static const QStringList choices{kEditorNotepad, kEditorWordpad, kEditorVisualBasic,
                                     kEditorVisualInterDev, kEditorOther};
    return choices;
}

OptionsForm openingForm(const OptionsValues &settings, const QString &programDir)
{
    OptionsForm form;
    form.editor = settings.gDefaultEditor;
    if (settings.gOtherPath != kOtherPathUnset)
        form.otherPath = settings.gOtherPath;
    form.location = settings.gLocationPath.isEmpty() ? programDir : settings.gLocationPath;
    form.printDialogs = settings.gPrintDialogs;
    // A stored mode outside these three leaves the form's own default, Prompt.
    switch (settings.gSaveChangesMode) {
    case SaveChangesMode::Prompt:
        form.saveMode = OptionsForm::SaveMode::Prompt;
        break;
    case SaveChangesMode::Discard:
        form.saveMode = OptionsForm::SaveMode::Discard;
        break;
    case SaveChangesMode::Save:
        form.saveMode = OptionsForm::SaveMode::Save;
        break;
    }
    // Holds even when the stored editor is "Other". applyOptions looks at the editor and the path,
    // not at this flag, so the path shown still survives OK.
    form.otherEnabled = false;
    return form;
}

void editorChosen(OptionsForm &form, const QString &editor)
{
    form.editor = editor;
    form.otherEnabled = editor == kEditorOther;
    if (!form.otherEnabled)
        form.otherPath.clear();
}

OptionsValues applyOptions(const OptionsForm &form, OptionsValues settings)
{
    settings.gDefaultEditor = form.editor;
    settings.gOtherPath =
        (!form.otherPath.isEmpty() && form.editor == kEditorOther) ? form.otherPath : kOtherPathUnset;
    // An emptied box keeps the stored directory. Since openingForm fills in the program's
    // directory when none is stored, an untouched OK stores that one.
    if (!form.location.isEmpty())
        settings.gLocationPath = form.location;
    settings.gPrintDialogs = form.printDialogs;
    switch (form.saveMode) {
    case OptionsForm::SaveMode::Save:
        settings.gSaveChangesMode = SaveChangesMode::Save;
        break;
    case OptionsForm::SaveMode::Discard:
        settings.gSaveChangesMode = SaveChangesMode::Discard;
        break;
    case OptionsForm::SaveMode::Prompt:
        settings.gSaveChangesMode = SaveChangesMode::Prompt;
        break;
    case OptionsForm::SaveMode::None:
        break;
    }
    return settings;
}

std::optional<QString> runnableProgram(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString found = trimmed;
    // Only a bare name such as "ed" is searched for on the PATH; "./ed" is taken as a path from
    // the working directory.
    if (!trimmed.contains(QLatin1Char('/'))) {
        found = QStandardPaths::findExecutable(trimmed);
        if (found.isEmpty())
            return std::nullopt;
    }
    // isFile matters because directories usually carry the execute permission too.
    const QFileInfo file(found);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return file.absoluteFilePath();
}

} // namespace quillon
