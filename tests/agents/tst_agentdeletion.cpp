// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties on a real store (a file, and a server
// in the _server run): the question, the folder turning into a folder
// without agents in both trees, the binding removed elsewhere, only the
// matching companion message deleted, the store sound after every
// deletion, a deletion that fails (refused, rights withdrawn, disk full,
// read-only, server stopped) reported and undone whole, the folder
// selected as a click selects it once its agent is gone, and the folder
// properties of a folder or of an agent's folder through the mail client's
// command.
#include "agents/agentdeletion.h"
#include "browse/keyedtree.h"
#include "ui/nodekinds.h"
#include "modaldriver.h"
#include "platform/faults.h"
#include "platform/outlook/folderpropertiesdialog.h"
#include "platform/outlook/folderwindow.h"
#include "scriptharness.h"
#include "shell/frmmain.h"
#include "storelistings.h"
#include "faultyvfs.h"
#include "privatecluster.h"
#include "testbackend.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sqlite3.h>

using namespace quillon;

namespace {

// The name holds a colon itself, and contentsOf() puts one between class and subject, so an entry
// of this agent ends in ":Sales: Daily". The expected lists below spell that ending out, so a new
// name has to be changed there too.
const QString kDailyName = QStringLiteral("Sales: Daily");
// Compared word for word, the carriage return between the two sentences included. Two tests expect
// it: one where just the binding is gone, one where the whole agent is.
const QString kBindingGone = QStringLiteral(
    "Can't delete this agent.\rThe binding for this agent could not be found!");

// What a session of its own finds in a folder: the subjects of its hidden
// messages (binding and companion messages alike) and its bindings' IDs.
struct FolderContents
{
    // Each entry is the message class, a colon and the subject, so a binding message and a
    // companion message of the same agent stay apart.
    QStringList hidden;
    QStringList bindings;
    // Member by member, and QStringList compares in order; contentsOf() sorts both lists, so equal
    // contents compare equal.
    bool operator==(const FolderContents &) const = default;
};

// Logs on anew for each call, so the result comes from the store and not from objects the window's
// session still holds. The logon has to come before AttachSession(), and the caller passes the
// store's ID along with the folder's.
FolderContents contentsOf(const QString &folderId, const QString &storeId)
{
    Session session;
    session.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(session);
    const Folder folder = session.GetFolder(folderId, storeId);
    FolderContents contents;
    for (const Message &message : folder.HiddenMessages())
        contents.hidden << message.Type() + QLatin1Char(':') + message.Subject();
    const Bindings bindings = events->OpenBoundFolder(folder, true).bindings();
    // Bindings are numbered from 1 up to and including Count(), and Item() is given a 16-bit
    // number.
    for (int i = 1; i <= bindings.Count(); ++i)
        contents.bindings << bindings.Item(qint16(i)).EntryID();
    // The order in which the store hands out messages and bindings is no part of what the tests
    // check. Expected lists must therefore be written in sorted order.
    contents.hidden.sort();
    contents.bindings.sort();
    return contents;
}

// A non-empty `log` also gives the agent a companion message, as the expected lists below show.
// Leave it out for an agent that should have a binding message alone.
StoreBuilder::BindingDef agentDef(const QString &name, const QString &log = {})
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.script = StoreFixture::script(QStringLiteral("Sub X\nEnd Sub"));
    def.log = log;
    return def;
}

// The agent's script written once more by a session of its own, so that
// the store keeps the replaced one as a version the deletion must take
// along (or keep).
void keepAVersion(const QString &agentId)
{
    Session session;
    session.Logon();
    // An agent's ID is the entry ID of its binding message, so it opens that message directly. The
    // new script differs from the one agentDef() writes ("Sub Y" for "Sub X"), which makes this a
    // real replacement.
    Message message = session.GetMessage(agentId);
    message.fields().Item(PR_EVENT_SCRIPT).SetValue(StoreFixture::script(QStringLiteral("Sub Y\nEnd Sub")));
    message.Update();
}

// How a deletion is refused.
enum class Refusal { Binding, BindingMessage, CompanionAfterTheRest, RightsWithdrawn, DiskFull, ReadOnlyStore };

// A missing label yields a marker text instead of a null pointer, so the comparison in the test
// fails and names the label that was not found.
QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

} // namespace

// Lets Refusal be a column of a data table, whose values travel through Qt's meta-type system. The
// macro specialises a Qt template, so it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Refusal)

class TestAgentDeletion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Unarmed it only counts; installed before any store opens, so
        // that every connection goes through it.
        if (!testOnServer())
            FaultyVfs::install();
    }
    // Runs after each test row, also when a failed check made the test return early. Faults and
    // modal steps are shared by the whole process, so whatever a row left armed would otherwise
    // strike the next one.
    void cleanup()
    {
        Faults::clearAll();
        if (!testOnServer())
            FaultyVfs::disarm();
        ModalDriver::clear();
        // A dialog still open here would block the next test's clicks, so it fails the row that
        // left it behind.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void onlyAgentTurnsFolderIntoFolderWithoutAgents_data();
    void onlyAgentTurnsFolderIntoFolderWithoutAgents();
    void noDeletesNothing();
    void bindingRemovedElsewhereKeepsTheNode();
    void agentDeletedElsewhereIsNotFound();
    void onlyTheMatchingCompanionIsDeleted();
    void failedDeletionKeepsTheAgentWhole_data();
    void failedDeletionKeepsTheAgentWhole();
    void serverStoppedMidSession();
    void deletionSelectsTheFolderAsAClickWould_data();
    void deletionSelectsTheFolderAsAClickWould();
    void folderNodeIsNoAgent();
    void folderPropertiesOfFolderOrAgentsFolder_data();
    void folderPropertiesOfFolderOrAgentsFolder();
    void folderPropertiesWithoutIdsDoesNothing();
};

void TestAgentDeletion::onlyAgentTurnsFolderIntoFolderWithoutAgents_data()
{
    // The harness store already has one agent, "Auto Reply", in the Sales folder. `secondAgent`
    // adds another, which decides whether the folder is empty of agents after the deletion.
    QTest::addColumn<bool>("secondAgent");
    QTest::addColumn<int>("kindAfter");
    QTest::newRow("only agent: folder without agents") << false << node::FolderNoAgents;
    QTest::newRow("one of two: folder keeps its agents") << true << node::FolderWithAgents;
}

// Run from the toolbar button, so that one click asks once and deletes once.
void TestAgentDeletion::onlyAgentTurnsFolderIntoFolderWithoutAgents()
{
    QFETCH(bool, secondAgent);
    QFETCH(int, kindAfter);
    ScriptHarness h;
    QString daily;
    if (secondAgent)
        daily = h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("ran")));
    START_HARNESS(h);
    // The main tree and the folder picker show the same folder, and both must change its image.
    // They are checked before the click too, so that the later check proves a change.
    KeyedTree *tree = h.window().tree();
    KeyedTree *picker = h.window().pickerTree();
    QCOMPARE(tree->image(h.salesId()), node::FolderWithAgents);
    QCOMPARE(picker->image(h.salesId()), node::FolderWithAgents);
    const int nodesBefore = tree->count();

    // The question is asked and answered inside click(), so the answer has to be queued first.
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.window().toolButton(QStringLiteral("Delete"))->click();

    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Are you sure you want to delete 'Auto Reply'?")});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Question);
    QCOMPARE(h.prompts().last().buttons, PromptButtons::YesNo);
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::Yes);
    QVERIFY(!tree->contains(h.agentId()));
    QCOMPARE(tree->count(), nodesBefore - 1); // removed, not rebuilt
    QCOMPARE(tree->image(h.salesId()), kindAfter);
    QCOMPARE(picker->image(h.salesId()), kindAfter);

    // With one agent both lists stay empty: its binding and its binding message must be gone. With
    // two, the second agent's binding, binding message and companion must be what is left.
    FolderContents expected;
    if (secondAgent) {
        expected.hidden = QStringList{kBindingClass + QStringLiteral(":Sales: Daily"),
                                      kCompanionClass + QStringLiteral(":Sales: Daily")};
        expected.bindings = QStringList{daily};
    }
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), expected);
    QCOMPARE(storeCheck(h.store().storePath()), QString());
    // Fails if a queued answer was not used, that is, if the command asked fewer questions than
    // expected.
    QVERIFY(h.prompts().verifyAllConsumed());
}

void TestAgentDeletion::noDeletesNothing()
{
    ScriptHarness h;
    h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("ran")));
    START_HARNESS(h);
    // Taken once the window is up, so that a difference found at the end can only come from the
    // command.
    const FolderContents before = contentsOf(h.salesId(), h.storeId());
    const int nodesBefore = h.window().tree()->count();

    h.prompts().expectMessage(PromptAnswer::No);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    QCOMPARE(h.prompts().messageTexts().size(), 1);
    QVERIFY(h.window().tree()->contains(h.agentId()));
    QCOMPARE(h.window().tree()->count(), nodesBefore);
    QCOMPARE(h.window().tree()->selectedKey(), h.agentId());
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), before);
}

void TestAgentDeletion::bindingRemovedElsewhereKeepsTheNode()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.removeBindingElsewhere(h.agentId());
    // Taken after the binding was removed, so the comparison at the end shows that the refused
    // deletion leaves the rest of the agent alone.
    const FolderContents before = contentsOf(h.salesId(), h.storeId());

    // Two boxes follow each other within one trigger(): the question, answered Yes, then the
    // error, answered Ok.
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    // value(1) is the second box. If there was none it gives an empty string, so the check fails
    // instead of reading past the end of the list.
    QCOMPARE(h.prompts().messageTexts().value(1), kBindingGone);
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QVERIFY(h.window().tree()->contains(h.agentId()));
    QCOMPARE(h.window().tree()->image(h.salesId()), node::FolderWithAgents);
    // The flag must be down again after a deletion that failed, not just after one that succeeded.
    QVERIFY(!h.globals().gDeletingAgent);
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), before);
}

// Another administrator deleted the whole agent meanwhile: there is
// nothing to delete, and the node stays until the tree is refreshed.
void TestAgentDeletion::agentDeletedElsewhereIsNotFound()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.deleteAgentElsewhere(h.agentId());
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();
    // The same text as when only the binding is gone: the user is not told the two cases apart.
    QCOMPARE(h.prompts().messageTexts().value(1), kBindingGone);
    QVERIFY(h.window().tree()->contains(h.agentId()));
    // An override cursor still set would mean that the way out through the error did not restore
    // the pointer.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(storeCheck(h.store().storePath()), QString());
}

// Another agent's companion and a stray message of the companion class stay.
void TestAgentDeletion::onlyTheMatchingCompanionIsDeleted()
{
    ScriptHarness h;
    const QString logged = h.store().agent(h.salesId(), agentDef(QStringLiteral("Logged"),
                                                                 QStringLiteral("first run")));
    h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("daily run")));
    // Has the companion class but belongs to no agent here, so a deletion that went by the class
    // alone would take it too. The next message is hidden as well but of an unrelated class.
    h.store().message(h.salesId(), QStringLiteral("Stray"), kCompanionClass, true);
    h.store().message(h.salesId(), QStringLiteral("Form"), QStringLiteral("IPM.Microsoft.FolderDesign"), true);
    START_HARNESS(h);

    h.select(logged);
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    const FolderContents after = contentsOf(h.salesId(), h.storeId());
    // Seven hidden messages were there before: three binding messages, two companions, the stray
    // and the form. Deleting "Logged" takes its binding message and its companion, which leaves
    // these five.
    QCOMPARE(after.hidden, QStringList({kBindingClass + QStringLiteral(":Auto Reply"),
                                        kBindingClass + QStringLiteral(":Sales: Daily"),
                                        kCompanionClass + QStringLiteral(":Sales: Daily"),
                                        kCompanionClass + QStringLiteral(":Stray"),
                                        QStringLiteral("IPM.Microsoft.FolderDesign:Form")}));
    QCOMPARE(after.bindings.size(), 2);
    QVERIFY(!h.window().tree()->contains(logged));
    QCOMPARE(storeCheck(h.store().storePath()), QString());

    // The agent without a companion goes all the same.
    h.select(h.agentId());
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();
    // "Auto Reply" has no log and so no companion; only its binding message goes, five becoming
    // four. "Sales: Daily" remains, which is why the folder still shows as one with agents.
    QCOMPARE(contentsOf(h.salesId(), h.storeId()).hidden.size(), 4);
    QCOMPARE(h.window().tree()->image(h.salesId()), node::FolderWithAgents);
    QCOMPARE(storeCheck(h.store().storePath()), QString());
}

void TestAgentDeletion::failedDeletionKeepsTheAgentWhole_data()
{
    // `number` is the error number the report must show, and `reason` a piece of text it must
    // contain somewhere after it.
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<qint32>("number");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the binding refused") << Refusal::Binding << err::CallFailed << "refused";
    QTest::newRow("the binding message refused")
        << Refusal::BindingMessage << err::CallFailed << "refused";
    // The binding and its message are gone inside the transaction when the
    // last step fails: both come back with it.
    QTest::newRow("the companion refused after the rest went")
        << Refusal::CompanionAfterTheRest << err::CallFailed << "refused";
    QTest::newRow("rights withdrawn meanwhile")
        << Refusal::RightsWithdrawn << err::PermissionDenied << "all six access rights";
    // The disk-full row works through the SQLite file layer that initTestCase() installs for file
    // stores only, so a server run leaves these two rows out.
    if (!testOnServer()) {
        QTest::newRow("disk full") << Refusal::DiskFull << err::DiskError << "full";
        QTest::newRow("store open read-only") << Refusal::ReadOnlyStore << err::DiskError << "read-only";
    }
}

// A deletion the store refuses is reported with its reason, and nothing of
// the agent goes: binding, binding message, companion and kept versions
// stay, and so do its node and the selection.
void TestAgentDeletion::failedDeletionKeepsTheAgentWhole()
{
    QFETCH(Refusal, refusal);
    QFETCH(qint32, number);
    QFETCH(QString, reason);
    ScriptHarness h;
    const QString logged = h.store().agent(h.salesId(), agentDef(QStringLiteral("Logged"),
                                                                 QStringLiteral("first run")));
    // Set before START_HARNESS, because the store has to be read-only from the moment the window
    // opens it. The notice about that is an extra box, and its answer goes first in the queue.
    if (refusal == Refusal::ReadOnlyStore) {
        Faults::set(QStringLiteral("Store.FolderNotWritable"),
                    MapiError(err::DiskError, QStringLiteral("Test"), QStringLiteral("read-only")));
        h.prompts().expectMessage(PromptAnswer::Ok); // the store is read-only, once
    }
    START_HARNESS(h);
    // Writing a version needs a writable store, and the fault set above applies to the whole
    // process, the session in keepAVersion() included.
    if (refusal != Refusal::ReadOnlyStore)
        keepAVersion(logged);
    h.select(logged);
    const QString script = h.pane().toPlainText();
    QVERIFY(script.contains(QStringLiteral("Sub")));
    const QString path = h.store().storePath();
    // Done with the window already open, so the program has loaded the agent under its old rights
    // and meets the refusal only when it deletes.
    if (refusal == Refusal::RightsWithdrawn) {
        h.store().builder().setAccess(h.salesId(), StoreFixture::kDefaultUser, 0);
        h.store().commit();
    }
    // Taken after the last preparation, so the kept version and the changed rights are part of it,
    // and before the faults below are armed. The deletion alone stands between this dump and the
    // one at the end.
    const QString before = storeDump(path);
    QVERIFY(before.contains(QStringLiteral("Logged")));

    const MapiError refused(err::CallFailed, QStringLiteral("Test"), QStringLiteral("refused"));
    switch (refusal) {
    case Refusal::Binding:
        Faults::set(QStringLiteral("Bindings.RemoveBinding"), refused);
        break;
    case Refusal::BindingMessage:
        Faults::set(QStringLiteral("Message.Delete"), refused);
        break;
    case Refusal::CompanionAfterTheRest:
        // The same fault point as the case above. The added arguments let the first
        // Message.Delete, that of the binding message, pass and refuse the next one, that of the
        // companion.
        Faults::set(QStringLiteral("Message.Delete"), refused, -1, 1);
        break;
    case Refusal::DiskFull:
        // Armed only now, so that the writes of the set-up went through. The fault is tied to the
        // store's own file by its bare file name, and SQLite gets SQLITE_FULL as the result.
        FaultyVfs::arm(FaultyVfs::Write, 1, SQLITE_FULL, true, QFileInfo(path).fileName());
        break;
    // Both conditions were set up before the dump was taken, so nothing is left to arm.
    case Refusal::RightsWithdrawn:
    case Refusal::ReadOnlyStore:
        break;
    }
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();
    // Without this the row could pass with some other error, never having reached the simulated
    // full disk.
    if (refusal == Refusal::DiskFull)
        QVERIFY(FaultyVfs::fired());
    // The dump and the check below open the store again and must read it without any fault in the
    // way.
    Faults::clearAll();
    FaultyVfs::disarm();

    const QStringList texts = h.prompts().messageTexts();
    // The read-only row shows its notice at the start, then the question and the report, which
    // makes three; the other rows show the last two.
    QCOMPARE(texts.size(), refusal == Refusal::ReadOnlyStore ? 3 : 2);
    const QString report = texts.last();
    const QString start = QStringLiteral("Can't delete this agent.\rNothing was deleted.\rError#: %1\r")
                              .arg(number);
    QVERIFY2(report.startsWith(start), qPrintable(report));
    QVERIFY2(report.contains(reason), qPrintable(report));
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QVERIFY(h.window().tree()->contains(logged));
    // The failed deletion must not move the selection or reload the pane: the same agent stays
    // selected, with the script text read before the command.
    QCOMPARE(h.window().tree()->selectedKey(), logged);
    QCOMPARE(h.window().tree()->image(h.salesId()), node::FolderWithAgents);
    QCOMPARE(h.pane().toPlainText(), script);
    QCOMPARE(h.window().statusText(), QStringLiteral("Ready"));
    QVERIFY(!QApplication::overrideCursor());
    // Comparing whole dumps also covers what the tree cannot show, such as the replaced script
    // version and the companion's text.
    QCOMPARE(storeDump(path), before);
    QCOMPARE(storeCheck(path), QString());
}

// The server goes away while the program is logged on: the deletion says
// why it failed and keeps the node; once the server is back, the agent is
// there whole.
void TestAgentDeletion::serverStoppedMidSession()
{
    if (!testOnServer())
        QSKIP("The server run stops a server of its own for this.");
    // Started before the harness is built, so that the harness can put its store on it, and
    // destroyed after it, since locals go in reverse order.
    PrivateCluster cluster;
    QVERIFY2(cluster.start(), qPrintable(cluster.why()));
    ScriptHarness h;
    h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("ran")));
    // Declared after the harness, so it runs before the harness is taken down. If a check fails
    // while the server is halted, the harness still finds a running server to clean up on.
    const auto resumeAtEnd = qScopeGuard([&cluster] {
        if (cluster.halted())
            cluster.resume();
    });
    START_HARNESS(h);
    const QString path = h.store().storePath();
    keepAVersion(h.agentId());
    // Reads from the server, so it has to come before the halt; the second dump likewise waits for
    // resume().
    const QString before = storeDump(path);
    const QString script = h.pane().toPlainText();
    QVERIFY2(cluster.halt(), qPrintable(cluster.why()));

    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    const QString report = h.prompts().messageTexts().value(1);
    // The error number is left open here. The report must only name the store server and say that
    // nothing was deleted.
    QVERIFY2(report.startsWith(QStringLiteral("Can't delete this agent.\rNothing was deleted.\rError#: ")),
             qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("store server")), qPrintable(report));
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QVERIFY(h.window().tree()->contains(h.agentId()));
    QCOMPARE(h.window().tree()->selectedKey(), h.agentId());
    QCOMPARE(h.pane().toPlainText(), script);
    QVERIFY(!QApplication::overrideCursor());

    // After this the scope guard finds the server no longer halted and does nothing.
    QVERIFY2(cluster.resume(), qPrintable(cluster.why()));
    QCOMPARE(storeDump(path), before);
    QCOMPARE(storeCheck(path), QString());
}

void TestAgentDeletion::deletionSelectsTheFolderAsAClickWould_data()
{
    // `help` is the text the pane shows for the folder after the deletion; it depends on whether
    // an agent is left below it.
    QTest::addColumn<bool>("secondAgent");
    QTest::addColumn<QString>("help");
    QTest::newRow("the only agent") << false << "No agents installed.";
    QTest::newRow("one of two") << true << "Select an agent below this node.";
}

// In the real main window with real clicks: an agent clicked, its script
// edited, deleted from the toolbar. Its folder is then selected as a click
// on it selects it: the folder's text in the pane, read-only and not
// changed, the folder's caption and commands; typing, Ctrl+S and leaving
// the pane find no agent to save into.
void TestAgentDeletion::deletionSelectsTheFolderAsAClickWould()
{
    QFETCH(bool, secondAgent);
    QFETCH(QString, help);
    ScriptHarness h;
    if (secondAgent)
        h.store().agent(h.salesId(), agentDef(kDailyName));
    START_HARNESS(h);
    frmMain &w = h.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    KeyedTree *tree = w.tree();
    // Scrolls the node into view first, as a click needs a visible rectangle. The click goes to
    // the viewport, the widget that receives an item view's mouse events, in the coordinates
    // visualRect() uses.
    const auto click = [tree](const QString &key) {
        tree->ensureNodeVisible(key);
        const QRect rect = tree->visualRect(tree->indexOfKey(key));
        // A key the tree does not hold gives an invalid rectangle. The check leaves only this
        // lambda; the row is marked as failed, but the test goes on.
        QVERIFY2(rect.isValid(), qPrintable(key));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 30, rect.center().y()));
    };
    // START_HARNESS leaves the agent selected already. Clicking the folder first makes the click
    // on the agent a real change of selection.
    click(h.salesId());
    click(h.agentId());
    QCOMPARE(tree->selectedKey(), h.agentId());
    QVERIFY(!h.pane().isReadOnly());
    QTest::mouseClick(h.pane().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(&h.pane(), QStringLiteral("edited "));
    // The unsaved edit is the point of the set-up. The deletion must drop it, so the single answer
    // queued below is for the delete question and none is for saving.
    QVERIFY(w.selection().blnPreviewDirty());

    QToolButton *button = w.toolButton(cmd::tbDelete);
    QVERIFY(button);
    QVERIFY(w.findChild<QToolBar *>()->isAncestorOf(button));
    h.prompts().expectMessage(PromptAnswer::Yes);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Are you sure you want to delete 'Auto Reply'?")});
    QVERIFY(!tree->contains(h.agentId()));

    QCOMPARE(tree->selectedKey(), h.salesId());
    QCOMPARE(w.selection().strEntryID, h.salesId());
    QCOMPARE(h.pane().toPlainText(), help);
    QVERIFY(h.pane().isReadOnly());
    // The edit belonged to the deleted agent. Were the flag still set, leaving the folder could
    // ask to save a script that has no agent.
    QVERIFY(!w.selection().blnPreviewDirty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Sales - Quillon"));
    QCOMPARE(w.menuItem(cmd::mnuFolderProperties)->text(), QStringLiteral("Propert&ies for Sales"));
    // These commands need an agent, so they must be off now; New Script needs only a folder and
    // stays on.
    for (const QString &name : {cmd::mnuFileOpen, cmd::mnuFileSave, cmd::mnuFileSaveAs,
                                cmd::mnuFileDelete, cmd::mnuFileSend, cmd::mnuFileAgentProperties,
                                cmd::mnuFileAgentLog, cmd::mnuEditFind})
        QVERIFY2(!w.menuItem(name)->isEnabled(), qPrintable(name));
    for (const QString &key : {cmd::tbSave, cmd::tbDelete, cmd::tbAgentProperties})
        QVERIFY2(!w.toolButton(key)->isEnabled(), qPrintable(key));
    QVERIFY(w.menuItem(cmd::mnuFileNew)->isEnabled());

    // Nothing left to save into: no box at typing, Ctrl+S or leaving.
    QTest::mouseClick(h.pane().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The pane is read-only and Save is disabled, so neither the key nor Ctrl+S may have an
    // effect; the text is compared again below.
    QTest::keyClicks(&h.pane(), QStringLiteral("x"));
    QTest::keyClick(&h.pane(), Qt::Key_S, Qt::ControlModifier);
    click(h.salesId());
    QTest::mouseClick(h.pane().viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    tree->setFocus();
    QCOMPARE(h.pane().toPlainText(), help);
    // Counts the boxes of the whole test: the delete question is still the only one.
    QCOMPARE(h.prompts().prompts().size(), 1);
    QVERIFY(h.prompts().unexpected().isEmpty());
}

void TestAgentDeletion::folderNodeIsNoAgent()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.select(h.salesId());
    const FolderContents before = contentsOf(h.salesId(), h.storeId());
    // Called directly, because the menu item is disabled while a folder is selected and triggering
    // a disabled action does nothing. This reaches the procedure's own test for an agent.
    AgentDeletion(h.window(), h.globals(), *h.window().browser()).mnuFileDelete_Click();
    QVERIFY(h.prompts().prompts().isEmpty());
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), before);
}

void TestAgentDeletion::folderPropertiesOfFolderOrAgentsFolder_data()
{
    QTest::addColumn<bool>("onAgent");
    QTest::newRow("folder node") << false;
    QTest::newRow("agent node: its folder") << true;
}

void TestAgentDeletion::folderPropertiesOfFolderOrAgentsFolder()
{
    QFETCH(bool, onAgent);
    ScriptHarness h;
    START_HARNESS(h);
    // The properties are opened through the mail client's command, so the client has to be logged
    // on before the click.
    h.logOnMailClient();
    h.select(onAgent ? h.agentId() : h.salesId());

    QStringList shown;
    // Registered before the click, because the dialog runs inside it. The step accepts the dialog,
    // which is what lets click() return, and its captured `shown` lives until the end of the test.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        shown << w->objectName() << labelText(w, "lblName") << labelText(w, "lblPath");
        ModalDriver::accept(w);
    });
    // Once per click of the toolbar button.
    h.window().toolButton(QStringLiteral("Properties"))->click();
    QVERIFY(step->ran);
    // An agent's node must give the same three texts as the folder's: the dialog's name, the
    // folder's name and its full path, not the agent's.
    QCOMPARE(shown, QStringList({kFolderPropertiesName, QStringLiteral("Sales"),
                                 QStringLiteral("\\Public Folders\\All Public Folders\\Sales")}));
    // Lets the event loop run for a moment, so that a second dialog queued by the same click would
    // show up in the checks below.
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(ModalDriver::pending(), 0);
}

void TestAgentDeletion::folderPropertiesWithoutIdsDoesNothing()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.logOnMailClient();
    // Emptied by hand to get a selection without IDs, and the procedure is then called directly,
    // past any menu state.
    h.window().selection().strEntryID.clear();
    h.window().selection().strStoreID.clear();
    AgentDeletion(h.window(), h.globals(), *h.window().browser()).mnuFolderProperties_Click();
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    // The modal check above would miss a folder window that is not modal, so the visible top-level
    // widgets are searched by object name.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w->objectName() != kFolderWindowName, "a folder window opened");
}

QTEST_MAIN(TestAgentDeletion)
#include "tst_agentdeletion.moc"
