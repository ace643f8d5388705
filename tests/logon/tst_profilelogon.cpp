// SPDX-License-Identifier: Apache-2.0
// A team's server store reached the way a user reaches it: a profile made
// in the profiles dialog at log-on (TLS verified against the CA file, the
// password remembered in the desktop keyring), then a log-on that takes the
// password from the keyring, on the test cluster that checks passwords,
// and finds the tree the file it was copied from holds. Runs with a keyring
// of its own (GNOME Keyring on a private desktop bus) and on the TLS
// cluster.
#include "platform/logon/profilesdialog.h"
#include "platform/os/keyring.h"
#include "platform/os/registry.h"
#include "platform/profiles.h"
#include "platform/store/db/storebackend.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"
#include "tools/quillon-store/storecopy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

template <typename W>
W *child(QWidget &parent, const char *name)
{
    W *w = parent.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no %s in %s", name, qPrintable(parent.objectName()));
    return w;
}

void type(QWidget &dialog, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(dialog, name);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void click(QWidget &dialog, const char *name)
{
    child<QAbstractButton>(dialog, name)->click();
}

ScriptedPrompter::DialogAnswer acting(std::function<void(QDialog &)> turn)
{
    return [turn](QDialog &dialog) {
        turn(dialog);
        return dialog.result();
    };
}

// Every folder by its path and every agent with its script, in the order
// the session walks them.
void walk(const Folder &folder, const QString &path, QStringList &out)
{
    for (const Folder sub : folder.SubFolders()) {
        const QString p = path + QLatin1Char('\\') + sub.Name();
        out << p;
        Messages hidden = sub.HiddenMessages();
        hidden.Filter(kBindingClass);
        for (const Message m : hidden)
            out << p + QStringLiteral(": ") + m.Subject() + QLatin1Char('\n')
                       + m.fields().Item(PR_EVENT_SCRIPT).Value().toString();
        walk(sub, p, out);
    }
}

QStringList tree(Session &s)
{
    QStringList out;
    for (const InfoStore &store : s.InfoStores()) {
        out << store.Name;
        walk(store.RootFolder(), store.Name, out);
    }
    return out;
}

} // namespace

class TestProfileLogon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void profileMadeInTheDialogLogsOnWithTheKeyringsPassword();
    void rememberedPasswordThatNoLongerWorksIsAskedAndKept();

private:
    TlsCluster m_cluster;
    QTemporaryDir m_dir;
    QString m_file;   // the demo store as a file
    QString m_server; // its copy on the TLS cluster
    QStringList m_fileTree;
    ScriptedPrompter m_prompter;
};

void TestProfileLogon::initTestCase()
{
    QVERIFY2(keyring::unavailableReason().isEmpty(), qPrintable(keyring::unavailableReason()));
    m_cluster = tlsCluster();
    m_file = m_dir.filePath(QStringLiteral("team.qdb"));
    StoreBuilder::createDemo(m_file, QStringLiteral("Ann Admin"));
    m_server = newTlsStoreLocation(QStringLiteral("localhost"), QStringLiteral("verify-full"));
    const ServerLocation server = ServerLocation::parse(m_server);
    setServerPassword(server, m_cluster.password);
    const CopyResult copied = copyStore(m_file, m_server);
    QVERIFY(copied.identical);
    // From here on the program knows no password but the keyring's.
    setServerPassword(server, QString());

    Profile file;
    file.name = QStringLiteral("Team file");
    file.storeFile = m_file;
    file.userName = QStringLiteral("Ann Admin");
    QVERIFY(Profiles::save(file, true));
    Session s;
    s.Logon(file.name);
    m_fileTree = tree(s);
    QVERIFY(m_fileTree.size() > 20);
}

void TestProfileLogon::profileMadeInTheDialogLogsOnWithTheKeyringsPassword()
{
    PrompterInstaller installed(m_prompter);
    installProfilesDialog();
    QVERIFY(Profiles::setPromptAtLogon(true));
    const ServerLocation server = ServerLocation::parse(m_server);

    m_prompter.expectDialog(acting([&](QDialog &dialog) {
        click(dialog, "cmdNew");
        QCOMPARE(dialog.findChild<QListWidget *>("lstProfiles")->currentItem()->text(),
                 QStringLiteral("Team"));
        child<QCheckBox>(dialog, "chkAlwaysUse")->setChecked(true);
        click(dialog, "cmdOK");
    }));
    m_prompter.expectDialog(acting([&](QDialog &editor) {
        type(editor, "txtName", QStringLiteral("Team"));
        child<QRadioButton>(editor, "optServer")->click();
        type(editor, "txtHost", QStringLiteral("localhost"));
        child<QSpinBox>(editor, "spnPort")->setValue(server.port);
        type(editor, "txtDatabase", server.database);
        type(editor, "txtServerUser", m_cluster.role);
        auto *tls = child<QComboBox>(editor, "cboSslMode");
        tls->setCurrentIndex(tls->findData(QStringLiteral("verify-full")));
        click(editor, "cmdBrowseCa");
        type(editor, "txtUserName", QStringLiteral("Ann Admin"));
        type(editor, "txtPassword", m_cluster.password);
        auto *remember = child<QCheckBox>(editor, "chkRemember");
        QVERIFY(remember->isEnabled());
        remember->setChecked(true);
        click(editor, "cmdTest");
        click(editor, "cmdOK");
    }));
    m_prompter.expectOpenFile(m_cluster.caFile);
    m_prompter.expectMessage(PromptAnswer::Ok); // what Test Connection found
    Session s;
    s.Logon();
    QVERIFY(m_prompter.verifyAllConsumed());
    const RecordedPrompt found = m_prompter.prompts().at(m_prompter.prompts().size() - 1);
    QCOMPARE(found.kind, RecordedPrompt::Kind::Message);
    QVERIFY2(found.text.startsWith("The store was opened. It holds 3 stores (Mailbox - Ann Admin, "
                                   "Public Folders, Personal Folders)"),
             qPrintable(found.text));
    // No password box: the keyring's was taken, and the server took it.
    for (const RecordedPrompt &p : m_prompter.prompts())
        QVERIFY(p.kind != RecordedPrompt::Kind::Input);
    QCOMPARE(s.profileName(), QStringLiteral("Team"));
    QCOMPARE(ServerLocation::parse(s.storeFile()).database, server.database);
    QCOMPARE(tree(s), m_fileTree);

    // What was kept where: the password in the keyring, nowhere in a file.
    QCOMPARE(keyring::read(QStringLiteral("Team")), std::optional<QString>(m_cluster.password));
    Profile team;
    QVERIFY(Profiles::find(QStringLiteral("Team"), &team));
    QVERIFY(team.rememberPassword);
    QVERIFY(team.passwordHash.isEmpty());
    const ServerLocation kept = ServerLocation::parse(team.storeFile);
    QCOMPARE(kept.sslMode, QStringLiteral("verify-full"));
    QCOMPARE(kept.sslRootCert, m_cluster.caFile);
    QCOMPARE(kept.user, m_cluster.role);
    QFile registry(registryFile(HKEY_CURRENT_USER));
    QVERIFY(registry.open(QIODevice::ReadOnly));
    QVERIFY(!registry.readAll().contains(m_cluster.password.toUtf8()));
    QCOMPARE(Profiles::defaultName(), QStringLiteral("Team"));
    QVERIFY(!Profiles::promptAtLogon());

    // The next start knows no password either, and asks for none.
    s.Logoff();
    setServerPassword(kept, QString());
    m_prompter.clear();
    Session next;
    next.Logon();
    QCOMPARE(next.profileName(), QStringLiteral("Team"));
    QVERIFY(m_prompter.prompts().isEmpty());
    Profiles::setChooser({});
}

// A server password changed since it was remembered: the log-on says the
// remembered one was not accepted, asks, and keeps the one that works.
void TestProfileLogon::rememberedPasswordThatNoLongerWorksIsAskedAndKept()
{
    PrompterInstaller installed(m_prompter);
    m_prompter.clear();
    Profile team;
    QVERIFY(Profiles::find(QStringLiteral("Team"), &team));
    QVERIFY(keyring::write(team.name, QStringLiteral("an old password")));
    setServerPassword(ServerLocation::parse(team.storeFile), QString());
    m_prompter.expectInput(m_cluster.password);
    Session s;
    s.Logon(team.name);
    QVERIFY(s.loggedOn());
    QCOMPARE(m_prompter.prompts().size(), 1);
    QVERIFY2(m_prompter.last().text.startsWith(
                 "The password remembered in the keyring was not accepted."),
             qPrintable(m_prompter.last().text));
    QCOMPARE(keyring::read(team.name), std::optional<QString>(m_cluster.password));

    // Removing the profile takes its password out of the keyring.
    Profiles::remove(team.name);
    QString why;
    QCOMPARE(keyring::read(team.name, &why), std::optional<QString>());
    QCOMPARE(why, QString());
}

QTEST_MAIN(TestProfileLogon)
#include "tst_profilelogon.moc"
