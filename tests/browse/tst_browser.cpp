// SPDX-License-Identifier: Apache-2.0
// The tree controller on real store files: what the build puts in both
// trees, what selecting each kind of node does to the preview, the commands
// and the selection state, the script load's changed flag, the refresh and
// navigation commands, the favourite across a restart, and the tree's
// mouse, key, focus and deletion events.
#include "browse/browser.h"
#include "browse/folderpaths.h"
#include "browse/keyedtree.h"
#include "browse/keyedtreemodel.h"
#include "browse/nodeselection.h"
#include "platform/faults.h"
#include "platform/os/registry.h"
#include "shell/settings.h"
#include "tests/browse/browsetestview.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quillon;

namespace {

// Runs the tree controller against real store files and reads the result back from the window. A
// test calls start to write a store, install it and log a new window on; RefreshFolders then fills
// the main tree and the picker tree, and select or a widget event runs the node selection under
// test. The fixture, window and prompter are members that init and cleanup renew around each run.
// IDs from the store builder double as tree keys, except that a store's node is keyed by its name
// and the root by kRootKey.
const QString kMailbox = QStringLiteral("Mailbox - Test User");
const QString kPublic = QStringLiteral("Public Folders");
// Stands for a handler that is neither the script nor the routing one, so that the build has to
// fall back to the image for other agents.
const QString kOtherHandler = QStringLiteral("{12345678-0000-0000-0000-000000000000}");
// Serves both as the script stored in the agents and as the text expected in the pane. Several
// tests compare the two without shown(), which works only as long as this text holds no CR LF.
const QString kScriptText = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));

// The folders and agents of the store most tests use.
struct Layout
{
    // A store's rootId is the parent to give when adding top folders, while its id is what the
    // tree keeps as the tag of the nodes that come from that store.
    StoreFixture::Store mailbox, pub;
    QString inbox, sales, archive, locked, owned, favorites, favLink, favGrey;
    QString scriptAgent, routingAgent, otherAgent, bareBinding, ownedAgent, favAgent;
};

// The commands the selection switches. "&Find..." and "&Replace..." are
// hidden items, which read as disabled; the selection test shows them so
// their switch can be seen.
const QStringList kMenus = {
    "mnuFileNew", "mnuFileOpen", "mnuFileOpenFolder", "mnuFileSave", "mnuFileSaveAs",
    "mnuFileDelete", "mnuFileSend", "mnuFileAgentProperties", "mnuFileAgentLog",
    "mnuFolderProperties", "mnuFileProcInst", "mnuFileRouteMap", "mnuEditFind", "mnuEditReplace",
};
// The order matters here and in kMenus: the view's query methods answer in the order asked, and
// the expected lists are compared position by position. A new name needs the same place in both.
const QStringList kTools = {"New", "Open", "Save", "Agent Properties", "Log", "Delete",
                            "Send", "DateTime", "Properties"};

// The pane keeps lines, not line-end characters: a text with CR LF comes
// back with the widget's own line breaks.
QString shown(const QString &text)
{
    // The replacement changes a string in place, so it works on a copy: "a\r\nb" comes back as
    // "a\nb" and the argument stays as it was.
    return QString(text).replace("\r\n", "\n");
}

// With a name alone this describes a script-handler agent whose script is a null string. A test
// that needs a script field holding an empty text writes that field itself, as
// emptyScriptGivesAnEmptyEditablePane does.
StoreBuilder::BindingDef agentDef(const QString &name, const QString &handler = kScriptHandlerClassId,
                                    const QString &script = {})
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.handlerClassId = handler;
    def.script = script;
    return def;
}

} // namespace

// Qt Test calls init before and cleanup after each test function, and for each row where a _data
// slot supplies rows, so no run starts with the window, the faults or the favourite of the one
// before. Rows are built before the store exists, so they name nodes by short words such as
// "sales", which the test then maps to the IDs of its own store.
class tst_Browser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutExchangeStoresOnlyTheRootIsBuilt();
    void buildReportsItsProgress();
    void foldersGetTheirImageByRightsAndBindings_data();
    void foldersGetTheirImageByRightsAndBindings();
    void unopenableBoundFolderGreysAFolderWithAgents();
    void agentsGetTheirImageByHandler_data();
    void agentsGetTheirImageByHandler();
    void agentNodesAreInTheMainTreeOnly();
    void buildEndsOnTheFirstStoreAndSortsByText();
    void storesOfOneNameShareTheirNode();

    void selectionSetsPreviewCommandsAndIds_data();
    void selectionSetsPreviewCommandsAndIds();
    void selectingTheRootKeepsTheStoreId();
    void rootHelpMentionsTheHiddenTree();
    void clickingANodeRunsTheSelection();

    void loadingAScriptLeavesThePaneUnchanged();
    void failedLoadKeepsTextAndFlag_data();
    void failedLoadKeepsTextAndFlag();
    void emptyScriptGivesAnEmptyEditablePane();

    void refreshRunsTheSelectionOnceOrTwice_data();
    void refreshRunsTheSelectionOnceOrTwice();
    void gotoNodeOpensACollapsedBranchAndShowsTheTree();
    void gotoNodeWithAnUnknownKeyReselectsTheCurrentNode();

    void favoriteWithoutAValueSaysSo();
    void favoriteThatIsGoneSaysSo();
    void favoriteAgentIsFoundAfterARestart();
    void favoriteOfTheRootIsNoFavorite();
    void setFavoriteWithoutASelectionAsksForOne();
    void openFolderShowsTheFolderInTheMailClient();

    void doubleClickOpensAgentsAndFolders();
    void keyReleaseRunsItsTable_data();
    void keyReleaseRunsItsTable();
    void rightButtonShowsTheFileMenuWithoutExit();
    void treeFocusSwitchesKeyPreview();
    void deletionGuardAllowsAndClearsTheFlag();

private:
    Layout build(StoreFixture &fixture);
    void start(const std::function<void(StoreFixture &)> &fill = {});
    void select(const QString &key);
    QString storeIdOf(const QString &key) const;

    // Members are destroyed in reverse order, so the window goes before the fixture it is logged
    // on to and the installer before the prompter it was given, even if cleanup has not run.
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<BrowseTestView> m_view;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<PrompterInstaller> m_installer;
    Layout m_ids;
};

// Writes the usual folders and agents but does not install the store, so a test can call this from
// its own fill callback and add to the result. The rights are chosen for the image tests: 31 and 0
// must give FolderNoRights, while 127 must give FolderNoAgents even though that folder has an
// agent.
Layout tst_Browser::build(StoreFixture &f)
{
    Layout ids;
    ids.mailbox = f.store(kMailbox);
    ids.pub = f.store(kPublic);
    // The build leaves a store of this service out, so the tests expect only the mailbox and the
    // public store below the root. Its ID is not kept because no test needs it.
    f.store(QStringLiteral("Personal Folders"), QStringLiteral("Personal Folders Service"));

    ids.inbox = f.folder(ids.mailbox.rootId, "Inbox");
    ids.sales = f.folder(ids.mailbox.rootId, "Sales");
    ids.archive = f.folder(ids.sales, "Sales Archive");
    ids.locked = f.folder(ids.mailbox.rootId, "Locked", 31);
    ids.owned = f.folder(ids.mailbox.rootId, "Owned", 127);
    ids.scriptAgent = f.agent(ids.sales, agentDef("Auto Reply", kScriptHandlerClassId, kScriptText));
    ids.routingAgent = f.agent(ids.sales, agentDef("Approval", kRoutingHandlerClassId, kScriptText));
    ids.otherAgent = f.agent(ids.sales, agentDef("Custom", kOtherHandler));
    ids.ownedAgent = f.agent(ids.owned, agentDef("Never Shown"));
    // Written as a plain hidden message of the binding class instead of through agent(), so it has
    // neither a handler nor a script field. The image test and the failed script load both depend
    // on that.
    ids.bareBinding = f.message(ids.inbox, "Bare Binding", kBindingClass, true);

    // Favorites has rights of 0 itself, yet the folders below it must still be listed, since the
    // selection tests pick both of them.
    ids.favorites = f.folder(ids.pub.rootId, "Favorites", 0);
    ids.favLink = f.folder(ids.favorites, "Linked Sales");
    ids.favAgent = f.agent(ids.favLink, agentDef("Linked Agent"));
    ids.favGrey = f.folder(ids.favorites, "Linked HR", 0);
    return ids;
}

// The favourite is kept in the registry, outside the fixture, so it has to be deleted here; a
// leftover value would break the tests that expect none. The prompter must exist before the
// installer that is given it.
void tst_Browser::init()
{
    Faults::clearAll();
    DeleteRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID);
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_installer = std::make_unique<PrompterInstaller>(*m_prompter);
}

// The window goes first because it is still logged on to the fixture's store, and the installer
// goes before its prompter. Qt Test also runs this after a failed check, so a fault set by a test
// that stopped halfway is cleared as well.
void tst_Browser::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    m_installer.reset();
    m_prompter.reset();
    Faults::clearAll();
}

// Drops the old window before the fixture it was using is replaced, then fills the new store,
// installs it and only then logs on. With a callback m_ids is left alone, so a callback that wants
// the usual layout must assign the result of build() itself; otherwise the IDs are those of an
// earlier store or empty. The trees are not built here, so each test calls RefreshFolders when it
// is ready.
void tst_Browser::start(const std::function<void(StoreFixture &)> &fill)
{
    m_view.reset();
    m_fixture = std::make_unique<StoreFixture>();
    if (fill)
        fill(*m_fixture);
    else
        m_ids = build(*m_fixture);
    m_fixture->install();
    m_view = std::make_unique<BrowseTestView>();
    m_view->logOn();
}

// Sets the tree's selection and then calls the controller's click handler directly, so no shown
// window or mouse event is needed. clickingANodeRunsTheSelection covers the way from a real click
// to the same handler.
void tst_Browser::select(const QString &key)
{
    m_view->tree()->select(key);
    m_view->browser().treOutl_NodeClick();
}

// Takes the ID from the node's tag in the main tree, so the caller compares the selection state
// with what the tree itself holds.
QString tst_Browser::storeIdOf(const QString &key) const
{
    return m_view->tree()->tag(key);
}

// --- the build ---------------------------------------------------------------

void tst_Browser::withoutExchangeStoresOnlyTheRootIsBuilt()
{
    // The one store has the service that the build skips, so neither the store nor its Inbox may
    // get a node. That leaves a count of 1 in each tree.
    start([](StoreFixture &f) {
        const auto pst = f.store("Personal Folders", "Personal Folders Service");
        f.folder(pst.rootId, "Inbox");
    });
    m_view->browser().RefreshFolders();

    for (KeyedTree *tree : {m_view->tree(), m_view->pickerTree()}) {
        QCOMPARE(tree->count(), 1);
        QCOMPARE(tree->text(kRootKey), QString("Current User: Test User"));
        QCOMPARE(tree->image(kRootKey), node::Root);
        QCOMPARE(tree->selectedKey(), QString());
    }
    // The view disabled both items in its constructor, so this shows that they become available
    // even when no store is listed.
    QCOMPARE(m_view->enabledMenuItems({"mnuFileExport", "mnuFileInstalledAgents"}),
             QStringList({"mnuFileExport", "mnuFileInstalledAgents"}));
}

void tst_Browser::buildReportsItsProgress()
{
    start();
    m_view->browser().RefreshFolders();
    // The record starts when the window is created, so this also demands that logging on reports
    // nothing before the refresh does.
    QCOMPARE(m_view->statusTexts.first(), QString("Refreshing folder tree, please wait..."));
    QCOMPARE(m_view->statusTexts.last(), QString("Ready"));
    QCOMPARE(m_view->waitCursorOn, m_view->waitCursorOff);
    // Equal counts alone would also pass at zero and zero, so the cursor must have been switched
    // on at least once.
    QVERIFY(m_view->waitCursorOn >= 1);
}

void tst_Browser::foldersGetTheirImageByRightsAndBindings_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("image");
    QTest::newRow("all rights, no binding") << "inbox-without-bindings" << node::FolderNoAgents;
    QTest::newRow("all rights, agents") << "sales" << node::FolderWithAgents;
    QTest::newRow("a binding message without handler") << "inbox" << node::FolderWithAgents;
    QTest::newRow("fewer rights") << "locked" << node::FolderNoRights;
    QTest::newRow("no rights") << "favorites" << node::FolderNoRights;
    // This folder does have an agent. Looking for bindings in it would give FolderWithAgents, so
    // the expected image shows that the build did not look.
    QTest::newRow("more than all six: asked no further") << "owned" << node::FolderNoAgents;
    QTest::newRow("hidden messages, none a binding") << "hidden-no-binding" << node::FolderNoAgents;
}

void tst_Browser::foldersGetTheirImageByRightsAndBindings()
{
    QFETCH(QString, folder);
    QFETCH(int, image);
    QString plainInbox, hiddenOnly;
    start([&](StoreFixture &f) {
        m_ids = build(f);
        // The usual Inbox holds the bare binding and has a row of its own, so the row for a folder
        // without bindings uses this new, empty folder instead.
        plainInbox = f.folder(m_ids.mailbox.rootId, "Drafts");
        hiddenOnly = f.folder(m_ids.mailbox.rootId, "Journal");
        // Neither hidden message is of the binding class, so a build that took hidden messages as
        // such for agents would give this folder the wrong image.
        f.message(hiddenOnly, "Companion", kCompanionClass, true);
        f.message(hiddenOnly, "Form", QStringLiteral("IPM.Microsoft.FolderDesign.FormsDescription"), true);
    });
    m_view->browser().RefreshFolders();
    const QHash<QString, QString> keys{{"inbox-without-bindings", plainInbox}, {"sales", m_ids.sales},
                                       {"inbox", m_ids.inbox}, {"locked", m_ids.locked},
                                       {"favorites", m_ids.favorites}, {"owned", m_ids.owned},
                                       {"hidden-no-binding", hiddenOnly}};
    QCOMPARE(m_view->tree()->image(keys[folder]), image);
    QCOMPARE(m_view->pickerTree()->image(keys[folder]), image);
}

void tst_Browser::unopenableBoundFolderGreysAFolderWithAgents()
{
    start();
    // The fault is set after start, so that logging on is not touched by it and the refresh is
    // what meets it. Sales, which otherwise counts as a folder with agents, must then turn grey
    // and lose its agent nodes but keep its subfolder.
    Faults::set("EventsConfig.OpenBoundFolder",
                MapiError(err::PermissionDenied, "Quillon.Events", "Permission denied"));
    m_view->browser().RefreshFolders();
    QCOMPARE(m_view->tree()->image(m_ids.sales), node::FolderNoRights);
    QCOMPARE(m_view->pickerTree()->image(m_ids.sales), node::FolderNoRights);
    QVERIFY(m_view->tree()->childKeys(m_ids.sales).contains(m_ids.archive));
    QVERIFY(!m_view->tree()->contains(m_ids.scriptAgent)); // no agent nodes below it
    QCOMPARE(m_view->tree()->image(m_ids.owned), node::FolderNoAgents); // never asked
}

void tst_Browser::agentsGetTheirImageByHandler_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<int>("image");
    QTest::newRow("script handler") << "script" << node::ScriptAgent;
    QTest::newRow("routing handler") << "routing" << node::RoutingAgent;
    QTest::newRow("another handler") << "other" << node::OtherAgent;
    // A binding without a handler counts as a script agent. Selecting it therefore tries to load a
    // script, which failedLoadKeepsTextAndFlag uses to make a load fail.
    QTest::newRow("no handler field") << "bare" << node::ScriptAgent;
}

void tst_Browser::agentsGetTheirImageByHandler()
{
    QFETCH(QString, agent);
    QFETCH(int, image);
    start();
    m_view->browser().RefreshFolders();
    const QHash<QString, QString> keys{{"script", m_ids.scriptAgent}, {"routing", m_ids.routingAgent},
                                       {"other", m_ids.otherAgent}, {"bare", m_ids.bareBinding}};
    KeyedTree *tree = m_view->tree();
    QCOMPARE(tree->image(keys[agent]), image);
    QCOMPARE(tree->tag(keys[agent]), m_ids.mailbox.id);
    QVERIFY(!tree->isNodeExpanded(keys[agent]));
}

void tst_Browser::agentNodesAreInTheMainTreeOnly()
{
    start();
    m_view->browser().RefreshFolders();
    KeyedTree *tree = m_view->tree();
    KeyedTree *picker = m_view->pickerTree();
    QCOMPARE(tree->childKeys(m_ids.sales).size(), 4); // three agents and the archive
    QCOMPARE(tree->text(m_ids.scriptAgent), QString("Auto Reply"));
    QCOMPARE(picker->childKeys(m_ids.sales), QStringList({m_ids.archive}));
    // The picker shows no agents, but its folder images still tell that there are some, so the
    // images of both trees must come from the same decision.
    QCOMPARE(picker->image(m_ids.sales), node::FolderWithAgents);
    QVERIFY(!tree->contains(m_ids.ownedAgent)); // below a folder of image 6
    // Everything but the agents is in both trees, with the same texts and tags.
    int agents = 0;
    // keyAt counts from 1, so the last valid index is count() itself.
    for (int i = 1; i <= tree->count(); ++i) {
        const QString key = tree->keyAt(i);
        if (node::isAgent(tree->image(key))) {
            ++agents;
            QVERIFY(!picker->contains(key));
            continue;
        }
        QCOMPARE(picker->text(key), tree->text(key));
        QCOMPARE(picker->tag(key), tree->tag(key));
        QCOMPARE(picker->parentKey(key), tree->parentKey(key));
    }
    // The five are Auto Reply, Approval and Custom below Sales, Bare Binding below Inbox and
    // Linked Agent below Linked Sales. A change to build() that adds or removes a listed agent has
    // to change this number.
    QCOMPARE(agents, 5); // the one below a folder of image 6 is not listed
    QCOMPARE(picker->count(), tree->count() - agents);
}

void tst_Browser::buildEndsOnTheFirstStoreAndSortsByText()
{
    start();
    m_view->browser().RefreshFolders();
    for (KeyedTree *tree : {m_view->tree(), m_view->pickerTree()}) {
        QCOMPARE(tree->childKeys(kRootKey), QStringList({kMailbox, kPublic}));
        QCOMPARE(tree->selectedKey(), kMailbox);
        QCOMPARE(tree->tag(kMailbox), m_ids.mailbox.id);
        QVERIFY(tree->isNodeExpanded(kRootKey));
        // The mailbox stays collapsed while Sales inside it is expanded, so the archive exists in
        // the tree but is not shown. gotoNodeOpensACollapsedBranchAndShowsTheTree starts from this
        // state.
        QVERIFY(!tree->isNodeExpanded(kMailbox));
        QVERIFY(tree->isNodeExpanded(m_ids.sales));
        QCOMPARE(tree->fullPath(m_ids.archive),
                 QString("Current User: Test User\\Mailbox - Test User\\Sales\\Sales Archive"));
    }
    // By text the order is Approval, Auto Reply, Custom, Sales Archive. build() creates the
    // archive first and Auto Reply before Approval, so the order of creation would fail here.
    QCOMPARE(m_view->tree()->childKeys(m_ids.sales),
             QStringList({m_ids.routingAgent, m_ids.scriptAgent, m_ids.otherAgent, m_ids.archive}));
    // The build ends with the node selection of the store it selected.
    QCOMPARE(m_view->selection().strEntryID, kMailbox);
    QCOMPARE(m_view->preview()->toPlainText(), kHelpStore);
}

// A store's node is keyed by its name, so the second store cannot have a node of its own and its
// folders land below the first one's. The shared node keeps the first store's ID as its tag, and
// only the tag of each folder still tells which store it belongs to, which the selection needs for
// strStoreID.
void tst_Browser::storesOfOneNameShareTheirNode()
{
    StoreFixture::Store first, second;
    QString a, b;
    start([&](StoreFixture &f) {
        first = f.store("Public Folders");
        second = f.store("Public Folders");
        a = f.folder(first.rootId, "From the first");
        b = f.folder(second.rootId, "From the second");
    });
    m_view->browser().RefreshFolders();
    KeyedTree *tree = m_view->tree();
    QCOMPARE(tree->childKeys(kRootKey), QStringList({"Public Folders"}));
    QCOMPARE(tree->tag("Public Folders"), first.id);
    QCOMPARE(tree->childKeys("Public Folders"), QStringList({a, b}));
    QCOMPARE(tree->tag(b), second.id); // its folders keep their own store's ID
}

// --- node selection --------------------------------------------------------

void tst_Browser::selectionSetsPreviewCommandsAndIds_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("tools");

    // The least that any node below the root offers. The store, the folder without rights and the
    // greyed favourite get just these two, and the other folders get mnuFileNew on top.
    const QStringList folderIds{"mnuFileOpenFolder", "mnuFolderProperties"};
    const QStringList agentMenus{"mnuFileOpen", "mnuFileSave", "mnuFileSaveAs", "mnuFileDelete",
                                 "mnuFileSend", "mnuFileAgentProperties", "mnuFileAgentLog",
                                 "mnuFolderProperties"};
    const QStringList agentTools{"Open", "Save", "Agent Properties", "Log", "Delete", "Send",
                                 "DateTime", "Properties"};

    QTest::newRow("root") << "root" << kHelpRoot << false << QStringList() << QStringList();
    QTest::newRow("store") << "mailbox" << QString("Cannot install agents in this folder.") << false
                           << folderIds << QStringList({"Properties"});
    QTest::newRow("folder without agents")
        << "archive" << QString("No agents installed.") << false
        << QStringList({"mnuFileNew", "mnuFileOpenFolder", "mnuFolderProperties"}) << QStringList({"New", "Properties"});
    QTest::newRow("folder with agents")
        << "sales" << QString("Select an agent below this node.") << false
        << QStringList({"mnuFileNew", "mnuFileOpenFolder", "mnuFolderProperties"}) << QStringList({"New", "Properties"});
    QTest::newRow("folder without rights")
        << "locked" << QString("You do not have permissions in this folder.") << false << folderIds
        << QStringList({"Properties"});
    QTest::newRow("Favorites folder with agents")
        << "favLink"
        << QString("Cannot view agents under Favorites.\r\nNavigate to the source folder to view agents.")
        << false << QStringList({"mnuFileNew", "mnuFileOpenFolder", "mnuFolderProperties"})
        << QStringList({"New", "Properties"});
    QTest::newRow("Favorites folder without rights")
        << "favGrey"
        << QString("Cannot view agents under Favorites.\r\nNavigate to the source folder to view agents.")
        << false << folderIds << QStringList({"Properties"});
    // Kept apart from agentMenus so that the routing row can put its two extra items in between,
    // which is where kMenus has them.
    const QStringList search{"mnuEditFind", "mnuEditReplace"};
    QTest::newRow("script agent") << "script" << kScriptText << true << agentMenus + search
                                  << agentTools;
    QTest::newRow("routing agent")
        << "routing" << kScriptText << true
        << agentMenus + QStringList({"mnuFileProcInst", "mnuFileRouteMap"}) + search << agentTools;
}

void tst_Browser::selectionSetsPreviewCommandsAndIds()
{
    QFETCH(QString, node);
    QFETCH(QString, preview);
    QFETCH(bool, editable);
    QFETCH(QStringList, menus);
    QFETCH(QStringList, tools);
    start();
    m_view->browser().RefreshFolders();
    const QHash<QString, QString> keys{
        {"root", kRootKey}, {"mailbox", kMailbox}, {"archive", m_ids.archive},
        {"sales", m_ids.sales}, {"locked", m_ids.locked}, {"favLink", m_ids.favLink},
        {"favGrey", m_ids.favGrey}, {"script", m_ids.scriptAgent}, {"routing", m_ids.routingAgent}};
    const QString key = keys[node];

    m_view->menuItem("mnuEditFind")->setVisible(true);
    m_view->menuItem("mnuEditReplace")->setVisible(true);
    // Every command starts the other way round, so a missed switch shows.
    for (const QString &name : kMenus)
        m_view->menuItem(name)->setEnabled(!menus.contains(name));
    for (const QString &name : kTools)
        m_view->toolButton(name)->setEnabled(!tools.contains(name));
    // The pane starts the wrong way round too: a row that expects an editable pane begins
    // read-only, and the changed flag begins set. The checks below can pass only if the selection
    // itself switched both.
    m_view->preview()->setReadOnly(editable);
    m_view->selection().document.setModified(true);

    select(key);
    const QString text = m_view->tree()->text(key);
    // The Favorites help text has a CR LF in it, so the expected text needs the same line breaks
    // that the pane gives back.
    QCOMPARE(m_view->preview()->toPlainText(), shown(preview));
    QCOMPARE(m_view->preview()->isReadOnly(), !editable);
    QCOMPARE(m_view->selection().blnPreviewDirty(), false);
    QCOMPARE(m_view->enabledMenuItems(kMenus), menus);
    QCOMPARE(m_view->enabledToolButtons(kTools), tools);
    QCOMPARE(m_view->selection().strEntryID, key == kRootKey ? QString() : key);
    // Selecting the root empties strEntryID but leaves strStoreID alone. The refresh has just
    // selected the mailbox, so the mailbox's ID is what remains in the root row.
    QCOMPARE(m_view->selection().strStoreID, key == kRootKey ? m_ids.mailbox.id : storeIdOf(key));
    QCOMPARE(m_view->caption, text + " - Quillon");
    QCOMPARE(m_view->menuItem("mnuFolderProperties")->text(), "Propert&ies for " + text);
    QCOMPARE(m_view->toolButton("Properties")->toolTip(), "Properties for " + text);
}

void tst_Browser::selectingTheRootKeepsTheStoreId()
{
    start();
    m_view->browser().RefreshFolders();
    // Going through a folder of the public store first makes the kept ID differ from the
    // mailbox's. If the root reset the ID to the first store, the root row of the table test would
    // still pass, but this test would not.
    select(m_ids.favLink);
    select(kRootKey);
    QCOMPARE(m_view->selection().strEntryID, QString());
    QCOMPARE(m_view->selection().strStoreID, m_ids.pub.id);
    QCOMPARE(m_view->enabledMenuItems({"mnuFileOpenFolder", "mnuFolderProperties"}), QStringList());
    QVERIFY(!m_view->toolButton("Properties")->isEnabled());
}

void tst_Browser::rootHelpMentionsTheHiddenTree()
{
    start();
    m_view->browser().RefreshFolders();
    // The refresh left the store's help text in the pane, so the text checked below has to come
    // from selecting the root after the tree was switched off.
    m_view->menuItem("mnuViewFolderTree")->setChecked(false);
    select(kRootKey);
    QCOMPARE(m_view->preview()->toPlainText(),
             shown("* on numeric keypad expands all nodes below selection.\r\n"
                     "- collapses selected node.\r\n+ expands selected node.\r\n\r\n"
                     "Select View Folder Tree command to view folders."));
}

void tst_Browser::clickingANodeRunsTheSelection()
{
    start();
    m_view->browser().RefreshFolders();
    KeyedTree *tree = m_view->tree();
    // The build leaves the mailbox collapsed, and a tree view has no rectangle for an item in a
    // collapsed branch. The agent must be brought into view before visualRect is asked where to
    // click.
    tree->ensureNodeVisible(m_ids.scriptAgent);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QSignalSpy selected(&m_view->browser(), &Browser::nodeSelected);
    const QModelIndex agent = tree->indexOfKey(m_ids.scriptAgent);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(agent).center());
    QCOMPARE(selected.count(), 1);
    QCOMPARE(m_view->selection().strEntryID, m_ids.scriptAgent);
    QCOMPARE(m_view->preview()->toPlainText(), kScriptText);
    // Clicking the selected node again runs the selection again.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The wait has outlasted the double-click interval, so Qt delivers a new single click and not
    // the second half of a double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(agent).center());
    QCOMPARE(selected.count(), 2);
}

// --- script load -------------------------------------------------------------

void tst_Browser::loadingAScriptLeavesThePaneUnchanged()
{
    start();
    m_view->browser().RefreshFolders();
    // Set up after the refresh, whose own selection also writes to the pane, so only the changes
    // made by this load are counted.
    QSignalSpy changes(m_view->preview(), &QPlainTextEdit::textChanged);
    select(m_ids.scriptAgent);
    QVERIFY(changes.count() >= 1); // the load did change the text...
    QCOMPARE(m_view->selection().blnPreviewDirty(), false); // ...and is no edit
    QCOMPARE(m_view->statusTexts.mid(m_view->statusTexts.size() - 2),
             QStringList({"Retrieving script, please wait...", "Ready"}));
    // An insertion after the load must set the flag. This shows that edits are being tracked, so
    // the clear flag above is due to the load and not to a missing connection.
    m_view->preview()->insertPlainText("x");
    QVERIFY(m_view->selection().blnPreviewDirty());
}

void tst_Browser::failedLoadKeepsTextAndFlag_data()
{
    QTest::addColumn<bool>("dirtyBefore");
    // Both starting values are needed: a failed load that always cleared the flag would pass with
    // one of them, and one that always set it with the other.
    QTest::newRow("changed before") << true;
    QTest::newRow("unchanged before") << false;
}

void tst_Browser::failedLoadKeepsTextAndFlag()
{
    QFETCH(bool, dirtyBefore);
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.sales); // a help text, read-only
    // Setting the text counts as an edit and marks the document changed, so the flag for the row
    // has to be set after it, not before.
    m_view->preview()->setPlainText("what the pane showed");
    m_view->selection().document.setModified(dirtyBefore);

    select(m_ids.bareBinding); // its binding message has no script field
    QCOMPARE(m_view->preview()->toPlainText(), QString("what the pane showed"));
    QCOMPARE(m_view->selection().blnPreviewDirty(), dirtyBefore);
    // Sales left the pane read-only, so the selection must have made it editable even though no
    // script could be loaded.
    QVERIFY(!m_view->preview()->isReadOnly());
    QCOMPARE(m_view->statusTexts.last(), QString("Ready"));
    QVERIFY(!m_view->browser().GetScript());
}

void tst_Browser::emptyScriptGivesAnEmptyEditablePane()
{
    QString emptyAgent;
    start([&](StoreFixture &f) {
        m_ids = build(f);
        emptyAgent = f.agent(m_ids.inbox, agentDef("Empty"));
        // Gives the agent a script field that exists but is empty, unlike the bare binding, which
        // has no such field. An empty script is a successful load and must clear the pane, whereas
        // a missing one leaves the pane as it was.
        f.builder().setField(emptyAgent, PR_EVENT_SCRIPT, QString());
    });
    m_view->browser().RefreshFolders();
    // Puts a script into the pane first, so that the empty one has something to replace.
    select(m_ids.scriptAgent);
    select(emptyAgent);
    QCOMPARE(m_view->preview()->toPlainText(), QString());
    QVERIFY(!m_view->preview()->isReadOnly());
    QCOMPARE(m_view->selection().blnPreviewDirty(), false);
}

// --- refresh and navigation --------------------------------------------------

void tst_Browser::refreshRunsTheSelectionOnceOrTwice_data()
{
    QTest::addColumn<bool>("previewShown");
    QTest::addColumn<int>("selections");
    QTest::newRow("preview hidden") << false << 1;
    // With the preview shown, the refresh command runs the selection once more after the run that
    // ends the build.
    QTest::newRow("preview shown") << true << 2;
}

void tst_Browser::refreshRunsTheSelectionOnceOrTwice()
{
    QFETCH(bool, previewShown);
    QFETCH(int, selections);
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.scriptAgent);
    m_view->menuItem("mnuViewPreview")->setChecked(previewShown);
    // Created after the setup, so the selections made by the first refresh and by select are not
    // counted.
    QSignalSpy selected(&m_view->browser(), &Browser::nodeSelected);
    m_view->menuItem("mnuViewRefresh")->trigger();
    QCOMPARE(selected.count(), selections);
    // The script agent selected before the refresh is not restored; each run reports the first
    // store.
    for (const QList<QVariant> &run : selected)
        QCOMPARE(run.first().toString(), kMailbox); // the rebuilt tree's selection
}

void tst_Browser::gotoNodeOpensACollapsedBranchAndShowsTheTree()
{
    start();
    m_view->browser().RefreshFolders();
    m_view->show();
    // A widget has the focus only in the active window, so without this wait the hasFocus check
    // below could not pass.
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->menuItem("mnuViewFolderTree")->trigger(); // hide the tree
    QVERIFY(!m_view->tree()->isVisible());
    KeyedTree *tree = m_view->tree();
    QVERIFY(!tree->isNodeShown(m_ids.archive)); // its store is collapsed

    QSignalSpy selected(&m_view->browser(), &Browser::nodeSelected);
    m_view->browser().GotoNode(m_ids.archive);
    QCOMPARE(tree->selectedKey(), m_ids.archive);
    QVERIFY(tree->isNodeShown(m_ids.archive));
    QVERIFY(m_view->menuItem("mnuViewFolderTree")->isChecked());
    QVERIFY(tree->isVisible());
    QVERIFY(tree->hasFocus());
    // The number of runs is left open, but the first one must already report the node asked for.
    QVERIFY(selected.count() >= 1);
    QCOMPARE(selected.first().first().toString(), m_ids.archive);
    QCOMPARE(m_view->selection().strEntryID, m_ids.archive);
}

void tst_Browser::gotoNodeWithAnUnknownKeyReselectsTheCurrentNode()
{
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.sales);
    QSignalSpy selected(&m_view->browser(), &Browser::nodeSelected);
    // No node has this key. The selection stays on Sales and runs again for it, which gives the
    // one signal counted here.
    m_view->browser().GotoNode("0000");
    QCOMPARE(m_view->tree()->selectedKey(), m_ids.sales);
    QCOMPARE(selected.count(), 1);
    // An empty key does nothing at all, so the count stays at 1 where an unknown key would have
    // raised it to 2.
    m_view->browser().GotoNode({});
    QCOMPARE(selected.count(), 1);
}

// --- favourite ---------------------------------------------------------------

void tst_Browser::favoriteWithoutAValueSaysSo()
{
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.sales);
    // The answer must be queued before the click, because the message is raised and answered while
    // the click is being handled.
    m_prompter->expectMessage(PromptAnswer::Ok);
    m_view->toolButton("Favorite")->click();
    QCOMPARE(m_prompter->messageTexts(),
             QStringList({"No favorite folder has been set.\rSelect a folder and press F9\r"
                          "to set a favorite folder."}));
    QCOMPARE(m_prompter->last().icon, PromptIcon::Information);
    QCOMPARE(m_view->tree()->selectedKey(), m_ids.sales);
}

void tst_Browser::favoriteThatIsGoneSaysSo()
{
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.sales);
    // Written straight to the registry, since the favourite command could only store the key of a
    // node that exists. No node has this key, as if the folder had been deleted since.
    SetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID, "DEADBEEF", REG_SZ);
    m_prompter->expectMessage(PromptAnswer::Ok);
    m_view->toolButton("Favorite")->click();
    QCOMPARE(m_prompter->messageTexts(),
             QStringList({"The folder or agent marked as favorite is not available in this session."}));
    QCOMPARE(m_prompter->last().icon, PromptIcon::Information);
    QCOMPARE(m_view->tree()->selectedKey(), m_ids.sales);
}

void tst_Browser::favoriteAgentIsFoundAfterARestart()
{
    start();
    m_view->browser().RefreshFolders();
    select(m_ids.routingAgent);
    m_view->menuItem("mnuViewFavorite")->trigger();
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID).toString(),
             m_ids.routingAgent);

    // A new program on the same store: new session, new window, new tree.
    m_view = std::make_unique<BrowseTestView>();
    // The fixture is kept, so the agent has the same ID in the new session and the value in the
    // registry still names a node.
    m_view->logOn();
    m_view->browser().RefreshFolders();
    m_view->menuItem("mnuViewFolderTree")->trigger(); // with the tree hidden
    m_view->toolButton("Favorite")->click();
    QCOMPARE(m_view->tree()->selectedKey(), m_ids.routingAgent);
    QVERIFY(m_view->tree()->isNodeShown(m_ids.routingAgent));
    QVERIFY(m_view->menuItem("mnuViewFolderTree")->isChecked());
    QCOMPARE(m_view->preview()->toPlainText(), kScriptText);
    QCOMPARE(m_view->selection().strEntryID, m_ids.routingAgent);
    // Both favourite failures raise a message, so an empty list confirms that the agent was found.
    QCOMPARE(m_prompter->prompts().size(), 0);
}

void tst_Browser::favoriteOfTheRootIsNoFavorite()
{
    start();
    m_view->browser().RefreshFolders();
    // Sales is selected first, so that a root selection which failed to clear the entry ID would
    // store Sales as the favourite and be noticed.
    select(m_ids.sales);
    select(kRootKey);
    m_view->menuItem("mnuViewFavorite")->trigger();
    // The value exists but is empty, which is not the same as being absent. The favourite button
    // must treat both alike and say that none has been set.
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID), QVariant(QString()));
    m_prompter->expectMessage(PromptAnswer::Ok);
    m_view->toolButton("Favorite")->click();
    QVERIFY(m_prompter->messageTexts().first().startsWith("No favorite folder has been set."));
}

void tst_Browser::setFavoriteWithoutASelectionAsksForOne()
{
    start([](StoreFixture &f) { f.store("Personal Folders", "Personal Folders Service"); });
    m_view->browser().RefreshFolders(); // the root alone, nothing selected
    m_prompter->expectMessage(PromptAnswer::Ok);
    m_view->menuItem("mnuViewFavorite")->trigger();
    QCOMPARE(m_prompter->messageTexts(), QStringList({"Select a folder to mark as favorite."}));
    QCOMPARE(m_prompter->last().icon, PromptIcon::Information);
    // An invalid variant means that no value was written, not even an empty one; init had deleted
    // any earlier one.
    QVERIFY(!GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID).isValid());
}

void tst_Browser::openFolderShowsTheFolderInTheMailClient()
{
    start();
    OutlookApplication *client = nullptr;
    m_view->browser().RefreshFolders(); // the store node: its key names no folder
    client = m_view->globals().gOutlookApp.get();
    m_view->menuItem("mnuFileOpenFolder")->trigger();
    // ActiveExplorer throws while no folder window is open, so the exception is the proof that the
    // command opened nothing for the store node.
    QVERIFY_THROWS_EXCEPTION(MapiError, client->ActiveExplorer());

    select(m_ids.sales);
    m_view->menuItem("mnuFileOpenFolder")->trigger();
    QCOMPARE(client->ActiveExplorer().CurrentFolder().EntryID(), m_ids.sales);
}

// --- the tree's events -------------------------------------------------------

void tst_Browser::doubleClickOpensAgentsAndFolders()
{
    start();
    QSignalSpy openScript(m_view->menuItem("mnuFileOpen"), &QAction::triggered);
    m_view->browser().RefreshFolders();
    KeyedTree *tree = m_view->tree();

    select(kRootKey);
    // Selecting the root keeps the store ID left by the refresh, so it is cleared by hand to reach
    // the state in which neither ID is set.
    m_view->selection().strStoreID.clear(); // as if the root were the first node chosen
    m_view->browser().treOutl_DblClick();
    QVERIFY_THROWS_EXCEPTION(MapiError, m_view->globals().gOutlookApp->ActiveExplorer());

    select(m_ids.scriptAgent);
    Q_EMIT tree->nodeDoubleClicked(m_ids.scriptAgent);
    QCOMPARE(openScript.count(), 1);

    // The build leaves Sales expanded, so it is collapsed first; otherwise the check after the
    // double click would pass without the controller doing anything.
    tree->setExpanded(m_ids.sales, false);
    select(m_ids.sales);
    Q_EMIT tree->nodeDoubleClicked(m_ids.sales);
    QVERIFY(tree->isNodeExpanded(m_ids.sales));
    QCOMPARE(m_view->globals().gOutlookApp->ActiveExplorer().CurrentFolder().EntryID(), m_ids.sales);
    // Still the one from the agent: a double click on a folder opens it in the mail client and
    // must not trigger the Open command.
    QCOMPARE(openScript.count(), 1);
}

void tst_Browser::keyReleaseRunsItsTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("command"); // menu item expected to run, or "map"/"refresh"/""
    QTest::newRow("F2 on an agent") << int(Qt::Key_F2) << "script" << "mnuFileAgentLog";
    QTest::newRow("F2 on a folder") << int(Qt::Key_F2) << "sales" << "";
    QTest::newRow("F12 on a routing agent") << int(Qt::Key_F12) << "routing" << "mnuFileProcInst";
    QTest::newRow("F12 on a script agent") << int(Qt::Key_F12) << "script" << "";
    QTest::newRow("F11 on a routing agent") << int(Qt::Key_F11) << "routing" << "map";
    QTest::newRow("F11 on a script agent") << int(Qt::Key_F11) << "script" << "";
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "script" << "mnuFileDelete";
    QTest::newRow("F5") << int(Qt::Key_F5) << "script" << "refresh";
}

void tst_Browser::keyReleaseRunsItsTable()
{
    QFETCH(int, key);
    QFETCH(QString, node);
    QFETCH(QString, command);
    start();
    m_view->browser().RefreshFolders();
    const QHash<QString, QString> keys{{"script", m_ids.scriptAgent}, {"routing", m_ids.routingAgent},
                                       {"sales", m_ids.sales}};
    select(keys[node]);

    QStringList ran;
    // The items belong to the window that start has just made, so connections from earlier rows
    // cannot add a name a second time. A key that runs nothing leaves the list empty.
    for (const QString name : {"mnuFileAgentLog", "mnuFileProcInst", "mnuFileDelete", "mnuFileRouteMap"})
        connect(m_view->menuItem(name), &QAction::triggered, this, [&ran, name] { ran.append(name); });
    QStringList mapCall;
    // Takes the place of the map display, so the F11 row can check the arguments without a map
    // being drawn. It must be set before the key is sent.
    m_view->browser().setDisplayMap([&](const QString &id, const QString &store, const QString &caption) {
        ran.append("map");
        mapCall = {id, store, caption};
    });
    QSignalSpy selected(&m_view->browser(), &Browser::nodeSelected);

    // The window is not active, so no menu shortcut takes the key first.
    QTest::keyClick(m_view->tree(), Qt::Key(key));
    // F5 runs none of the four items watched, so it is recognised by its effect: the selection
    // moves from the script agent to the mailbox, where a build ends, with one selection run.
    if (command == "refresh") {
        QCOMPARE(ran, QStringList());
        QCOMPARE(m_view->tree()->selectedKey(), kMailbox);
        QCOMPARE(selected.count(), 1);
        return;
    }
    QCOMPARE(ran, command.isEmpty() ? QStringList() : QStringList({command}));
    // The third argument is the path of the agent's folder without the root's text: "Current User:
    // Test User\Mailbox - Test User\Sales" becomes "\Mailbox - Test User\Sales".
    if (command == "map")
        QCOMPARE(mapCall, QStringList({m_ids.routingAgent, m_ids.mailbox.id, "\\Mailbox - Test User\\Sales"}));
}

void tst_Browser::rightButtonShowsTheFileMenuWithoutExit()
{
    start();
    m_view->browser().RefreshFolders();
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QStringList shownAtTheEnd;
    bool popped = false;
    // The popup menu runs its own event loop inside the mouse click below, so the check has to be
    // scheduled beforehand and fires within that loop. It must close the menu, or the click would
    // not return. If no menu is up, popped stays false and the test fails.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        popped = menu->objectName() == "mnuFile";
        // Each visible action overwrites the list, so the last visible one is left when the loop
        // ends.
        for (QAction *action : menu->actions())
            if (action->isVisible())
                shownAtTheEnd = {action->objectName()};
        menu->close();
    });
    QTest::mouseClick(m_view->tree()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(popped);
    QCOMPARE(shownAtTheEnd, QStringList({"mnuFileSend"})); // neither the last bar nor Exit
    // The popup shows the actions of the real File menu, so Exit and the bar above it may be
    // hidden only while it is up and must be visible again afterwards.
    QVERIFY(m_view->menuItem("mnuFileExit")->isVisible());
    QVERIFY(m_view->menuItem("mnuFileBar7")->isVisible());
    QCOMPARE(m_view->tree()->selectedKey(), kMailbox); // the right button selects nothing
}

void tst_Browser::treeFocusSwitchesKeyPreview()
{
    start();
    m_view->browser().RefreshFolders();
    m_view->show();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_view->tree()->setFocus();
    // Polls instead of checking once, so the test does not depend on the focus event having been
    // handled by the time setFocus returns.
    QTRY_VERIFY(m_view->keyPreview());
    m_view->preview()->setFocus();
    QTRY_VERIFY(!m_view->keyPreview());
}

void tst_Browser::deletionGuardAllowsAndClearsTheFlag()
{
    start();
    m_view->browser().RefreshFolders();
    // The removal must both succeed and reset the flag, so that it does not carry over to a later
    // deletion.
    m_view->globals().gDeletingAgent = true;
    QVERIFY(m_view->tree()->remove(m_ids.scriptAgent));
    QVERIFY(!m_view->tree()->contains(m_ids.scriptAgent));
    QCOMPARE(m_view->globals().gDeletingAgent, false);

    QVERIFY(m_view->tree()->remove(m_ids.otherAgent)); // allowed without the flag too
    // The picker refuses removal even though the same call works on the main tree, so the two
    // trees must not be given the same guard.
    QVERIFY(!m_view->pickerTree()->remove(m_ids.archive)); // the picker's nodes stay
    QVERIFY(m_view->pickerTree()->contains(m_ids.archive));
}

// The tests create widgets and therefore need the full application object that this macro sets up.
QTEST_MAIN(tst_Browser)
#include "tst_browser.moc"
