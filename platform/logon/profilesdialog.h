// SPDX-License-Identifier: Apache-2.0
// The profiles dialog (`frmProfiles`): the list of messaging profiles with
// "New...", "Properties..." and "Remove", and "Always use this profile".
// At log-on it is the platform's "Choose Profile" dialog: OK logs on with
// the profile chosen and Cancel cancels the log-on. As the window of
// quillon-profiles ("Quillon Mail Profiles") it only manages them.
#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace quillon {

class ProfilesDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Use { Logon, Manage };
    explicit ProfilesDialog(Use use, const QString &offered = {}, QWidget *parent = nullptr);

    // The profile selected, empty when there is none.
    QString selected() const;

    static inline const QString kLogonTitle = QStringLiteral("Choose Profile");
    static inline const QString kManageTitle = QStringLiteral("Quillon Mail Profiles");

public Q_SLOTS:
    void accept() override;

private:
    void fill(const QString &select);
    void enableButtons();
    void newProfile();
    void editProfile();
    void removeProfile();
    // Runs the editor over `form` for the profile `savedName` (empty: a new
    // one) and saves what it gives; the name saved, empty when cancelled.
    QString edit(const QString &savedName);

    Use m_use;
    QListWidget *m_list;
    QPushButton *m_new;
    QPushButton *m_properties;
    QPushButton *m_remove;
    QCheckBox *m_always;
    QPushButton *m_ok;
};

// Makes the profiles dialog the way every log-on of this program chooses
// its profile (Profiles::setChooser).
void installProfilesDialog();

} // namespace quillon
