// SPDX-License-Identifier: Apache-2.0
// The mail client stand-in on real store files: its log-on with and without
// the password dialog, the start-up fault, folders by ID and their walk
// upward, the folder window, the properties command 2502, and mail items
// sent from or closed in a driven compose window.
#include "platform/faults.h"
#include "platform/outlook/composewindow.h"
#include "platform/outlook/folderproperties.h"
#include "platform/outlook/folderpropertiesdialog.h"
#include "platform/outlook/folderwindow.h"
#include "platform/outlook/outlook.h"
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace quillon;

namespace {

const QString kPassword = QStringLiteral("s3cret pass");
const QString kMailbox = QStringLiteral("Mailbox - ") + StoreFixture::kDefaultUser;
// A fixed UTC time, so the order of the messages and the comparison with the stored date don't
// depend on the machine's time zone.
const QDateTime kMonday(QDate(2024, 3, 4), QTime(9, 0), Qt::UTC);

// A mailbox and a public store three levels deep, with items and agents.
struct Server
{
    StoreFixture fixture;
    StoreFixture::Store mailbox;
    StoreFixture::Store pub;
    QString inbox, sentItems, allPublic, sales, east, boston, secret;

    // Builds the whole tree before install() at the end; a test that adds something afterwards
    // calls commit() itself. The password becomes the one the installed profile asks for, and is
    // empty by default.
    explicit Server(const QString &password = {})
    {
        mailbox = fixture.store(kMailbox);
        inbox = fixture.folder(mailbox.rootId, QStringLiteral("Inbox"));
        sentItems = fixture.folder(mailbox.rootId, QStringLiteral("Sent Items"));
        // The three dated messages go in as Monday, Wednesday, Tuesday, so neither the order of
        // insertion nor its reverse gives the newest-first list that the display test expects.
        fixture.message(inbox, QStringLiteral("Older"), QStringLiteral("IPM.Note"), false,
                        QStringLiteral("Bob"), kMonday);
        fixture.message(inbox, QStringLiteral("Newest"), QStringLiteral("IPM.Note"), false,
                        QStringLiteral("Carol"), kMonday.addDays(2));
        fixture.message(inbox, QStringLiteral("Middle"), QStringLiteral("IPM.Note"), false,
                        QStringLiteral("Dave"), kMonday.addDays(1));
        // The flag makes this one hidden; it must show up neither in the folder window nor in the
        // message count of the inbox.
        fixture.message(inbox, QStringLiteral("Hidden note"), QStringLiteral("IPM.Note"), true);

        pub = fixture.store(QStringLiteral("Public Folders"));
        allPublic = fixture.folder(pub.rootId, QStringLiteral("All Public Folders"));
        sales = fixture.folder(allPublic, QStringLiteral("Sales"));
        east = fixture.folder(sales, QStringLiteral("East"));
        boston = fixture.folder(east, QStringLiteral("Boston"));
        // Access 0 gives the default user no rights here, although the folder can still be found
        // and displayed. The tests on missing rights and on a second user build on it.
        secret = fixture.folder(allPublic, QStringLiteral("Board"), 0);
        StoreBuilder::BindingDef autoReply;
        autoReply.name = QStringLiteral("Auto Reply");
        autoReply.script = StoreFixture::script(QStringLiteral("Sub A\nEnd Sub"));
        fixture.agent(sales, autoReply);
        // A second agent of another handler class in the same folder. With the one above it makes
        // the 2 that the properties dialog shows for Sales, beside the single item added below.
        StoreBuilder::BindingDef router;
        router.name = QStringLiteral("Sales: Daily");
        router.handlerClassId = kRoutingHandlerClassId;
        fixture.agent(sales, router);
        fixture.message(sales, QStringLiteral("Q1 forecast"));
        fixture.install(StoreFixture::kProfileName, password);
    }

    // What another session on the store finds in "Sent Items".
    int sentCount() const
    {
        // Counts through a session of its own, so the result reflects what reached the store and
        // not what the client under test holds in memory. It gives no password, so it fits a
        // server built without one.
        Session session;
        session.Logon(StoreFixture::kProfileName);
        return session.GetFolder(sentItems, mailbox.id).messages().Count();
    }
};

// Logs on with neither a password nor a dialog, so it works only on a Server built without a
// password. The caller owns the client, and its folder windows close when the pointer is released.
std::unique_ptr<OutlookApplication> loggedOnClient()
{
    auto app = OutlookApplication::create();
    app->GetNamespace(QStringLiteral("MAPI"))
        ->Logon(StoreFixture::kProfileName, QString(), false, false);
    return app;
}

QList<QWidget *> folderWindows()
{
    QList<QWidget *> found;
    // A closed window may remain among the top-level widgets until its deferred deletion is
    // handled, so visibility is checked as well as the name.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == kFolderWindowName && w->isVisible())
            found << w;
    }
    return found;
}

QString label(QWidget *window, const char *name)
{
    auto *l = window->findChild<QLabel *>(QString::fromLatin1(name));
    // A missing label gives a text such as "<no lblPath>" instead of a null access, so the
    // comparison in the test fails and names the label.
    return l ? l->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// The path as the program's OutlookFolderPath builds it: "\" + name, preceded
// by each parent's while the parent is a folder.
QString walkUp(const OutlookFolder &folder)
{
    // Starts with the folder's own name and puts each parent's in front. For Boston the path grows
    // from "\Boston" to "\East\Boston" and ends with "\Public Folders" in front, since the store's
    // top folder has no parent and stops the loop.
    QString path = QLatin1Char('\\') + folder.Name();
    for (auto parent = folder.Parent(); parent; parent = parent->Parent())
        path.prepend(QLatin1Char('\\') + parent->Name());
    return path;
}

} // namespace

class TestOutlook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void logon_data();
    void logon();
    void createFault();
    void namespaceIsMapiOnly();

    void folderPath_data();
    void folderPath();
    void badFolderKeysFail_data();
    void badFolderKeysFail();

    void displayListsItemsNewestFirst();
    void displayAgainRaisesOneWindow();
    void windowsCloseWithTheClient();
    void folderWindowClosesWithEscape();

    void folderPropertiesThroughControl2502();
    void folderPropertiesWithoutRights();
    void clientBesideASessionReadsAsItsOwnUser_data();
    void clientBesideASessionReadsAsItsOwnUser();
    void explorerNeedsAnOpenWindow();
    void rightsText_data();
    void rightsText();

    void sentMailLandsInSentItems();
    void closedComposeStoresNothing();
    void sendWithoutRecipientStaysOpen();
    void composeByKeyboard();
    void attachmentErrors();
};

// Runs after each test, passed or failed. Faults and queued dialog steps are global, so they go
// first; then the windows that a failed test may have left open are closed.
void TestOutlook::cleanup()
{
    Faults::clearAll();
    ModalDriver::clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    // No event loop runs between two tests, so windows that delete themselves on closing would
    // outlive this one. Deferred deletions are handled only when asked for by type, as here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestOutlook::logon_data()
{
    QTest::addColumn<QString>("profilePassword");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("givenPassword");
    QTest::addColumn<bool>("showDialog");
    QTest::addColumn<QVariant>("typed"); // invalid: no prompt expected; null string: cancel
    QTest::addColumn<qint32>("error");   // 0: logged on

    const QVariant none;
    // A valid variant that holds a null string: isValid() says that a prompt is expected, isNull()
    // on the text says that it gets cancelled. The variant above is invalid and stands for no
    // prompt at all.
    const QVariant cancel = QVariant(QString());
    QTest::newRow("no password needed, no dialog")
        << QString() << StoreFixture::kProfileName << QString() << false << none << 0;
    QTest::newRow("empty name takes the default profile")
        << QString() << QString() << QString() << false << none << 0;
    // Without leave to show a dialog, a missing password is a plain failure; a prompt would be
    // caught by the check that none was shown.
    QTest::newRow("password needed, no dialog: fails without asking")
        << kPassword << StoreFixture::kProfileName << QString() << false << none << err::LogonFailed;
    QTest::newRow("password needed, right password given: no dialog needed")
        << kPassword << StoreFixture::kProfileName << kPassword << false << none << 0;
    QTest::newRow("password needed, dialog, right password typed")
        << kPassword << StoreFixture::kProfileName << QString() << true << QVariant(kPassword) << 0;
    QTest::newRow("password needed, dialog, wrong password typed")
        << kPassword << StoreFixture::kProfileName << QString() << true
        << QVariant(QStringLiteral("guess")) << err::LogonFailed;
    QTest::newRow("password needed, dialog, cancelled")
        << kPassword << StoreFixture::kProfileName << QString() << true << cancel << err::UserCancel;
    // A wrong password passed in isn't final while a dialog is allowed: "old" is refused, one
    // prompt follows, and the right text typed there logs on with error 0.
    QTest::newRow("password needed, wrong one given, dialog asks")
        << kPassword << StoreFixture::kProfileName << QStringLiteral("old") << true
        << QVariant(kPassword) << 0;
    // The dialog is allowed, yet no prompt is expected, because no password could help a profile
    // that doesn't exist.
    QTest::newRow("unknown profile")
        << QString() << QStringLiteral("Nobody") << QString() << true << none << err::LogonFailed;
}

// Runs one log-on per row and checks the error number, the logged-on state and the prompts shown.
// For a cancelled dialog this means UserCancel, not logged on, and exactly one masked prompt that
// names the profile.
void TestOutlook::logon()
{
    QFETCH(QString, profilePassword);
    QFETCH(QString, profile);
    QFETCH(QString, givenPassword);
    QFETCH(bool, showDialog);
    QFETCH(QVariant, typed);
    QFETCH(qint32, error);

    Server server(profilePassword);
    ScriptedPrompter prompts;
    PrompterInstaller installed(prompts);
    if (typed.isValid()) {
        const QString text = typed.toString();
        // An empty optional makes the scripted prompter cancel the box. An empty but non-null
        // string would instead be an answer, so the test is for null and not for emptiness.
        prompts.expectInput(typed.toString().isNull() ? std::nullopt : std::optional<QString>(text));
    }

    auto app = OutlookApplication::create();
    OutlookNamespace *ns = app->GetNamespace(QStringLiteral("MAPI"));
    // Stays 0 when nothing is thrown, which matches the value the rows use for a successful
    // log-on.
    qint32 got = 0;
    try {
        ns->Logon(profile, givenPassword, showDialog, false);
    } catch (const MapiError &e) {
        got = e.number();
        QVERIFY2(!e.description().isEmpty(), "a failed log-on says why");
    }
    QCOMPARE(got, error);
    QCOMPARE(ns->loggedOn(), error == 0);
    // The two sides of the prompt check: the scripted answer must have been used, and below, the
    // number of prompts must be one or none. A wrong password therefore has to end the log-on and
    // not bring up the box again.
    QVERIFY(prompts.verifyAllConsumed());
    if (typed.isValid()) {
        QCOMPARE(prompts.prompts().size(), 1);
        QVERIFY2(prompts.last().input.password, "the password is typed into a masked box");
        QVERIFY(prompts.last().input.prompt.contains(StoreFixture::kProfileName));
    } else {
        QVERIFY(prompts.prompts().isEmpty());
    }
    if (error == 0) {
        // Logged on means the store is open: its folders resolve.
        QCOMPARE(ns->GetFolderFromID(server.inbox, server.mailbox.id).Name(), QStringLiteral("Inbox"));
    }
}

// While the fault is set, create() must throw its error number; once it is cleared, creation must
// work again, so a failed start leaves nothing behind that blocks the next one.
void TestOutlook::createFault()
{
    Faults::set(QStringLiteral("Outlook.Application.Create"),
                MapiError(err::CannotCreateObject, QStringLiteral("test"), QStringLiteral("no client")));
    try {
        OutlookApplication::create();
        QFAIL("the client started although its creation was switched to fail");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::CannotCreateObject);
    }
    Faults::clear(QStringLiteral("Outlook.Application.Create"));
    QVERIFY(OutlookApplication::create() != nullptr);
}

void TestOutlook::namespaceIsMapiOnly()
{
    Server server;
    auto app = OutlookApplication::create();
    QVERIFY(app->GetNamespace(QStringLiteral("MAPI")) != nullptr);
    // The name is compared with case, so the lower-case spelling is refused.
    QVERIFY_THROWS_EXCEPTION(MapiError, app->GetNamespace(QStringLiteral("mapi")));
    // Nothing can be done before the log-on; after it, a mail item.
    QVERIFY_THROWS_EXCEPTION(MapiError, app->CreateItem(0));
    QVERIFY_THROWS_EXCEPTION(MapiError, app->GetNamespace(QStringLiteral("MAPI"))
                                            ->GetFolderFromID(server.inbox, server.mailbox.id));
    // Both calls that failed above are tied to this log-on: from here on the same client can
    // create a mail item. The empty profile name selects the default profile.
    app->GetNamespace(QStringLiteral("MAPI"))->Logon(QString(), QString(), false, false);
    // Item type 0, a mail, is the one accepted here; type 1 is refused even after the log-on.
    QVERIFY_THROWS_EXCEPTION(MapiError, app->CreateItem(1));
    QVERIFY(app->CreateItem(0).attachments.isEmpty());
    QVERIFY(!app->Version().isEmpty());
}

void TestOutlook::folderPath_data()
{
    // The rows name their folder by a short key, because the real IDs don't exist until the test
    // body has built its server.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("mailbox folder") << "inbox" << "\\" + kMailbox + "\\Inbox" << "Inbox";
    QTest::newRow("public folder") << "sales" << "\\Public Folders\\All Public Folders\\Sales"
                                   << "Sales";
    QTest::newRow("deep public folder")
        << "boston" << "\\Public Folders\\All Public Folders\\Sales\\East\\Boston" << "Boston";
    QTest::newRow("store's top folder is named after the store")
        << "pubroot" << "\\Public Folders" << "Public Folders";
}

void TestOutlook::folderPath()
{
    QFETCH(QString, which);
    QFETCH(QString, path);
    QFETCH(QString, name);
    Server server;
    // Turns a row's key into the folder's entry ID and the ID of the store it lies in;
    // GetFolderFromID needs the two together.
    const QHash<QString, QPair<QString, QString>> ids{
        {"inbox", {server.inbox, server.mailbox.id}},
        {"sales", {server.sales, server.pub.id}},
        {"boston", {server.boston, server.pub.id}},
        {"pubroot", {server.pub.rootId, server.pub.id}},
    };
    auto app = loggedOnClient();
    const OutlookFolder folder = app->GetNamespace(QStringLiteral("MAPI"))
                                     ->GetFolderFromID(ids[which].first, ids[which].second);
    QCOMPARE(folder.Name(), name);
    QCOMPARE(folder.EntryID(), ids[which].first);
    QCOMPARE(folder.StoreID(), ids[which].second);
    // The path is built twice, by the walk over Parent() and by outlookPathOf(), and both must
    // give the expected text, so the two ways can't drift apart.
    QCOMPARE(walkUp(folder), path);
    QCOMPARE(outlookPathOf(folder), path);
}

// The words "pub", "inbox" and "message" are placeholders that the test body replaces with real
// IDs; the other values are used as they stand.
void TestOutlook::badFolderKeysFail_data()
{
    QTest::addColumn<QString>("entryId");
    QTest::addColumn<QString>("storeId");
    QTest::newRow("a store's name (the store node's key)") << "Public Folders" << "pub";
    QTest::newRow("an ID no folder has") << QString(48, QLatin1Char('A')) << "pub";
    QTest::newRow("a message's ID") << "message" << "pub";
    // Both IDs are real, but the folder lies in the mailbox and the store is the public one. A
    // lookup by entry ID alone would find it and fail this row.
    QTest::newRow("a folder of another store") << "inbox" << "pub";
    QTest::newRow("empty") << QString() << QString();
}

void TestOutlook::badFolderKeysFail()
{
    QFETCH(QString, entryId);
    QFETCH(QString, storeId);
    Server server;
    // Added after the server was installed, so the commit below has to come before the client logs
    // on and looks for it.
    const QString messageId = server.fixture.message(server.inbox, QStringLiteral("x"));
    server.fixture.commit();
    if (entryId == "inbox")
        entryId = server.inbox;
    if (entryId == "message")
        entryId = messageId;
    if (storeId == "pub")
        storeId = server.pub.id;

    auto app = loggedOnClient();
    // Each bad pair must give the same NotFound, whether the ID is unknown, belongs to something
    // other than a folder, or lies in another store.
    try {
        app->GetNamespace(QStringLiteral("MAPI"))->GetFolderFromID(entryId, storeId);
        QFAIL("a key that names no folder of the store gave a folder");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::NotFound);
    }
}

void TestOutlook::displayListsItemsNewestFirst()
{
    Server server;
    auto app = loggedOnClient();
    OutlookFolder inbox = app->GetNamespace(QStringLiteral("MAPI"))
                              ->GetFolderFromID(server.inbox, server.mailbox.id);
    inbox.Display();

    // Display() has already returned by now, which it could not have done if the window ran
    // modally; the checks below confirm that no modal window is left either.
    const QList<QWidget *> windows = folderWindows();
    QCOMPARE(windows.size(), 1);
    QVERIFY2(!windows[0]->isModal() && !QApplication::activeModalWidget(),
             "a folder window does not block the program");
    auto *items = windows[0]->findChild<QTreeWidget *>(QStringLiteral("lvwItems"));
    QVERIFY(items);
    QStringList rows;
    for (int i = 0; i < items->topLevelItemCount(); ++i)
        rows << items->topLevelItem(i)->text(0) + "|" + items->topLevelItem(i)->text(1);
    // Hidden messages are not items of the folder.
    QCOMPARE(rows, QStringList({"Newest|Carol", "Middle|Dave", "Older|Bob"}));
    // The date is compared through the value kept in the item's data, because its visible text may
    // depend on the locale; of the text, only that there is some is checked.
    QCOMPARE(items->topLevelItem(0)->data(2, Qt::UserRole).toDateTime(), kMonday.addDays(2));
    QVERIFY(!items->topLevelItem(0)->text(2).isEmpty());

    // The user reads it and closes it.
    windows[0]->close();
    // Lets the closed window really be deleted first, so the checks below also show that
    // ActiveExplorer() reports an error and doesn't reach for a window that is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(folderWindows().isEmpty());
    QVERIFY_THROWS_EXCEPTION(MapiError, app->ActiveExplorer());
}

void TestOutlook::displayAgainRaisesOneWindow()
{
    Server server;
    auto app = loggedOnClient();
    OutlookNamespace *ns = app->GetNamespace(QStringLiteral("MAPI"));
    ns->GetFolderFromID(server.sales, server.pub.id).Display();
    ns->GetFolderFromID(server.inbox, server.mailbox.id).Display();
    QCOMPARE(app->ActiveExplorer().CurrentFolder().EntryID(), server.inbox);
    // Sales was opened first and covered by the inbox. Displaying it again must bring back its
    // window: two windows remain, not three, and the active explorer moves from the inbox to
    // Sales.
    ns->GetFolderFromID(server.sales, server.pub.id).Display();
    QCOMPARE(folderWindows().size(), 2);
    QCOMPARE(app->ActiveExplorer().CurrentFolder().EntryID(), server.sales);
}

void TestOutlook::windowsCloseWithTheClient()
{
    Server server;
    auto app = loggedOnClient();
    app->GetNamespace(QStringLiteral("MAPI"))->GetFolderFromID(server.inbox, server.mailbox.id).Display();
    QCOMPARE(folderWindows().size(), 1);
    // Destroys the client, as the pointer is its only owner; its windows must be gone from the
    // screen at once, with no event loop run in between.
    app.reset();
    // Left open, the window would keep the program alive after its main
    // window closed.
    QVERIFY(folderWindows().isEmpty());
}

void TestOutlook::folderWindowClosesWithEscape()
{
    Server server;
    auto app = loggedOnClient();
    app->GetNamespace(QStringLiteral("MAPI"))->GetFolderFromID(server.inbox, server.mailbox.id).Display();
    QCOMPARE(folderWindows().size(), 1);
    QWidget *window = folderWindows().first();
    window->activateWindow();
    // The key press is sent to the widget with the focus, so the window has to be active first. If
    // nothing inside has the focus, the window itself gets the key.
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
    QTRY_VERIFY(folderWindows().isEmpty());
}

void TestOutlook::folderPropertiesThroughControl2502()
{
    Server server;
    auto app = loggedOnClient();
    // As the program does it: get the folder, display it, then the command.
    app->GetNamespace(QStringLiteral("MAPI"))->GetFolderFromID(server.sales, server.pub.id).Display();
    // The control comes from the active explorer and acts on the folder shown there, so the folder
    // has to be displayed before this call.
    OutlookControl control = app->ActiveExplorer().FindControl(2502);
    QCOMPARE(control.Id(), 2502);

    QStringList shown;
    // Execute() blocks while the dialog is open, so the step is queued first. It only collects the
    // texts and presses OK; a failed comparison inside it would leave the callback early with the
    // dialog still open.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        shown << w->objectName() << label(w, "lblName") << label(w, "lblPath")
              << label(w, "lblItemCount") << label(w, "lblRights") << label(w, "lblAgents");
        ModalDriver::clickButton(w, QStringLiteral("cmdOK"));
    });
    control.Execute();
    QVERIFY(step->ran);
    // The numbers come from the fixture: one message and two agents in Sales, and the full set of
    // rights, 63.
    QCOMPARE(shown, QStringList({kFolderPropertiesName, "Sales",
                                 "\\Public Folders\\All Public Folders\\Sales", "1",
                                 "All rights (63)", "2"}));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY_THROWS_EXCEPTION(MapiError, app->ActiveExplorer().FindControl(2503));
}

// A folder without rights can still be displayed and asked for its properties; the dialog then
// shows no rights and no agents and doesn't fail.
void TestOutlook::folderPropertiesWithoutRights()
{
    Server server;
    auto app = loggedOnClient();
    app->GetNamespace(QStringLiteral("MAPI"))->GetFolderFromID(server.secret, server.pub.id).Display();
    QString rights, agents;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        rights = label(w, "lblRights");
        agents = label(w, "lblAgents");
        ModalDriver::accept(w);
    });
    app->ActiveExplorer().FindControl(2502).Execute();
    QVERIFY(step->ran);
    QCOMPARE(rights, QStringLiteral("None (0)"));
    QCOMPARE(agents, QStringLiteral("0"));
}

// The two profiles open the same store file and differ in their user. The rights expected depend
// on that user alone and are the same with and without a new session.
void TestOutlook::clientBesideASessionReadsAsItsOwnUser_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("newSession");
    QTest::addColumn<QString>("rights");
    QTest::newRow("the session's user") << StoreFixture::kProfileName << false << "None (0)";
    QTest::newRow("the session's user, new session") << StoreFixture::kProfileName << true
                                                     << "None (0)";
    QTest::newRow("another user") << "Bob's profile" << false << "Read items (2)";
    QTest::newRow("another user, new session") << "Bob's profile" << true << "Read items (2)";
}

void TestOutlook::clientBesideASessionReadsAsItsOwnUser()
{
    QFETCH(QString, profile);
    QFETCH(bool, newSession);
    QFETCH(QString, rights);
    Server server;
    // Bob may read the board, which the session's user may not open.
    server.fixture.builder().setAccess(server.secret, QStringLiteral("Bob"), 2); // read items
    server.fixture.commit();
    // A second profile on the same store file; its user name is what makes the store apply Bob's
    // rights to the folder.
    Profile bob;
    bob.name = QStringLiteral("Bob's profile");
    bob.storeFile = server.fixture.storePath();
    bob.userName = QStringLiteral("Bob");
    QVERIFY(Profiles::save(bob, false));
    // This session is logged on first and stays open throughout, in the same process. The client
    // must not take over its user: logged on as Bob it has to read 2 where this session reads 0.
    Session session;
    session.Logon(StoreFixture::kProfileName);
    QCOMPARE(session.GetFolder(server.secret, server.pub.id).Fields(PR_ACCESS).toInt(), 0);

    auto app = OutlookApplication::create();
    OutlookNamespace *ns = app->GetNamespace(QStringLiteral("MAPI"));
    ns->Logon(profile, QString(), false, newSession);
    ns->GetFolderFromID(server.secret, server.pub.id).Display();
    QStringList shown;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        shown << label(w, "lblPath") << label(w, "lblRights");
        ModalDriver::accept(w);
    });
    app->ActiveExplorer().FindControl(2502).Execute();
    QVERIFY(step->ran);
    QCOMPARE(shown, (QStringList{"\\Public Folders\\All Public Folders\\Board", rights}));
}

void TestOutlook::explorerNeedsAnOpenWindow()
{
    Server server;
    auto app = loggedOnClient();
    QVERIFY_THROWS_EXCEPTION(MapiError, app->ActiveExplorer());
    // A control of a default explorer has no folder: Execute fails rather
    // than open a dialog about nothing.
    OutlookControl orphan = OutlookExplorer().FindControl(2502);
    // Finding the control works even without a window; the error comes only when it is executed.
    QVERIFY_THROWS_EXCEPTION(MapiError, orphan.Execute());
    QVERIFY(!QApplication::activeModalWidget());
}

void TestOutlook::rightsText_data()
{
    QTest::addColumn<QVariant>("rights");
    QTest::addColumn<QString>("text");
    QTest::newRow("all") << QVariant(63) << "All rights (63)";
    QTest::newRow("none") << QVariant(0) << "None (0)";
    // The rights are bits that add up: 0x12 is 16 + 2, create and read. 31 is 16 + 8 + 4 + 2 + 1
    // and lacks only the 32 for hidden items, which makes the 63 of the first row.
    QTest::newRow("read and create items") << QVariant(0x12) << "Read items, create items (18)";
    QTest::newRow("all but hidden items") << QVariant(31)
        << "Modify items, read items, delete items, create subfolders, create items (31)";
    // Rights that can't be read differ from having none: the invalid variant reaches the function
    // as an empty optional and gives "Unknown", while 0 gives "None (0)".
    QTest::newRow("unreadable") << QVariant() << "Unknown";
}

void TestOutlook::rightsText()
{
    QFETCH(QVariant, rights);
    QFETCH(QString, text);
    // The namespace is spelled out because this test method has the same name and would hide the
    // free function.
    QCOMPARE(quillon::rightsText(rights.isValid() ? std::optional<int>(rights.toInt()) : std::nullopt),
             text);
}

// Follows one mail from creation through the compose window into the store and reads it back in
// another session. The last check expects 3 in the inbox, its messages from the fixture without
// the hidden one, so sending added nothing there.
void TestOutlook::sentMailLandsInSentItems()
{
    Server server;
    auto app = loggedOnClient();
    const QString source = server.fixture.dir() + QStringLiteral("/Auto Reply.txt");
    // The line ends are written out as CR LF and the file is opened without text mode, so the
    // stored attachment can be compared byte for byte.
    const QByteArray script = "<SCRIPT RunAt=Server Language=VBScript>\r\nSub X\r\nEnd Sub\r\n";
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
    }

    MailItem mail = app->CreateItem(0);
    mail.Subject = QStringLiteral("Auto Reply");
    mail.AddAttachment(source, 1, 1, QStringLiteral("Auto Reply"));
    // The program deletes its temporary file; the mail has its own copy.
    QVERIFY(QFile::remove(source));

    QString shownAttachment;
    // The subject and the attachment were set in code and must already be shown; the recipient and
    // the body are typed in the window and must reach the stored mail from there.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        QCOMPARE(w->objectName(), kComposeWindowName);
        QCOMPARE(w->findChild<QLineEdit *>("txtSubject")->text(), QStringLiteral("Auto Reply"));
        shownAttachment = w->findChild<QListWidget *>("lstAttachments")->item(0)->text();
        w->findChild<QLineEdit *>("txtTo")->setText(QStringLiteral("Ann Admin"));
        w->findChild<QPlainTextEdit *>("txtBody")->setPlainText(QStringLiteral("See attached."));
        ModalDriver::clickButton(w, QStringLiteral("cmdSend"));
    });
    // Passing true runs the window modally, so the call returns after the step has pressed Send;
    // its result is true for a mail that was sent.
    QVERIFY(mail.Display(true));
    QVERIFY(step->ran);
    QCOMPARE(shownAttachment, QStringLiteral("Auto Reply"));

    // Another session on the same store finds it.
    Session session;
    session.Logon(StoreFixture::kProfileName);
    Messages sent = session.GetFolder(server.sentItems, server.mailbox.id).messages();
    QCOMPARE(sent.Count(), 1);
    // Items are counted from 1, so this is the only message in the folder.
    const Message stored = sent.Item(1);
    QCOMPARE(stored.Subject(), QStringLiteral("Auto Reply"));
    QCOMPARE(stored.Type(), QStringLiteral("IPM.Note"));
    QCOMPARE(stored.fields().Item(PR_SENDER_NAME).Value().toString(), StoreFixture::kDefaultUser);
    QCOMPARE(stored.fields().Item(PR_DISPLAY_TO).Value().toString(), QStringLiteral("Ann Admin"));
    QCOMPARE(stored.fields().Item(PR_BODY).Value().toString(), QStringLiteral("See attached."));
    QVERIFY(stored.TimeReceived().isValid());
    const auto attachments = stored.attachments();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0].first, QStringLiteral("Auto Reply"));
    QCOMPARE(attachments[0].second, script);
    // Nothing went anywhere else.
    QCOMPARE(session.GetFolder(server.inbox, server.mailbox.id).messages().Count(), 3);
}

void TestOutlook::closedComposeStoresNothing()
{
    Server server;
    auto app = loggedOnClient();
    MailItem mail = app->CreateItem(0);
    mail.Subject = QStringLiteral("Quillon Technical Support Request");
    mail.To = QStringLiteral("support@example.com");
    mail.Body = QStringLiteral("Quillon Version 5.5.1139");
    auto step = ModalDriver::whenModal([](QWidget *w) {
        QCOMPARE(w->findChild<QLineEdit *>("txtTo")->text(), QStringLiteral("support@example.com"));
        QCOMPARE(w->findChild<QPlainTextEdit *>("txtBody")->toPlainText(),
                 QStringLiteral("Quillon Version 5.5.1139"));
        ModalDriver::clickButton(w, QStringLiteral("cmdClose"));
    });
    // Closing gives false, by which the caller tells it from sending; the fresh session below then
    // confirms that no copy was kept.
    QVERIFY(!mail.Display(true));
    QVERIFY(step->ran);

    QCOMPARE(server.sentCount(), 0);
}

void TestOutlook::sendWithoutRecipientStaysOpen()
{
    Server server;
    auto app = loggedOnClient();
    ScriptedPrompter prompts;
    PrompterInstaller installed(prompts);
    // Answers the message that Send brings up when there is no recipient. It is answered by the
    // script and not by a driven dialog, so one modal step is enough for this test.
    prompts.expectMessage(PromptAnswer::Ok);

    MailItem mail = app->CreateItem(0);
    mail.Subject = QStringLiteral("No one");
    bool stillOpen = false;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("cmdSend"));
        // Read between the two clicks, while the refused Send is over and the window not yet
        // closed. The Close click is needed as well, since Display() returns only when the window
        // is gone.
        stillOpen = w->isVisible();
        ModalDriver::clickButton(w, QStringLiteral("cmdClose"));
    });
    QVERIFY(!mail.Display(true));
    QVERIFY(step->ran);
    QVERIFY2(stillOpen, "a mail that cannot be sent stays in its window");
    QCOMPARE(prompts.messageTexts().size(), 1);
    QVERIFY(prompts.verifyAllConsumed());

    QCOMPARE(server.sentCount(), 0);
}

void TestOutlook::composeByKeyboard()
{
    // Tab walks the boxes in the order they stand on screen, and Alt+S
    // sends: no other control of the window may claim that key.
    Server server;
    auto app = loggedOnClient();
    const QString source = server.fixture.dir() + QStringLiteral("/a.txt");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    MailItem mail = app->CreateItem(0);
    mail.Subject = QStringLiteral("Auto Reply");
    mail.AddAttachment(source, 1, 1, QStringLiteral("Auto Reply"));

    QStringList order;
    // The timer set at the start rejects the window after two seconds if Alt+S does nothing. It is
    // bound to the window, so it can't fire once that is destroyed.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        // Sent or not, the test must not hang on the window.
        QTimer::singleShot(2000, w, [w] { ModalDriver::reject(w); });
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Notes the name of the focused box before each Tab, so four rounds give the four boxes
        // from txtTo to txtBody. The loop stops early if no widget has the focus, and the shorter
        // list then fails the comparison.
        for (int i = 0; i < 4 && QApplication::focusWidget(); ++i) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Filled in only now, after the walk, because a mail without a recipient isn't sent. The
        // key then goes to whichever box has the focus, as the shortcut belongs to the whole
        // window.
        w->findChild<QLineEdit *>("txtTo")->setText(QStringLiteral("Ann Admin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    });
    QVERIFY(mail.Display(true));
    QVERIFY(step->ran);
    QCOMPARE(order, QStringList({"txtTo", "txtSubject", "lstAttachments", "txtBody"}));
    QCOMPARE(server.sentCount(), 1);
}

void TestOutlook::attachmentErrors()
{
    Server server;
    auto app = loggedOnClient();
    MailItem mail = app->CreateItem(0);
    // The file is read when it is attached, so a missing one is reported here and not at sending.
    QVERIFY_THROWS_EXCEPTION(MapiError, mail.AddAttachment(server.fixture.dir() + "/missing.txt", 1,
                                                           1, QStringLiteral("x")));
    const QString source = server.fixture.dir() + QStringLiteral("/a.txt");
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("abc");
    }
    // Only attaching a copy is supported; a link to the file would break
    // when the program deletes its temporary file.
    QVERIFY_THROWS_EXCEPTION(MapiError, mail.AddAttachment(source, 4, 1, QStringLiteral("x")));
    // Both refused calls, the missing file and attachment type 4, must leave the list as it was.
    QVERIFY(mail.attachments.isEmpty());
    // Without a display name the attachment takes the file's own name, here "a.txt", without its
    // folder.
    mail.AddAttachment(source, 1, 1, QString());
    QCOMPARE(mail.attachments.size(), 1);
    QCOMPARE(mail.attachments[0].displayName, QStringLiteral("a.txt"));
    QCOMPARE(mail.attachments[0].bytes, QByteArray("abc"));
}

// These tests show real widgets, which need the QApplication that this macro creates; the guiless
// variant would not do.
QTEST_MAIN(TestOutlook)
#include "tst_outlook.moc"
