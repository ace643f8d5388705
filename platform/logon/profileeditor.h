// SPDX-License-Identifier: Apache-2.0
// The profile editor (`frmProfileEditor`): a profile's name, its store as a
// file or on a server (host or socket directory, port, database, user, TLS
// mode and CA file), the user name in the store, the password and whether
// the keyring remembers it, and "Test Connection". It exchanges a
// ProfileForm; OK checks it first and, for a store file that does not
// exist, offers to create it.
#pragma once

#include "platform/profileform.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace quillon {

class ProfileEditor : public QDialog
{
    Q_OBJECT

public:
    // `savedName`: the profile being edited, empty for a new one.
    explicit ProfileEditor(const QString &savedName, QWidget *parent = nullptr);

    void setForm(const ProfileForm &form);
    ProfileForm form() const;

    static inline const QString kNewTitle = QStringLiteral("New Profile");
    static inline const QString kPropertiesTitle = QStringLiteral("Profile Properties");

public Q_SLOTS:
    void accept() override;

private:
    void chooseStoreFile();
    void chooseCaFile();
    void testConnection();
    void showKind();
    // For a store file that does not exist: asks what to create there and
    // creates it; false when the user would rather not, or it failed.
    bool createMissingStore(const QString &path);

    QString m_savedName;
    QLineEdit *m_name;
    QRadioButton *m_file;
    QRadioButton *m_server;
    QLineEdit *m_storeFile;
    QPushButton *m_browse;
    QWidget *m_serverBox;
    QLineEdit *m_host;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_serverUser;
    QComboBox *m_sslMode;
    QLineEdit *m_caFile;
    QPushButton *m_browseCa;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QCheckBox *m_remember;
    // What the profile said of remembering when no keyring is there to ask.
    bool m_rememberKept = false;
    QPushButton *m_test;
};

} // namespace quillon
