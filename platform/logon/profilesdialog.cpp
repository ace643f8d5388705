// SPDX-License-Identifier: Apache-2.0
// The profiles dialog: the list, its buttons, and what OK does with
// "Always use this profile".
#include "platform/logon/profilesdialog.h"

#include "platform/logon/dialogparts.h"
#include "platform/logon/profileeditor.h"
#include "platform/profileform.h"
#include "platform/profiles.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Builds the window that lists the profile names, to pick one for a log-on or just to manage them,
// as chosen at construction. Profiles holds the data; the list widget is a copy that fill rebuilds
// after an add, edit or removal, and enableButtons then derives the buttons and the check box from
// the selected row and the stored settings. New and Properties share edit, which returns the saved
// name for fill to select. The check box is written back only in accept.
const QString kListLabel = QStringLiteral("Profi&les:");
const QString kRemoveQuestion =
    QStringLiteral("Remove the profile \"%1\"? Its store stays as it is; only the profile and "
                   "its remembered password go.");

} // namespace

ProfilesDialog::ProfilesDialog(Use use, const QString &offered, QWidget *parent)
    : QDialog(parent), m_use(use)
{
    setObjectName(QStringLiteral("frmProfiles"));
    setWindowTitle(use == Use::Logon ? kLogonTitle : kManageTitle);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstProfiles"));
    auto *label = new QLabel(kListLabel, this);
    label->setBuddy(m_list);
    m_new = sideButton(QStringLiteral("&New..."), "cmdNew", this);
    m_properties = sideButton(QStringLiteral("&Properties..."), "cmdProperties", this);
    m_remove = sideButton(QStringLiteral("&Remove"), "cmdRemove", this);
    m_always = new QCheckBox(QStringLiteral("&Always use this profile"), this);
    m_always->setObjectName(QStringLiteral("chkAlwaysUse"));

    auto *side = new QVBoxLayout;
    side->addWidget(m_new);
    side->addWidget(m_properties);
    side->addWidget(m_remove);
    side->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    middle->addLayout(side);

    auto *buttons = new QDialogButtonBox(
        use == Use::Logon ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Close,
        this);
    if (use == Use::Logon) {
        m_ok = buttons->button(QDialogButtonBox::Ok);
        m_ok->setObjectName(QStringLiteral("cmdOK"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, &ProfilesDialog::accept);
    } else {
        // Closing keeps what was set, as OK does at log-on.
        m_ok = buttons->button(QDialogButtonBox::Close);
        m_ok->setObjectName(QStringLiteral("cmdClose"));
        connect(m_ok, &QPushButton::clicked, this, &ProfilesDialog::accept);
    }
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProfilesDialog::reject);

    auto *main = new QVBoxLayout(this);
    main->addWidget(label);
    main->addLayout(middle);
    main->addWidget(m_always);
    main->addWidget(buttons);

    connect(m_new, &QPushButton::clicked, this, &ProfilesDialog::newProfile);
    connect(m_properties, &QPushButton::clicked, this, &ProfilesDialog::editProfile);
    connect(m_remove, &QPushButton::clicked, this, &ProfilesDialog::removeProfile);
    connect(m_list, &QListWidget::currentRowChanged, this, &ProfilesDialog::enableButtons);
    connect(m_list, &QListWidget::itemActivated, this,
            use == Use::Logon ? &ProfilesDialog::accept : &ProfilesDialog::editProfile);

    // Comes last because fill runs enableButtons, which touches m_ok and the other widgets, so
    // they must exist by now. With nothing offered, the default profile is preselected.
    fill(offered.isEmpty() ? Profiles::defaultName() : offered);
}

QString ProfilesDialog::selected() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->text() : QString();
}

void ProfilesDialog::fill(const QString &select)
{
    m_list->clear();
    m_list->addItems(Profiles::names());
    const QList<QListWidgetItem *> found = m_list->findItems(select, Qt::MatchExactly);
    // A name that is not in the list falls back to the first row; an empty list gets -1, which
    // means no selection.
    m_list->setCurrentRow(found.isEmpty() ? (m_list->count() > 0 ? 0 : -1) : m_list->row(found.first()));
    // currentRowChanged is not emitted when the row stays the same: with no profiles it is -1
    // before and after, so the buttons would not be updated without this call.
    enableButtons();
}

void ProfilesDialog::enableButtons()
{
    const QString name = selected();
    m_properties->setEnabled(!name.isEmpty());
    m_remove->setEnabled(!name.isEmpty());
    m_always->setEnabled(!name.isEmpty());
    // OK needs a selection at log-on, but Close has to stay usable when the list is empty.
    if (m_use == Use::Logon)
        m_ok->setEnabled(!name.isEmpty());
    // Ticked when the stored settings already use this profile without asking. It is worked out
    // again at each row change, so a tick not yet confirmed does not follow the selection to
    // another row.
    m_always->setChecked(!name.isEmpty() && name == Profiles::defaultName()
                         && !Profiles::promptAtLogon());
}

QString ProfilesDialog::edit(const QString &savedName)
{
    ProfileEditor editor(savedName, this);
    Profile profile;
    if (!savedName.isEmpty() && Profiles::find(savedName, &profile))
        editor.setForm(formFor(profile));
    // One editor serves every pass, so a refused form comes back as the user left it and is not
    // refilled from the stored profile.
    for (;;) {
        if (prompter().dialog(editor) != QDialog::Accepted)
            return {};
        const ProfileForm form = editor.form();
        const QString problem = applyForm(form, savedName);
        // Trimmed because fill matches whole texts: " Work " would select no row where "Work"
        // does.
        const QString name = form.name.trimmed();
        if (problem.isEmpty())
            return name;
        prompter().inform(problem, PromptIcon::Exclamation, windowTitle());
        // Saved but not remembered: the profile is there all the same.
        if (Profiles::find(name, nullptr) && (savedName.isEmpty() || name == savedName
                                              || !Profiles::find(savedName, nullptr)))
            return name;
    }
}

void ProfilesDialog::newProfile()
{
    // An empty name means the editor was cancelled, and the list and its selection stay as they
    // are.
    if (const QString name = edit(QString()); !name.isEmpty())
        fill(name);
}

void ProfilesDialog::editProfile()
{
    const QString name = selected();
    if (name.isEmpty())
        return;
    if (const QString saved = edit(name); !saved.isEmpty())
        fill(saved);
}

void ProfilesDialog::removeProfile()
{
    const QString name = selected();
    if (name.isEmpty()
        || !prompter().askYesNo(kRemoveQuestion.arg(name), PromptAnswer::Yes, windowTitle()))
        return;
    // Keeps the selection near the removed row. With three profiles, removing row 2 leaves two and
    // min(2, 1) selects the new last one; removing row 0 selects the one that moved up.
    const int row = m_list->currentRow();
    Profiles::remove(name);
    const QStringList left = Profiles::names();
    fill(left.isEmpty() ? QString() : left.at(std::min<qsizetype>(row, left.size() - 1)));
}

void ProfilesDialog::accept()
{
    const QString name = selected();
    // Activating a row also leads here, not just OK, so the check does not rely on the button
    // being disabled.
    if (m_use == Use::Logon && name.isEmpty())
        return;
    if (!name.isEmpty()) {
        // "Always use this profile": this one, and no asking at the next
        // log-on; without it every log-on asks.
        if (m_always->isChecked()) {
            Profile profile;
            if (Profiles::find(name, &profile))
                Profiles::save(profile, true);
            Profiles::setPromptAtLogon(false);
        } else if (name == Profiles::defaultName() || m_use == Use::Logon) {
            // When managing, a clear box counts only for the default profile: with "Work" as
            // default and "Home" selected, nothing changes. At log-on it turns asking on whichever
            // profile is selected.
            Profiles::setPromptAtLogon(true);
        }
    }
    QDialog::accept();
}

void installProfilesDialog()
{
    Profiles::setChooser([](const QString &offered) -> std::optional<QString> {
        ProfilesDialog dialog(ProfilesDialog::Use::Logon, offered, prompter().parentWidget());
        // By the time this returns, accept has already stored the check box. Cancelling and an
        // empty selection both give nullopt.
        if (prompter().dialog(dialog) != QDialog::Accepted || dialog.selected().isEmpty())
            return std::nullopt;
        return dialog.selected();
    });
}

} // namespace quillon
