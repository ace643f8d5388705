// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties on a real store: the question, the
// folder turning into a folder without agents in both trees, the binding
// removed elsewhere, only the matching companion message deleted, the
// store file sound after every deletion, and the folder properties of a
// folder or of an agent's folder through the mail client's command.
#include "agents/agentdeletion.h"
#include "browse/keyedtree.h"
#include "ui/nodekinds.h"
#include "modaldriver.h"
#include "platform/faults.h"
#include "platform/outlook/folderpropertiesdialog.h"
#include "platform/outlook/folderwindow.h"
#include "scriptharness.h"
#include "shell/frmmain.h"
#include "tools/quillon-store/storetool.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace quillon;

namespace {

const QString kDailyName = QStringLiteral("Sales: Daily");
const QString kBindingGone = QStringLiteral(
    "Can't delete this agent.\rThe binding for this agent could not be found!");

// The store file's own check, as `quillon-store check` runs it.
QString storeCheck(const QString &path)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = storetool::run({QStringLiteral("quillon-store"), QStringLiteral("check"), path},
                                    outStream, errStream);
    return code == storetool::kExitOk ? QString() : err + out;
}

// What a session of its own finds in a folder: the subjects of its hidden
// messages (binding and companion messages alike) and its bindings' IDs.
struct FolderContents
{
    QStringList hidden;
    QStringList bindings;
    bool operator==(const FolderContents &) const = default;
};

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
    for (int i = 1; i <= bindings.Count(); ++i)
        contents.bindings << bindings.Item(qint16(i)).EntryID();
    contents.hidden.sort();
    contents.bindings.sort();
    return contents;
}

StoreBuilder::BindingDef agentDef(const QString &name, const QString &log = {})
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.script = StoreFixture::script(QStringLiteral("Sub X\nEnd Sub"));
    def.log = log;
    return def;
}

QString labelText(QWidget *window, const char *name)
{
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

} // namespace

class TestAgentDeletion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Faults::clearAll();
        ModalDriver::clear();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void onlyAgentTurnsFolderIntoFolderWithoutAgents_data();
    void onlyAgentTurnsFolderIntoFolderWithoutAgents();
    void noDeletesNothing();
    void bindingRemovedElsewhereKeepsTheNode();
    void onlyTheMatchingCompanionIsDeleted();
    void deletionGoesOnWhenRemoveBindingFails();
    void folderNodeIsNoAgent();
    void folderPropertiesOfFolderOrAgentsFolder_data();
    void folderPropertiesOfFolderOrAgentsFolder();
    void folderPropertiesWithoutIdsDoesNothing();
};

void TestAgentDeletion::onlyAgentTurnsFolderIntoFolderWithoutAgents_data()
{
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
    KeyedTree *tree = h.window().tree();
    KeyedTree *picker = h.window().pickerTree();
    QCOMPARE(tree->image(h.salesId()), node::FolderWithAgents);
    QCOMPARE(picker->image(h.salesId()), node::FolderWithAgents);
    const int nodesBefore = tree->count();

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

    FolderContents expected;
    if (secondAgent) {
        expected.hidden = QStringList{kBindingClass + QStringLiteral(":Sales: Daily"),
                                      kCompanionClass + QStringLiteral(":Sales: Daily")};
        expected.bindings = QStringList{daily};
    }
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), expected);
    QCOMPARE(storeCheck(h.store().storePath()), QString());
    QVERIFY(h.prompts().verifyAllConsumed());
}

void TestAgentDeletion::noDeletesNothing()
{
    ScriptHarness h;
    h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("ran")));
    START_HARNESS(h);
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
    const FolderContents before = contentsOf(h.salesId(), h.storeId());

    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    QCOMPARE(h.prompts().messageTexts().value(1), kBindingGone);
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QVERIFY(h.window().tree()->contains(h.agentId()));
    QCOMPARE(h.window().tree()->image(h.salesId()), node::FolderWithAgents);
    QVERIFY(!h.globals().gDeletingAgent);
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), before);
}

// Another agent's companion and a stray message of the companion class stay.
void TestAgentDeletion::onlyTheMatchingCompanionIsDeleted()
{
    ScriptHarness h;
    const QString logged = h.store().agent(h.salesId(), agentDef(QStringLiteral("Logged"),
                                                                 QStringLiteral("first run")));
    h.store().agent(h.salesId(), agentDef(kDailyName, QStringLiteral("daily run")));
    h.store().message(h.salesId(), QStringLiteral("Stray"), kCompanionClass, true);
    h.store().message(h.salesId(), QStringLiteral("Form"), QStringLiteral("IPM.Microsoft.FolderDesign"), true);
    START_HARNESS(h);

    h.select(logged);
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    const FolderContents after = contentsOf(h.salesId(), h.storeId());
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
    QCOMPARE(contentsOf(h.salesId(), h.storeId()).hidden.size(), 4);
    QCOMPARE(h.window().tree()->image(h.salesId()), node::FolderWithAgents);
    QCOMPARE(storeCheck(h.store().storePath()), QString());
}

// A failing step is passed over: the messages still go, the node still goes.
void TestAgentDeletion::deletionGoesOnWhenRemoveBindingFails()
{
    ScriptHarness h;
    START_HARNESS(h);
    Faults::set(QStringLiteral("Bindings.RemoveBinding"),
                MapiError(err::CallFailed, QStringLiteral("test"), QStringLiteral("refused")));
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.window().menuItem(QStringLiteral("mnuFileDelete"))->trigger();

    QCOMPARE(h.prompts().messageTexts().size(), 1);
    QVERIFY(!h.window().tree()->contains(h.agentId()));
    QCOMPARE(contentsOf(h.salesId(), h.storeId()), FolderContents{});
    QCOMPARE(storeCheck(h.store().storePath()), QString());
}

void TestAgentDeletion::folderNodeIsNoAgent()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.select(h.salesId());
    const FolderContents before = contentsOf(h.salesId(), h.storeId());
    AgentDeletion(h.window(), h.globals()).mnuFileDelete_Click();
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
    h.logOnMailClient();
    h.select(onAgent ? h.agentId() : h.salesId());

    QStringList shown;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        shown << w->objectName() << labelText(w, "lblName") << labelText(w, "lblPath");
        ModalDriver::accept(w);
    });
    // Once per click of the toolbar button.
    h.window().toolButton(QStringLiteral("Properties"))->click();
    QVERIFY(step->ran);
    QCOMPARE(shown, QStringList({kFolderPropertiesName, QStringLiteral("Sales"),
                                 QStringLiteral("\\Public Folders\\All Public Folders\\Sales")}));
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(ModalDriver::pending(), 0);
}

void TestAgentDeletion::folderPropertiesWithoutIdsDoesNothing()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.logOnMailClient();
    h.window().selection().strEntryID.clear();
    h.window().selection().strStoreID.clear();
    AgentDeletion(h.window(), h.globals()).mnuFolderProperties_Click();
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible() || w->objectName() != kFolderWindowName, "a folder window opened");
}

QTEST_MAIN(TestAgentDeletion)
#include "tst_agentdeletion.moc"
