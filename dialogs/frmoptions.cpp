// SPDX-License-Identifier: Apache-2.0
#include "dialogs/frmoptions.h"

#include "dialogs/frmlocation.h"
#include "platform/prompter.h"
#include "ui/appglobals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Shows an OptionsForm in two tabs and gives the edited one back. setForm and form are the two
// directions between struct and widgets, and the widgets hold the state in between. The slots
// change single fields or, for the editor list, send the whole form through editorChosen.
// ShowOptions builds the opening form, runs the dialog and stores the result on OK. The helper
// here names a widget and returns it with its own type, so that it fits into an assignment.
template<typename W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmOptions::frmOptions(const OptionsForm &form, QString programDir, QWidget *owner)
    : QDialog(owner), m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(kOptionsCaption);

    auto *tabs = named(new QTabWidget(this), "tabOptions");
    m_tabs = tabs;

    // Made without a parent; addTab hands the page to the tab widget, which then owns it.
    auto *general = named(new QWidget, "tabGeneral");
    auto *fraSave = named(new QGroupBox(QStringLiteral("&When a script changes"), general), "fraSave");
    // The three buttons share fraSave as their parent, which is what makes them exclude one
    // another.
    m_optSave = named(new QRadioButton(QStringLiteral("&Save Changes"), fraSave), "optSave");
    m_optPrompt = named(new QRadioButton(QStringLiteral("&Prompt to Save Changes"), fraSave), "optPrompt");
    m_optDiscard = named(new QRadioButton(QStringLiteral("&Discard Changes"), fraSave), "optDiscard");
    auto *saveLayout = new QVBoxLayout(fraSave);
    saveLayout->addWidget(m_optSave);
    saveLayout->addWidget(m_optPrompt);
    saveLayout->addWidget(m_optDiscard);
    m_chkPrintDialogs = named(
        new QCheckBox(QStringLiteral("Show Page Setup and Pr&int dialogs when printing"), general),
        "chkPrintDialogs");
    auto *lblLocation = named(
        new QLabel(QStringLiteral("Default File L&ocation for Save As:"), general), "lblLocation");
    m_txtLocation = named(new QLineEdit(general), "txtLocation");
    // Read-only, so a location gets in through setForm or the directory picker and not by typing.
    m_txtLocation->setReadOnly(true);
    lblLocation->setBuddy(m_txtLocation);
    auto *cmdModify = named(new QPushButton(QStringLiteral("&Modify..."), general), "cmdModify");
    // Keeps Enter with OK when the focus is on this button; Find is treated the same way.
    cmdModify->setAutoDefault(false);
    auto *generalLayout = new QGridLayout(general);
    generalLayout->addWidget(fraSave, 0, 0, 1, 2);
    generalLayout->addWidget(m_chkPrintDialogs, 1, 0, 1, 2);
    generalLayout->addWidget(lblLocation, 2, 0, 1, 2);
    generalLayout->addWidget(m_txtLocation, 3, 0);
    generalLayout->addWidget(cmdModify, 3, 1);
    generalLayout->setRowStretch(4, 1);
    tabs->addTab(general, QStringLiteral("General"));

    auto *editor = named(new QWidget, "tabEditor");
    auto *lblEditor = named(new QLabel(QStringLiteral("Default &Editor:"), editor), "lblEditor");
    m_cmbEditor = named(new QComboBox(editor), "cmbEditor");
    m_cmbEditor->addItems(editorChoices());
    lblEditor->setBuddy(m_cmbEditor);
    m_lblOther = named(new QLabel(QStringLiteral("P&ath to Other:"), editor), "lblOther");
    // Typed or chosen with Find; OK checks it either way.
    m_txtOther = named(new QLineEdit(editor), "txtOther");
    m_lblOther->setBuddy(m_txtOther);
    m_cmdFind = named(new QPushButton(QStringLiteral("&Find..."), editor), "cmdFind");
    m_cmdFind->setAutoDefault(false);
    auto *editorLayout = new QGridLayout(editor);
    editorLayout->addWidget(lblEditor, 0, 0, 1, 2);
    editorLayout->addWidget(m_cmbEditor, 1, 0, 1, 2);
    editorLayout->addWidget(m_lblOther, 2, 0, 1, 2);
    editorLayout->addWidget(m_txtOther, 3, 0);
    editorLayout->addWidget(m_cmdFind, 3, 1);
    editorLayout->setRowStretch(4, 1);
    tabs->addTab(editor, QStringLiteral("Editor"));

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = named(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), "cmdOK");
    ok->setDefault(true);
    named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "cmdCancel");
    // OK goes through cmdOK_Click and not straight to accept, so that a wrong program path can
    // keep the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmOptions::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    resize(420, 300);

    // The activated signal is sent for the user's choice and not for setCurrentText, so setForm
    // can be called from this slot without a loop.
    connect(m_cmbEditor, &QComboBox::activated, this, &frmOptions::cmbEditor_Closed);
    connect(m_cmdFind, &QPushButton::clicked, this, &frmOptions::cmdFind_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmOptions::cmdModify_Click);

    // Has to wait until here, as setForm touches widgets of both pages.
    setForm(form);
    tabs->setCurrentIndex(0);
}

void frmOptions::setForm(const OptionsForm &form)
{
    // The list is not editable: a text that is not among its items leaves the current one
    // selected.
    m_cmbEditor->setCurrentText(form.editor);
    m_txtOther->setText(form.otherPath);
    m_txtLocation->setText(form.location);
    m_chkPrintDialogs->setChecked(form.printDialogs);
    // The option buttons start with Prompt selected; a mode the dialog
    // does not know leaves that.
    m_optPrompt->setChecked(true);
    if (form.saveMode == OptionsForm::SaveMode::Save)
        m_optSave->setChecked(true);
    else if (form.saveMode == OptionsForm::SaveMode::Discard)
        m_optDiscard->setChecked(true);
    // Label, field and button are switched together, so form can read the state back from the
    // button alone.
    m_txtOther->setEnabled(form.otherEnabled);
    m_lblOther->setEnabled(form.otherEnabled);
    m_cmdFind->setEnabled(form.otherEnabled);
}

OptionsForm frmOptions::form() const
{
    OptionsForm form;
    form.editor = m_cmbEditor->currentText();
    form.otherPath = m_txtOther->text();
    form.location = m_txtLocation->text();
    form.printDialogs = m_chkPrintDialogs->isChecked();
    // The first checked button decides; None is left for the case that none of them is checked.
    form.saveMode = m_optSave->isChecked()      ? OptionsForm::SaveMode::Save
                    : m_optDiscard->isChecked() ? OptionsForm::SaveMode::Discard
                    : m_optPrompt->isChecked()  ? OptionsForm::SaveMode::Prompt
                                                : OptionsForm::SaveMode::None;
    form.otherEnabled = m_cmdFind->isEnabled();
    return form;
}

void frmOptions::cmbEditor_Closed(int index)
{
    // Starts from what the widgets show now, so edits made on either tab since opening survive the
    // setForm below.
    OptionsForm current = form();
    editorChosen(current, m_cmbEditor->itemText(index));
    setForm(current);
}

void frmOptions::cmdFind_Click()
{
    FileDialogSetup setup;
    setup.title = kFindOtherTitle;
    setup.filter = kFindOtherFilter;
    setup.filterIndex = 1;
    setup.mustExist = true;
    const std::optional<QString> chosen = prompter().openFile(setup);
    // A cancelled dialog or an empty name leaves the old path in place.
    if (!chosen || chosen->isEmpty())
        return;
    // The field takes the path that runnableProgram returns and not the one chosen; without a
    // result the user is told and the field stays as it was.
    const std::optional<QString> program = runnableProgram(*chosen);
    if (!program) {
        prompter().inform(*chosen + QLatin1Char('\r') + kNotAProgram, PromptIcon::Exclamation);
        return;
    }
    m_txtOther->setText(*program);
}

void frmOptions::cmdOK_Click()
{
    // The path matters for "Other" alone. With another editor selected it is not checked, and a
    // bad one does not hold up OK.
    if (m_cmbEditor->currentText() == kEditorOther) {
        const QString typed = m_txtOther->text();
        const std::optional<QString> program = runnableProgram(typed);
        if (!program) {
            // An empty or blank field gets a message of its own, since there is no path to name in
            // the other one.
            prompter().inform(typed.trimmed().isEmpty()
                                  ? kOtherNeedsAProgram
                                  : typed.trimmed() + QLatin1Char('\r') + kNotAProgram,
                              PromptIcon::Exclamation);
            // Opened with "Other" the path's controls are still off; the
            // user must be able to mend what OK refused.
            m_txtOther->setEnabled(true);
            m_lblOther->setEnabled(true);
            m_cmdFind->setEnabled(true);
            // OK can be pressed from the General tab; the field's parent is the Editor page, which
            // must be in front before the field can take the focus.
            m_tabs->setCurrentWidget(m_txtOther->parentWidget());
            m_txtOther->setFocus();
            return;
        }
        // Written back before accept, because ShowOptions reads the form from the widgets after
        // the dialog has closed.
        m_txtOther->setText(*program);
    }
    accept();
}

void frmOptions::cmdModify_Click()
{
    frmLocation location(this);
    // The picker opens at the present location, or at the program's directory when none is set.
    location.preset(m_txtLocation->text().isEmpty() ? m_programDir : m_txtLocation->text());
    // Cancel keeps the old location, and so does an empty directory, as when the picker had no
    // mount point to offer.
    if (location.exec() == QDialog::Accepted && !location.directory().isEmpty())
        m_txtLocation->setText(location.directory());
}

void ShowOptions(QWidget *owner, AppGlobals &globals)
{
    const QString programDir = QCoreApplication::applicationDirPath();
    frmOptions options(openingForm(globals.options, programDir), programDir, owner);
    // The present options go in beside the form, and the result replaces them as a whole. After
    // Cancel they are not touched.
    if (options.exec() == QDialog::Accepted)
        globals.options = applyOptions(options.form(), globals.options);
}

} // namespace quillon
