// SPDX-License-Identifier: Apache-2.0
#include "dialogs/optionsform.h"

#include "scripts/editorcommand.h"
#include "scripts/scriptsaver.h"

namespace quillon {

namespace {

const QString kSaveModeSave = QStringLiteral("save");
const QString kNotAvailable = QStringLiteral("n/a");
const QString kYes = QStringLiteral("yes");
const QString kNo = QStringLiteral("no");

} // namespace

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
    if (settings.gOtherPath != kNotAvailable)
        form.otherPath = settings.gOtherPath;
    form.location = settings.gLocationPath.isEmpty() ? programDir : settings.gLocationPath;
    form.printDialogs = settings.gPrintDialogs == kYes;
    if (settings.gSaveChangesMode == kSaveModePrompt)
        form.saveMode = OptionsForm::SaveMode::Prompt;
    else if (settings.gSaveChangesMode == kSaveModeDiscard)
        form.saveMode = OptionsForm::SaveMode::Discard;
    else if (settings.gSaveChangesMode == kSaveModeSave)
        form.saveMode = OptionsForm::SaveMode::Save;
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
        (!form.otherPath.isEmpty() && form.editor == kEditorOther) ? form.otherPath : kNotAvailable;
    if (!form.location.isEmpty())
        settings.gLocationPath = form.location;
    settings.gPrintDialogs = form.printDialogs ? kYes : kNo;
    switch (form.saveMode) {
    case OptionsForm::SaveMode::Save:
        settings.gSaveChangesMode = kSaveModeSave;
        break;
    case OptionsForm::SaveMode::Discard:
        settings.gSaveChangesMode = kSaveModeDiscard;
        break;
    case OptionsForm::SaveMode::Prompt:
        settings.gSaveChangesMode = kSaveModePrompt;
        break;
    case OptionsForm::SaveMode::None:
        break;
    }
    return settings;
}

} // namespace quillon
