// SPDX-License-Identifier: Apache-2.0
// The profile editor's window: controls in, a ProfileForm out; the rules
// are the form's (platform/profileform.h).
#include "platform/logon/profileeditor.h"

#include "platform/logon/dialogparts.h"
#include "platform/connectiontest.h"
#include "platform/mapierror.h"
#include "platform/os/keyring.h"
#include "platform/prompter.h"
#include "platform/store/storebuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Builds the dialog that edits one profile and moves values between its controls and a
// ProfileForm. setForm fills the controls and form reads them back, and both the connection test
// and OK work from what form returns. The saved name given at construction sets the title and goes
// to the checks and the test. OK closes the dialog only after the form passes its rules and, for a
// file store, the file exists or has just been created.
const QString kStoreFilter = QStringLiteral("Quillon Stores (*.qdb)|*.qdb|All Files (*)|*");
const QString kCaFilter = QStringLiteral("Certificates (*.crt *.pem)|*.crt;*.pem|All Files (*)|*");
const QString kChooseStoreTitle = QStringLiteral("Store File");
const QString kChooseCaTitle = QStringLiteral("CA File");
const QString kNewStoreTitle = QStringLiteral("New Store File");
const QString kNewStoreLabel =
    QStringLiteral("The store file \"%1\" does not exist. Create it as:");
// The order matters: createMissingStore takes index 0 as the demo store and the other as the empty
// one.
const QStringList kNewStoreKinds = {QStringLiteral("The demo store"),
                                    QStringLiteral("An empty store")};
const QString kUnchanged = QStringLiteral("(unchanged)");
const QString kNoFolder =
    QStringLiteral("The folder \"%1\" does not exist. Choose a store file in a folder that does.");

// The TLS modes as the list shows them; the mode's own name leads, as the
// server's documentation names it.
struct SslChoice
{
    const char *mode;
    const char *text;
};
// The first entry must stay "prefer": setForm falls back to index 0 for a mode it does not find.
const SslChoice kSslChoices[] = {
    {"prefer", "prefer: TLS when the server offers it"},
    {"disable", "disable: no TLS"},
    {"allow", "allow: TLS only when the server asks for it"},
    {"require", "require: TLS, the certificate not checked"},
    {"verify-ca", "verify-ca: TLS, a certificate signed by the CA file"},
    {"verify-full", "verify-full: TLS, a certificate of this host signed by the CA file"},
};

// The parent owns the edit. The object name is what the control can be found by from outside.
QLineEdit *edit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

ProfileEditor::ProfileEditor(const QString &savedName, QWidget *parent)
    : QDialog(parent), m_savedName(savedName)
{
    setObjectName(QStringLiteral("frmProfileEditor"));
    setWindowTitle(savedName.isEmpty() ? kNewTitle : kPropertiesTitle);

    m_name = edit("txtName", this);
    m_file = new QRadioButton(QStringLiteral("A store &file:"), this);
    m_file->setObjectName(QStringLiteral("optFile"));
    m_server = new QRadioButton(QStringLiteral("A store ser&ver"), this);
    m_server->setObjectName(QStringLiteral("optServer"));
    m_storeFile = edit("txtStoreFile", this);
    m_storeFile->setAccessibleName(QStringLiteral("Store file"));
    m_browse = sideButton(QStringLiteral("&Browse..."), "cmdBrowse", this);

    // The server's fields are children of this one widget, so showKind switches them all with a
    // single setEnabled.
    m_serverBox = new QWidget(this);
    m_host = edit("txtHost", m_serverBox);
    m_host->setPlaceholderText(QStringLiteral("localhost"));
    m_port = new QSpinBox(m_serverBox);
    m_port->setObjectName(QStringLiteral("spnPort"));
    m_port->setRange(0, 65535);
    // The spin box shows this text at its minimum, so a port of 0 reads as the default and form
    // returns it as 0.
    m_port->setSpecialValueText(QStringLiteral("default (5432)"));
    m_database = edit("txtDatabase", m_serverBox);
    m_serverUser = edit("txtServerUser", m_serverBox);
    m_serverUser->setPlaceholderText(QStringLiteral("your login name"));
    m_sslMode = new QComboBox(m_serverBox);
    m_sslMode->setObjectName(QStringLiteral("cboSslMode"));
    // The list shows the text and carries the mode as item data; setForm and form go by the data,
    // so the wording can change freely.
    for (const SslChoice &choice : kSslChoices)
        m_sslMode->addItem(QString::fromLatin1(choice.text), QString::fromLatin1(choice.mode));
    m_caFile = edit("txtCaFile", m_serverBox);
    m_browseCa = sideButton(QStringLiteral("Brows&e..."), "cmdBrowseCa", m_serverBox);
    auto *caRow = new QHBoxLayout;
    caRow->addWidget(m_caFile, 1);
    caRow->addWidget(m_browseCa);
    auto *serverForm = new QFormLayout(m_serverBox);
    serverForm->addRow(QStringLiteral("&Host or socket directory:"), m_host);
    serverForm->addRow(QStringLiteral("&Port:"), m_port);
    serverForm->addRow(QStringLiteral("&Database:"), m_database);
    serverForm->addRow(QStringLiteral("Server &user:"), m_serverUser);
    serverForm->addRow(QStringLiteral("T&LS:"), m_sslMode);
    // A row whose field is a layout gets no buddy from addRow, so the label is made by hand to let
    // its access key reach the edit.
    auto *caLabel = new QLabel(QStringLiteral("C&A file:"), m_serverBox);
    caLabel->setBuddy(m_caFile);
    serverForm->addRow(caLabel, caRow);

    auto *storeBox = new QGroupBox(QStringLiteral("Store"), this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_storeFile, 1);
    fileRow->addWidget(m_browse);
    // Laying the controls out here makes the group box the parent of both radio buttons. Sharing a
    // parent is what makes them exclude each other.
    auto *storeLayout = new QVBoxLayout(storeBox);
    storeLayout->addLayout(fileRow);
    storeLayout->addWidget(m_server);
    storeLayout->addWidget(m_serverBox);

    m_userName = edit("txtUserName", this);
    m_password = edit("txtPassword", this);
    m_password->setEchoMode(QLineEdit::Password);
    m_remember = new QCheckBox(QStringLiteral("&Remember the password"), this);
    m_remember->setObjectName(QStringLiteral("chkRemember"));
    // A reason means there is no keyring to use: the box is disabled and the reason becomes its
    // tooltip. setForm and form both test for the disabled box.
    if (const QString why = keyring::unavailableReason(); !why.isEmpty()) {
        m_remember->setEnabled(false);
        m_remember->setToolTip(why);
    } else {
        m_remember->setToolTip(QStringLiteral("Keeps the password in the desktop keyring, so "
                                              "that the log-on does not ask for it."));
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Profile &name:"), m_name);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addWidget(storeBox);
    auto *account = new QFormLayout;
    account->addRow(QStringLiteral("Your na&me in the store:"), m_userName);
    account->addRow(QStringLiteral("Pass&word:"), m_password);
    account->addRow(QString(), m_remember);
    main->addLayout(account);

    m_test = sideButton(QStringLiteral("&Test Connection"), "cmdTest", this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    // The action role leaves the dialog open when the button is clicked; only its own connection
    // below acts.
    buttons->addButton(m_test, QDialogButtonBox::ActionRole);
    main->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &ProfileEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProfileEditor::reject);
    connect(m_browse, &QPushButton::clicked, this, &ProfileEditor::chooseStoreFile);
    connect(m_browseCa, &QPushButton::clicked, this, &ProfileEditor::chooseCaFile);
    connect(m_test, &QPushButton::clicked, this, &ProfileEditor::testConnection);
    // A change of kind toggles both buttons and so runs showKind twice, which is harmless as it
    // only sets states from the current choice.
    connect(m_file, &QRadioButton::toggled, this, &ProfileEditor::showKind);
    connect(m_server, &QRadioButton::toggled, this, &ProfileEditor::showKind);
    // Chosen by the user (its access key too), a kind of store takes the
    // keyboard on to its first field.
    connect(m_file, &QRadioButton::clicked, m_storeFile, [this] { m_storeFile->setFocus(); });
    // The signal is clicked and not toggled, since setChecked does not emit clicked: setForm can
    // pick a kind without moving the focus.
    connect(m_server, &QRadioButton::clicked, m_host, [this] { m_host->setFocus(); });

    // Must come after the controls and connections are made, because setForm writes to nearly all
    // of them.
    setForm(ProfileForm{});
}

void ProfileEditor::setForm(const ProfileForm &form)
{
    m_name->setText(form.name);
    (form.onServer ? m_server : m_file)->setChecked(true);
    m_storeFile->setText(form.storeFile);
    m_host->setText(form.host);
    m_port->setValue(form.port);
    m_database->setText(form.database);
    m_serverUser->setText(form.serverUser);
    // An empty mode stands for "prefer" in the form. form turns it back to empty, so a profile on
    // the default stays on it.
    const int mode = m_sslMode->findData(form.sslMode.isEmpty() ? QStringLiteral("prefer")
                                                                : form.sslMode);
    m_sslMode->setCurrentIndex(mode < 0 ? 0 : mode);
    m_caFile->setText(form.caFile);
    m_userName->setText(form.userName);
    m_password->setText(form.passwordTyped ? form.password : QString());
    // setText clears the modified flag, so it is set again afterwards. The flag is what form reads
    // as passwordTyped, and losing it would drop a password already typed.
    m_password->setModified(form.passwordTyped);
    // A saved profile's password is never shown, not even as dots.
    m_password->setPlaceholderText(m_savedName.isEmpty() ? QString() : kUnchanged);
    // Without a keyring the box is off, and the profile keeps what it had.
    m_rememberKept = form.remember;
    m_remember->setChecked(form.remember && m_remember->isEnabled());
    // Called directly because toggled is not emitted when the chosen button was already checked.
    showKind();
}

// Reads the controls as they stand, with text untrimmed and nothing checked; accept leaves the
// judging to formProblem.
ProfileForm ProfileEditor::form() const
{
    ProfileForm form;
    form.name = m_name->text();
    form.onServer = m_server->isChecked();
    form.storeFile = m_storeFile->text();
    form.host = m_host->text();
    form.port = m_port->value();
    form.database = m_database->text();
    form.serverUser = m_serverUser->text();
    form.sslMode = m_sslMode->currentData().toString();
    if (form.sslMode == QLatin1String("prefer"))
        form.sslMode.clear();
    form.caFile = m_caFile->text();
    form.userName = m_userName->text();
    // The modified flag, not the text, tells a typed password from an untouched one. A user who
    // types and then erases gives an empty password with passwordTyped true, while an untouched
    // field gives passwordTyped false.
    form.passwordTyped = m_password->isModified();
    form.password = form.passwordTyped ? m_password->text() : QString();
    // A disabled box is always unchecked, so reading it would turn a remembered password off. The
    // value kept by setForm is returned instead.
    form.remember = m_remember->isEnabled() ? m_remember->isChecked() : m_rememberKept;
    return form;
}

void ProfileEditor::showKind()
{
    const bool server = m_server->isChecked();
    m_storeFile->setEnabled(!server);
    m_browse->setEnabled(!server);
    m_serverBox->setEnabled(server);
}

void ProfileEditor::chooseStoreFile()
{
    FileDialogSetup setup;
    setup.title = kChooseStoreTitle;
    setup.filter = kStoreFilter;
    // A path in the field opens the dialog at it: /data/a.qdb gives the name a.qdb and the folder
    // /data. An empty field passes no folder, as absolutePath has no defined result for an empty
    // path.
    const QFileInfo current(m_storeFile->text().trimmed());
    setup.fileName = current.fileName();
    setup.initialDir = m_storeFile->text().trimmed().isEmpty() ? QString() : current.absolutePath();
    // A new name is welcome: OK offers to create the store there.
    setup.confirmOverwrite = false;
    // No value means the dialog was cancelled, and the field keeps its text.
    if (const std::optional<QString> path = prompter().saveFile(setup))
        m_storeFile->setText(*path);
}

void ProfileEditor::chooseCaFile()
{
    FileDialogSetup setup;
    setup.title = kChooseCaTitle;
    setup.filter = kCaFilter;
    // Unlike the store file, the CA file is only read, so the dialog takes existing files only.
    setup.mustExist = true;
    const QFileInfo current(m_caFile->text().trimmed());
    setup.fileName = current.fileName();
    setup.initialDir = m_caFile->text().trimmed().isEmpty() ? QString() : current.absolutePath();
    if (const std::optional<QString> path = prompter().openFile(setup))
        m_caFile->setText(*path);
}

void ProfileEditor::testConnection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The qualifier is needed because this method hides the free function of the same name. The
    // form is tested as it stands on screen, saved or not.
    const ConnectionTest result = quillon::testConnection(form(), m_savedName);
    // Restored before the message, so that the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    prompter().inform(result.text,
                      result.ok ? PromptIcon::Information : PromptIcon::Exclamation,
                      windowTitle());
}

// Returns true only when a store was created; false covers both a cancelled choice and a failure
// already reported, so the caller shows nothing more.
bool ProfileEditor::createMissingStore(const QString &path)
{
    ChoicePrompt ask;
    ask.title = kNewStoreTitle;
    ask.label = kNewStoreLabel.arg(path);
    ask.items = kNewStoreKinds;
    const std::optional<int> kind = prompter().choose(ask);
    if (!kind)
        return false;
    try {
        // Override cursors stack, so each path out has to restore once: after the creation when it
        // succeeds, and in the handler before the message when it throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (*kind == 0)
            StoreBuilder::createDemo(path, m_userName->text().trimmed());
        else
            StoreBuilder::createEmpty(path, m_userName->text().trimmed());
        QApplication::restoreOverrideCursor();
    } catch (const MapiError &e) {
        QApplication::restoreOverrideCursor();
        prompter().inform(e.description(), PromptIcon::Exclamation, windowTitle());
        return false;
    }
    return true;
}

// Each check that fails returns before QDialog::accept, leaving the dialog open with its entries
// intact.
void ProfileEditor::accept()
{
    const ProfileForm current = form();
    if (const QString problem = formProblem(current, m_savedName); !problem.isEmpty()) {
        prompter().inform(problem, PromptIcon::Exclamation, windowTitle());
        return;
    }
    if (!current.onServer) {
        const QString path = formLocation(current);
        // The folder is checked before the file, so the user is not asked what kind of store to
        // create in a place that cannot hold one.
        if (!QFileInfo(path).absoluteDir().exists()) {
            prompter().inform(kNoFolder.arg(QFileInfo(path).absolutePath()),
                              PromptIcon::Exclamation, windowTitle());
            return;
        }
        // An existing file passes without being opened here; only a missing one leads to the offer
        // to create it.
        if (!QFileInfo::exists(path) && !createMissingStore(path))
            return;
    }
    QDialog::accept();
}

} // namespace quillon
