// SPDX-License-Identifier: Apache-2.0
// Log-on: how the profile is chosen, the first-run default profile and its
// demo store, passwords, and opening folders and messages by entry ID.
#include "platform/store/events.h"
#include "platform/faults.h"
#include "platform/profiles.h"
#include "platform/os/registry.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QCryptographicHash>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quillon;

namespace {

// Takes the registry back to the state before a first run. The demo store file stays where it is:
// init() deletes that separately, and secondFirstRunKeepsExistingDemoStore() relies on its
// surviving this call.
void clearProfiles()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
    const QString key = QStringLiteral("Software\\Quillon Platform\\Profiles");
    DeleteRegValue(HKEY_CURRENT_USER, key, QStringLiteral("ProfileNames"));
    // Can hold a name with no profile behind it, such as the "Gone" that
    // cancelledChooserFailsWithUserCancel() writes, so it is deleted by itself and not left to the
    // removals by name above.
    DeleteRegValue(HKEY_CURRENT_USER, key, QStringLiteral("DefaultProfile"));
    DeleteRegValue(HKEY_CURRENT_USER, key, QStringLiteral("ProfileChoice"));
}

// A profile for an existing store file, not made the default.
void addProfile(const QString &name, const QString &storeFile, const QString &user)
{
    Profile p;
    p.name = name;
    p.storeFile = storeFile;
    p.userName = user;
    // QVERIFY returns from this helper alone. A failed save marks the test as failed, but the
    // calling test carries on without the profile.
    QVERIFY(Profiles::save(p, false));
}

// The error number of a log-on attempt, 0 when it succeeds. The session belongs to the caller, so
// a test can try the same one again after a failure.
qint32 logonError(Session &s)
{
    return errorOf([&] { s.Logon(); });
}

// What walk() collects, a parent folder before its subfolders. The root folder itself is not
// listed.
struct Walked
{
    QStringList folders; // "Store\Folder\Sub" paths
    QStringList agents;  // "path: name"
};

// Goes depth first and appends to out. The path of the starting folder is passed in, so an empty
// one gives "\Inbox" for the first level, and "\All Public Folders" with the subfolder "Sales"
// gives "\All Public Folders\Sales".
void walk(const Folder &folder, const QString &path, Walked &out)
{
    for (const Folder sub : folder.SubFolders()) {
        const QString p = path + QLatin1Char('\\') + sub.Name();
        out.folders << p;
        Messages hidden = sub.HiddenMessages();
        // Hidden messages are not all agents: the demo store also keeps a routing map message
        // among them, which must not be counted as one.
        hidden.Filter(kBindingClass);
        for (const Message m : hidden)
            out.agents << p + QStringLiteral(": ") + m.Subject();
        walk(sub, p, out);
    }
}

} // namespace

// Runs the tests of Session::Logon and of what a logged-on session opens. Each test starts without
// profiles and without a demo store, and the questions a log-on asks are answered by a scripted
// prompter, so a test first queues its answers and then logs on. Slots ending in _data supply the
// rows for the test of the same name, which runs once per row.
class TestStoreSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void firstLogonCreatesDefaultProfileAndDemoStore();
    void demoStoreHoldsWhatTheTreeShows();
    void demoStoreRoutingData();
    void secondFirstRunKeepsExistingDemoStore();
    void onlyProfileIsUsedWithoutAsking();
    void defaultProfileIsUsedWithoutAsking();
    void chooserPicksAProfile();
    void cancelledChooserFailsWithUserCancel();
    void passwordProfile_data();
    void passwordProfile();
    void passwordIsNeverStored();
    void oldPasswordHashIsReplacedAtTheNextLogon();
    void promptSettingAsksDespiteADefault();
    void profileFieldsRoundTrip();
    void missingStoreFileFailsLogon();
    void foreignFileFailsLogon_data();
    void foreignFileFailsLogon();
    void faultSwitchFailsLogon();
    void entryIdsAreStableAndServerUnique();
    void getMessageWithoutStoreId();
    void badIdentifiers_data();
    void badIdentifiers();
    void notLoggedOn();

private:
    ScriptedPrompter m_prompter;
    // Refers to m_prompter and is declared after it, so it would be destroyed first even if
    // cleanup() had not reset it.
    std::unique_ptr<PrompterInstaller> m_installer;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// profiles of the one before.
void TestStoreSession::init()
{
    clearProfiles();
    // A demo store left by an earlier test would be taken over as it is instead of being built.
    // When there is none, remove() just returns false, which does not matter here.
    QFile::remove(Profiles::demoStorePath());
    m_prompter.clear();
    m_installer = std::make_unique<PrompterInstaller>(m_prompter);
}

void TestStoreSession::cleanup()
{
    // Fault switches are global. One still armed after a failed test would make the log-on of the
    // next test fail.
    Faults::clearAll();
    m_prompter.verifyAllConsumed();
    m_installer.reset();
}

void TestStoreSession::firstLogonCreatesDefaultProfileAndDemoStore()
{
    QVERIFY(Profiles::names().isEmpty());
    Session s;
    s.Logon();
    QVERIFY(s.loggedOn());
    QVERIFY(m_prompter.prompts().isEmpty());

    QCOMPARE(Profiles::names(), QStringList{s.profileName()});
    QCOMPARE(Profiles::defaultName(), s.profileName());
    Profile p;
    QVERIFY(Profiles::find(s.profileName(), &p));
    QCOMPARE(p.storeFile, qEnvironmentVariable("XDG_DATA_HOME") + "/quillon/demo-store.qdb");
    QVERIFY(QFileInfo::exists(p.storeFile));
    // Nothing under the ".building" name may be left beside the store once the log-on has
    // returned.
    QVERIFY(!QFileInfo::exists(p.storeFile + ".building"));
    QVERIFY(!p.needsPassword());
    QVERIFY(!s.CurrentUser().isEmpty());
    // The name made up for the default profile and the one the session reports must agree, because
    // the mailbox name below is formed from it.
    QCOMPARE(p.userName, s.CurrentUser());

    QStringList names;
    for (const InfoStore &st : s.InfoStores())
        names << st.Name + " / " + st.ProviderName;
    // The order counts as well: other tests here take index 0 as the mailbox and index 1 as the
    // public folders.
    QCOMPARE(names, (QStringList{"Mailbox - " + s.CurrentUser() + " / Microsoft Exchange Server",
                                 "Public Folders / Microsoft Exchange Server",
                                 "Personal Folders / Personal Folders"}));
}

void TestStoreSession::demoStoreHoldsWhatTheTreeShows()
{
    Session s;
    s.Logon();
    auto events = EventsConfig::create();
    // Needs a session that is logged on already; notLoggedOn() shows the error otherwise.
    events->AttachSession(s);
    const QList<InfoStore> stores = s.InfoStores();

    Walked mailbox;
    walk(stores[0].RootFolder(), {}, mailbox);
    QCOMPARE(mailbox.folders, (QStringList{"\\Inbox", "\\Sent Items", "\\Deleted Items", "\\Outbox",
                                           "\\Calendar", "\\Contacts", "\\Tasks", "\\Drafts"}));
    Walked pub;
    walk(stores[1].RootFolder(), {}, pub);
    QVERIFY(pub.folders.contains("\\Favorites"));
    QVERIFY(pub.folders.contains("\\All Public Folders\\Sales\\North"));
    QVERIFY(pub.folders.contains("\\All Public Folders\\Sales\\South"));
    QVERIFY(pub.folders.contains("\\All Public Folders\\Sales\\East"));
    QVERIFY(pub.folders.contains("\\All Public Folders\\Expenses Approval"));
    QVERIFY(pub.folders.size() >= 12);
    QVERIFY(pub.agents.contains("\\All Public Folders\\Sales: Auto Reply"));
    QVERIFY(mailbox.agents.size() + pub.agents.size() >= 9);

    // Favorites: agents cannot be managed there, nor in one public folder.
    int fullRights = 0;
    int withoutRights = 0;
    QStringList handlers;
    int scheduled = 0;
    int withLog = 0;
    // A std::function and not auto, because the lambda calls itself by name. A failed check inside
    // leaves just the current call, and the loops further out go on with the test already marked
    // as failed.
    std::function<void(const Folder &, const QString &)> visit = [&](const Folder &f,
                                                                       const QString &path) {
        for (const Folder sub : f.SubFolders()) {
            const QString p = path + "\\" + sub.Name();
            const int rights = sub.Fields(PR_ACCESS).toInt();
            if (p.startsWith("\\Favorites"))
                QVERIFY2(rights < kAllRights, qPrintable(p));
            // Bindings are opened where the rights are complete; a folder with fewer rights is
            // merely counted.
            if (rights == kAllRights) {
                ++fullRights;
                BoundFolder bf = events->OpenBoundFolder(sub, true);
                Bindings b = bf.bindings();
                // Item() counts from 1, so the loop includes Count() itself.
                for (qint16 i = 1; i <= b.Count(); ++i) {
                    const Binding binding = b.Item(i);
                    handlers << binding.HandlerClassID();
                    // Adds 1 for a binding that has a schedule type and also bit 0 of its event
                    // mask set. With a type other than 0, a mask of 5 counts and a mask of 4 does
                    // not.
                    scheduled += binding.schedule().Type() != 0 && (binding.EventMask() & 1);
                    // An empty ID means the agent has no log yet, which is allowed. Where there is
                    // an ID, it must lead to a message of the companion class with some text in
                    // it.
                    if (!binding.CompanionMessageID().isEmpty()) {
                        const Message log = s.GetMessage(binding.CompanionMessageID());
                        QCOMPARE(log.Type(), kCompanionClass);
                        QVERIFY(!log.fields().Item(PR_EVENT_LOG).Value().toString().isEmpty());
                        ++withLog;
                    }
                    // The entry ID of a binding is that of an ordinary message, so the script can
                    // be read through the session without going through the bound folder.
                    const QString script = s.GetMessage(binding.EntryID())
                                               .fields()
                                               .Item(PR_EVENT_SCRIPT)
                                               .Value()
                                               .toString();
                    QVERIFY2(script.startsWith("<SCRIPT RunAt=Server Language=VBScript>"),
                             qPrintable(binding.Name()));
                    QVERIFY(script.contains("</SCRIPT>"));
                }
            } else {
                ++withoutRights;
            }
            // Descends whatever the rights were, so that the subfolders of Favorites are counted
            // too.
            visit(sub, p);
        }
    };
    visit(stores[1].RootFolder(), {});
    QVERIFY(fullRights >= 10);
    QVERIFY(withoutRights >= 4); // Favorites, its two folders, and at least one more
    QVERIFY(handlers.contains(kScriptHandlerClassId));
    QVERIFY(handlers.contains(kRoutingHandlerClassId));
    // At least one agent is bound to a handler that is neither of the two known ones. The event
    // host below lists just those two, so the demo store also holds an agent whose handler the
    // host does not offer.
    QVERIFY(std::any_of(handlers.begin(), handlers.end(), [](const QString &h) {
        return h != kScriptHandlerClassId && h != kRoutingHandlerClassId;
    }));
    QVERIFY(scheduled >= 1);
    QVERIFY(withLog >= 2);

    const QList<EventHost> hosts = events->EventHosts();
    QCOMPARE(hosts.size(), 1);
    QCOMPARE(hosts[0].HostName, QStringLiteral("EXCHANGE01"));
    QStringList classes;
    for (const EventHandler &h : hosts[0].Handlers) {
        QVERIFY(!h.Name.isEmpty());
        classes << h.ClassID;
    }
    QCOMPARE(classes, (QStringList{kScriptHandlerClassId, kRoutingHandlerClassId}));
}

void TestStoreSession::demoStoreRoutingData()
{
    Session s;
    s.Logon();
    Folder expenses;
    // Searches the whole tree and does not stop at a match. If nothing matches, expenses stays
    // null, which the check after the search catches before the folder is used.
    std::function<void(const Folder &)> find = [&](const Folder &f) {
        for (const Folder sub : f.SubFolders()) {
            if (sub.Name() == "Expenses Approval")
                expenses = sub;
            find(sub);
        }
    };
    find(s.InfoStores()[1].RootFolder());
    QVERIFY(!expenses.isNull());

    Messages hidden = expenses.HiddenMessages();
    // Leaves out the agents, which are hidden messages of another class, so that exactly the
    // routing map remains.
    hidden.Filter("IPM.Note");
    QCOMPARE(hidden.Count(), 1);
    QCOMPARE(hidden.Item(1).Subject(), QStringLiteral("Routing Map Message"));
    QVERIFY(!hidden.Item(1).fields().Item("RouteType").Value().toString().isEmpty());

    Messages items = expenses.messages();
    QVERIFY(items.Count() >= 2);
    // The second argument asks for descending order, newest first, as the loop below verifies.
    items.Sort(PR_MESSAGE_DELIVERY_TIME, true);
    QDateTime previous;
    for (const Message m : items) {
        QVERIFY(!m.fields().Item(PR_SENDER_NAME).Value().toString().isEmpty());
        const QDateTime t = m.fields().Item(PR_MESSAGE_DELIVERY_TIME).Value().toDateTime();
        QVERIFY(t.isValid());
        QCOMPARE(m.TimeReceived(), t);
        // The first message has nothing before it: previous is still invalid then. Equal times are
        // accepted, since the order between them is not fixed.
        if (previous.isValid())
            QVERIFY(t <= previous);
        previous = t;
    }
}

void TestStoreSession::secondFirstRunKeepsExistingDemoStore()
{
    {
        Session s;
        s.Logon();
        // Both Item() calls count from 1: the first message of the first folder, which is the
        // Inbox of the mailbox. The scope closes this session before the profiles are cleared.
        Message m = s.GetMessage(s.InfoStores()[0].RootFolder().SubFolders().Item(1).messages().Item(1).ID());
        m.SetSubject("Kept");
        m.Update();
    }
    // With no profile left, the next log-on takes the first-run path again, but now finds the demo
    // store file in place. Had it built the file anew, the changed subject would be gone.
    clearProfiles();
    Session again;
    again.Logon();
    QCOMPARE(again.InfoStores()[0].RootFolder().SubFolders().Item(1).messages().Item(1).Subject(),
             QStringLiteral("Kept"));
}

void TestStoreSession::onlyProfileIsUsedWithoutAsking()
{
    StoreFixture f;
    f.user("Ann Admin");
    f.store("Public Folders");
    f.install("Only One");
    Session s;
    s.Logon();
    QCOMPARE(s.profileName(), QStringLiteral("Only One"));
    QCOMPARE(s.CurrentUser(), QStringLiteral("Ann Admin"));
    QCOMPARE(s.InfoStores().size(), 1);
    // The demo store belongs to the first run alone. With a profile present, log-on must not
    // create it.
    QVERIFY(!QFileInfo::exists(Profiles::demoStorePath()));
}

void TestStoreSession::defaultProfileIsUsedWithoutAsking()
{
    StoreFixture a;
    a.user("Ann Admin");
    a.store("A Store");
    StoreFixture b;
    b.user("Bob Builder");
    b.store("B Store");
    b.commit();
    // The profiles are added so that the default stands between two others. Taking the first or
    // the last of the list would log on as Bob or Carl and open the other store.
    addProfile("Bob", b.storePath(), "Bob Builder");
    a.install("Ann"); // the default
    addProfile("Carl", b.storePath(), "Carl");
    Session s;
    s.Logon();
    QCOMPARE(s.profileName(), QStringLiteral("Ann"));
    QCOMPARE(s.InfoStores().first().Name, QStringLiteral("A Store"));
}

void TestStoreSession::chooserPicksAProfile()
{
    StoreFixture f;
    f.store("Chosen Store");
    f.commit();
    // Both profiles share one store file, so only the profile name and the user can tell which was
    // taken. It also shows that the user comes from the profile and not from the store.
    addProfile("First", f.storePath(), "First User");
    addProfile("Second", f.storePath(), "Second User");
    // The index counts from 0, so 1 picks "Second".
    m_prompter.expectChoose(1);
    Session s;
    s.Logon();
    QCOMPARE(m_prompter.prompts().size(), 1);
    QCOMPARE(m_prompter.last().choice.items, (QStringList{"First", "Second"}));
    QCOMPARE(s.profileName(), QStringLiteral("Second"));
    QCOMPARE(s.CurrentUser(), QStringLiteral("Second User"));
}

void TestStoreSession::cancelledChooserFailsWithUserCancel()
{
    StoreFixture f;
    f.store("Store");
    f.commit();
    addProfile("First", f.storePath(), "First User");
    addProfile("Second", f.storePath(), "Second User");
    // A default that names no existing profile does not count.
    SetRegValue(HKEY_CURRENT_USER, "Software\\Quillon Platform\\Profiles", "DefaultProfile",
                QStringLiteral("Gone"), REG_SZ);
    m_prompter.expectChoose(std::nullopt);
    Session s;
    try {
        s.Logon();
        QFAIL("the cancelled chooser logged on");
    } catch (const MapiError &e) {
        // Compared as unsigned because the error number is a signed 32-bit value, in which
        // 0x80040113 reads as -2147221229.
        QCOMPARE(quint32(e.number()), 0x80040113u);
        QVERIFY(!e.source().isEmpty());
        QVERIFY(!e.description().isEmpty());
    }
    QVERIFY(!s.loggedOn());
}

void TestStoreSession::passwordProfile_data()
{
    // Each answer one password box, in order; nullopt cancels it.
    QTest::addColumn<QList<std::optional<QString>>>("answers");
    // 0 stands for a log-on that succeeds.
    QTest::addColumn<qint32>("error");
    using Answers = QList<std::optional<QString>>;
    QTest::newRow("right") << Answers{QString("s3cret pass")} << 0;
    QTest::newRow("wrong, then right")
        << Answers{QString("s3cret"), QString("S3cret pass"), QString("s3cret pass")} << 0;
    // A password cut short, an empty one and one with a trailing blank are all refused, so input
    // is not trimmed before it is compared.
    QTest::newRow("wrong three times")
        << Answers{QString("s3cret"), QString(""), QString("s3cret pass ")} << err::LogonFailed;
    QTest::newRow("empty three times") << Answers{QString(""), QString(""), QString("")}
                                       << err::LogonFailed;
    QTest::newRow("cancelled") << Answers{std::nullopt} << err::UserCancel;
    // Cancelling after a refusal still counts as cancelling, not as a failed log-on.
    QTest::newRow("wrong, then cancelled") << Answers{QString("s3cret"), std::nullopt}
                                           << err::UserCancel;
}

// The password box asks at most three times; after a wrong password it
// says so, without saying whether the user name or the password was wrong.
void TestStoreSession::passwordProfile()
{
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(qint32, error);
    StoreFixture f;
    f.store("Store");
    f.install("Locked", "s3cret pass");
    for (const std::optional<QString> &answer : answers)
        m_prompter.expectInput(answer);
    Session s;
    QCOMPARE(logonError(s), error);
    QCOMPARE(s.loggedOn(), error == 0);
    // Equal counts mean that no box follows a correct password, a cancel or the third refusal.
    QCOMPARE(m_prompter.prompts().size(), answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        const InputPrompt &asked = m_prompter.prompts().at(i).input;
        QVERIFY(asked.password);
        QVERIFY(asked.prompt.contains("Locked"));
        QCOMPARE(asked.title, QStringLiteral("Log On"));
        // The first box must not speak of a refusal and the later ones must. Two wordings are
        // accepted.
        QCOMPARE(asked.prompt.contains("not correct") || asked.prompt.contains("not accept"), i > 0);
        QVERIFY(!asked.prompt.contains("s3cret"));
    }
    // Three refusals are the reason the start-up shows.
    QCOMPARE(s.logonProblem().contains("3 times"), error == err::LogonFailed);
}

void TestStoreSession::passwordIsNeverStored()
{
    StoreFixture f;
    f.store("Store");
    f.install("Locked", "Tr0ub4dor&3");
    // Reads the file behind the registry directly, so that the password would be found under
    // whatever key it had been written.
    QFile file(registryFile(HKEY_CURRENT_USER));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    // Searches without the "&3" at the end, so that an ampersand written in escaped form could not
    // hide a match.
    QVERIFY(!ini.contains("Tr0ub4dor"));
    Profile p;
    QVERIFY(Profiles::find("Locked", &p));
    if (testOnServer()) {
        // The server checks the password: the profile keeps nothing of it.
        QVERIFY(!p.needsPassword());
        QVERIFY(p.passwordHash.isEmpty());
        QVERIFY(p.passwordSalt.isEmpty());
        QVERIFY(!ini.contains("PasswordHash"));
        return;
    }
    QVERIFY(p.needsPassword());
    // A slow, salted hash that carries its salt and costs itself.
    QVERIFY2(QRegularExpression("^\\$argon2id\\$v=19\\$m=\\d+,t=\\d+,p=\\d+\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$")
                 .match(p.passwordHash)
                 .hasMatch(),
             qPrintable(p.passwordHash));
    QVERIFY(p.passwordSalt.isEmpty());
    QVERIFY(!p.passwordHashIsOld());
    QVERIFY(p.checkPassword("Tr0ub4dor&3"));
    // Differs from the password in the case of its first letter alone.
    QVERIFY(!p.checkPassword("tr0ub4dor&3"));

    // The same password gets another salt, so equal passwords do not show.
    Profile q = p;
    q.setPassword("Tr0ub4dor&3");
    QVERIFY(q.passwordHash != p.passwordHash);
    QVERIFY(q.checkPassword("Tr0ub4dor&3"));
}

// A profile of an older version keeps a salted single SHA-256 of its
// password (and kept one for a server store as well): the next correct
// log-on puts a slow hash in its place, or none for a server; a wrong one
// leaves it as it was.
void TestStoreSession::oldPasswordHashIsReplacedAtTheNextLogon()
{
    StoreFixture f;
    f.store("Store");
    f.install("Old", "pass phrase");
    Profile p;
    QVERIFY(Profiles::find("Old", &p));
    // "pass phrase" salted with 00112233445566778899aabbccddeeff, as the
    // old versions wrote it.
    const QString salt = QStringLiteral("00112233445566778899aabbccddeeff");
    // The old form hashes the bytes of the salt, not its hex digits, followed by the password: 32
    // digits give 16 bytes, and with the 11 of "pass phrase" 27 bytes go in. The result is kept as
    // 64 hex digits.
    const QString oldHash = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromHex(salt.toLatin1()) + "pass phrase",
                                 QCryptographicHash::Sha256)
            .toHex());
    const QString key = QStringLiteral("Software\\Quillon Platform\\Profiles\\Old");
    // Written straight into the registry, since setPassword() makes hashes of the new form. The
    // profile is read again afterwards because p still holds what install() saved.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, key, "PasswordSalt", salt, REG_SZ));
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, key, "PasswordHash", oldHash, REG_SZ));
    QVERIFY(Profiles::find("Old", &p));
    QVERIFY(p.passwordHashIsOld());
    if (!testOnServer())
        QVERIFY(p.checkPassword("pass phrase"));

    // Three wrong answers use up the attempts. The stored hash must survive them, or a wrong
    // password could replace the right one.
    for (int i = 0; i < 3; ++i)
        m_prompter.expectInput(QString("pass phrase!"));
    Session refused;
    QCOMPARE(errorOf([&] { refused.Logon(); }), err::LogonFailed);
    QVERIFY(Profiles::find("Old", &p));
    QCOMPARE(p.passwordHash, oldHash);

    m_prompter.expectInput(QString("pass phrase"));
    Session s;
    s.Logon();
    QVERIFY(s.loggedOn());
    // Read again from the registry: the replacement is made in the stored profile, not in the copy
    // held here.
    QVERIFY(Profiles::find("Old", &p));
    QVERIFY(p.passwordSalt.isEmpty());
    if (testOnServer()) {
        QVERIFY(p.passwordHash.isEmpty());
    } else {
        QVERIFY2(p.passwordHash.startsWith("$argon2id$"), qPrintable(p.passwordHash));
        QVERIFY(!p.passwordHashIsOld());
        QVERIFY(p.checkPassword("pass phrase"));
        // And the next log-on checks the new hash.
        m_prompter.expectInput(QString("pass phrase"));
        Session again;
        again.Logon();
        QVERIFY(again.loggedOn());
    }
}

// With the profiles set to "prompt" every log-on asks, the default first.
void TestStoreSession::promptSettingAsksDespiteADefault()
{
    StoreFixture f;
    f.store("Store");
    f.commit();
    addProfile("First", f.storePath(), "First User");
    addProfile("Second", f.storePath(), "Second User");
    Profile second;
    QVERIFY(Profiles::find("Second", &second));
    // Saves the same profile once more, now as the default, to show first that a default alone
    // asks nothing.
    QVERIFY(Profiles::save(second, true));
    QVERIFY(!Profiles::promptAtLogon());
    {
        Session s;
        s.Logon();
        QCOMPARE(s.profileName(), QStringLiteral("Second"));
        QVERIFY(m_prompter.prompts().isEmpty());
    }
    QVERIFY(Profiles::setPromptAtLogon(true));
    m_prompter.expectChoose(0);
    Session s;
    s.Logon();
    QCOMPARE(m_prompter.prompts().size(), 1);
    // The default is preselected at its own place in the list, index 1, and the list keeps its
    // order. The scripted answer 0 then overrides it.
    QCOMPARE(m_prompter.last().choice.current, 1);
    QCOMPARE(s.profileName(), QStringLiteral("First"));
}

// The profile a dialog or a script writes reads back as it was, whatever
// it holds; a server's keeps no hash even when handed one.
void TestStoreSession::profileFieldsRoundTrip()
{
    Profile file;
    // The tab, the letters outside ASCII and the quotes in the user name have to survive being
    // written to a text file and read back.
    file.name = QStringLiteral("Tab\tand ünïcode");
    file.storeFile = QStringLiteral("/tmp/a store/with spaces.qdb");
    file.userName = QStringLiteral("Ann \"the admin\" Admin");
    file.setPassword(QStringLiteral("pw"));
    file.rememberPassword = true;
    QVERIFY(Profiles::save(file, false));
    Profile back;
    QVERIFY(Profiles::find(file.name, &back));
    QCOMPARE(back, file);

    // The copy carries the password hash of the file profile along. Saving has to drop it because
    // the store is a server address.
    Profile server = file;
    server.name = QStringLiteral("Server");
    // The percent escapes must come back exactly as written. Decoding them once on the way would
    // change the path of the certificate.
    server.storeFile = QStringLiteral("postgresql://ann@db.example.org:5433/team?sslmode=verify-full"
                                      "&sslrootcert=%2Fetc%2Fca%20file.crt");
    server.rememberPassword = false;
    QVERIFY(Profiles::save(server, true));
    QVERIFY(Profiles::find(server.name, &back));
    QCOMPARE(back.storeFile, server.storeFile);
    QVERIFY(back.passwordHash.isEmpty());
    QVERIFY(!back.rememberPassword);
    QCOMPARE(Profiles::defaultName(), server.name);

    // Renamed, it keeps its place in the list and the default follows it.
    Profile renamed = back;
    renamed.name = QStringLiteral("Team");
    QVERIFY(Profiles::replace(QStringLiteral("Server"), renamed));
    QCOMPARE(Profiles::names(), (QStringList{file.name, "Team"}));
    QCOMPARE(Profiles::defaultName(), QStringLiteral("Team"));
    // With a null pointer, find() just tells whether the profile exists.
    QVERIFY(!Profiles::find(QStringLiteral("Server"), nullptr));
    // A name taken already is not given twice.
    renamed.name = file.name;
    // The refused rename must change nothing: "Team" is still there afterwards.
    QVERIFY(!Profiles::replace(QStringLiteral("Team"), renamed));
    QVERIFY(Profiles::find(QStringLiteral("Team"), nullptr));
}

void TestStoreSession::missingStoreFileFailsLogon()
{
    addProfile("Gone", "/nonexistent/quillon/store.qdb", "Someone");
    Session s;
    try {
        s.Logon();
        QFAIL("logged on to a missing store");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::LogonFailed);
        // The message has to name the file, so that the user can see which path the profile points
        // to.
        QVERIFY2(e.description().contains("/nonexistent/quillon/store.qdb"),
                 qPrintable(e.description()));
    }
}

void TestStoreSession::foreignFileFailsLogon_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("just some notes\n");
    QTest::newRow("empty") << QByteArray();
    // A marker and not the content itself: the test builds a real SQLite database with a table of
    // its own for this row.
    QTest::newRow("other sqlite") << QByteArray("sqlite");
}

void TestStoreSession::foreignFileFailsLogon()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath("foreign.qdb");
    if (content == "sqlite") {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery(db).exec("CREATE TABLE notes (t TEXT)");
        db.close();
        // Lets go of the last handle first. removeDatabase() warns that the connection is still in
        // use while a QSqlDatabase refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("foreign");
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is flushed and closed when it goes out of scope at the end of this block,
        // before the log-on opens it.
        file.write(content);
    }
    addProfile("Foreign", path, "Someone");
    Session s;
    try {
        s.Logon();
        QFAIL("logged on to a file that is no store");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::LogonFailed);
        QVERIFY2(e.description().contains("not a"), qPrintable(e.description()));
    }
}

void TestStoreSession::faultSwitchFailsLogon()
{
    StoreFixture f;
    f.store("Store");
    f.install();
    // The last argument arms the switch for one call. The second attempt on the same session then
    // succeeds, so a failed log-on does not spoil the session object.
    Faults::set("Session.Logon", MapiError(err::CallFailed, "Test", "switched off"), 1);
    Session s;
    QCOMPARE(logonError(s), err::CallFailed);
    QCOMPARE(logonError(s), 0); // armed once
}

void TestStoreSession::entryIdsAreStableAndServerUnique()
{
    StoreFixture f;
    const auto pub = f.store("Public Folders");
    const QString sales = f.folder(pub.rootId, "Sales");
    const QString agent = f.agent(sales, {.name = "Auto Reply", .script = StoreFixture::script("")});
    f.install();
    // 48 upper-case hex digits, that is 24 bytes.
    const QRegularExpression hex48("^[0-9A-F]{48}$");
    // A set drops duplicates, so a size of 4 proves that store, root folder, folder and message
    // have different IDs, not just within their own kind.
    QSet<QString> ids{pub.id, pub.rootId, sales, agent};
    QCOMPARE(ids.size(), 4);
    for (const QString &id : ids)
        QVERIFY2(hex48.match(id).hasMatch(), qPrintable(id));

    // The second round opens the store with a new session, and the IDs handed out when it was
    // built must still lead to the same objects.
    for (int round = 0; round < 2; ++round) {
        Session s;
        s.Logon();
        const Folder folder = s.GetFolder(sales, pub.id);
        QCOMPARE(folder.Name(), QStringLiteral("Sales"));
        QCOMPARE(folder.StoreID(), pub.id);
        QCOMPARE(folder.ParentID(), pub.rootId);
        QCOMPARE(s.InfoStores()[0].ID, pub.id);
        QCOMPARE(s.InfoStores()[0].RootFolder().ID(), pub.rootId);
        QCOMPARE(s.GetMessage(agent).FolderID(), sales);
    }
}

void TestStoreSession::getMessageWithoutStoreId()
{
    StoreFixture f;
    const auto mail = f.store("Mailbox - Test User");
    const auto pub = f.store("Public Folders");
    const QString inbox = f.folder(mail.rootId, "Inbox");
    const QString sales = f.folder(pub.rootId, "Sales");
    const QString a = f.message(inbox, "In the mailbox");
    const QString b = f.message(sales, "In public folders");
    f.install();
    Session s;
    s.Logon();
    QCOMPARE(s.GetMessage(a).Subject(), QStringLiteral("In the mailbox"));
    QCOMPARE(s.GetMessage(a).StoreID(), mail.id);
    // An empty store ID means the same as none: all stores of the profile are searched.
    QCOMPARE(s.GetMessage(b, QString()).Subject(), QStringLiteral("In public folders"));
    QCOMPARE(s.GetMessage(b, pub.id).FolderID(), sales);
    try {
        // A store ID that is given is binding. The message exists in the other store, but the
        // search does not fall back to it.
        s.GetMessage(b, mail.id);
        QFAIL("found a message in the wrong store");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::NotFound);
    }
}

void TestStoreSession::badIdentifiers_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint32>("error");
    QTest::newRow("empty") << QString() << err::InvalidEntryId;
    QTest::newRow("not hex") << QStringLiteral("root") << err::InvalidEntryId;
    QTest::newRow("sql") << QStringLiteral("' OR 1=1 --") << err::InvalidEntryId;
    // Has the form of a valid ID, so it passes the format check that stops the rows above and
    // fails only when looked up.
    QTest::newRow("unknown") << QString(48, QLatin1Char('A')) << err::NotFound;
}

void TestStoreSession::badIdentifiers()
{
    QFETCH(QString, id);
    QFETCH(qint32, error);
    StoreFixture f;
    f.store("Store");
    f.install();
    Session s;
    s.Logon();
    // Folders and messages must refuse the same ID with the same error.
    QCOMPARE(errorOf([&] { s.GetFolder(id, QString()); }), error);
    QCOMPARE(errorOf([&] { s.GetMessage(id); }), error);
}

void TestStoreSession::notLoggedOn()
{
    Session s;
    QVERIFY(!s.loggedOn());
    try {
        s.InfoStores();
        QFAIL("read stores without a log-on");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::NotLoggedOn);
    }
    auto events = EventsConfig::create();
    try {
        // The session is checked when it is attached, not at the first use of the events object.
        events->AttachSession(s);
        QFAIL("attached a session that is not logged on");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::NotLoggedOn);
    }
}

// Runs without a window system. Nothing here opens a real box, because the scripted prompter
// answers in its place.
QTEST_GUILESS_MAIN(TestStoreSession)
#include "tst_storesession.moc"
