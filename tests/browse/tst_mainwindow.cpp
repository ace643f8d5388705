// SPDX-License-Identifier: Apache-2.0
// The browsing commands as the real main window wires them: keys pressed in
// the focused tree run their command once (the menu shortcut and the tree's
// key release must not both run it), F9, F3 and the Favorite button, the
// picker window's tree filled by the build, and the right-button File menu.
#include "browse/browser.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "platform/faults.h"
#include "platform/os/registry.h"
#include "shell/frmmain.h"
#include "shell/settings.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"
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

// Each test gets its own store, log-on and main window. init() builds the store,
// openWithTreeFocused() logs on and opens the window, and cleanup() takes it all down and fails
// the test if anything unexpected was left. The tests press real keys and buttons and then read
// the trees, the registry or the prompter.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void pickerIsTheFolderWindowAndGetsTheMirrorTree();
    void keysInTheTreeRunTheirCommandOnce_data();
    void keysInTheTreeRunTheirCommandOnce();
    void favoriteRoundTripThroughTheWindow();
    void openFolderKey();
    void rightButtonPopsUpTheFileMenu();

private:
    frmMain *openWithTreeFocused();
    // Usable only after openWithTreeFocused() has created the window; before that m_window is
    // null.
    Browser &browser() { return *m_window->browser(); }

    // Held by value and so shared by all tests, which is why init() clears it. The three pointers
    // below are made anew each time.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    QString m_sales, m_agent;
};

void tst_MainWindow::init()
{
    Faults::clearAll();
    // The favourite lives in the registry and outlasts the window and even the process, so one
    // saved by an earlier test has to go first.
    DeleteRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID);
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store("Public Folders");
    // The IDs returned here are the keys under which the trees list the folder and the agent.
    m_sales = m_fixture->folder(pub.rootId, "Sales");
    m_fixture->folder(m_sales, "Orders");
    StoreBuilder::BindingDef agent;
    agent.name = "Auto Reply";
    agent.script = StoreFixture::script("Sub Folder_OnMessageCreated\nEnd Sub");
    m_agent = m_fixture->agent(m_sales, agent);
    m_fixture->install();
}

void tst_MainWindow::cleanup()
{
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    // An empty list means a clean end; otherwise the lines become the failure message.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// Returns null on failure, since QVERIFY can't be used in a function that returns a value. Callers
// must check the pointer before using it.
frmMain *tst_MainWindow::openWithTreeFocused()
{
    // The log-on comes before the window, whose Form_Load then runs before it is shown.
    logOnAsStartUpDoes();
    m_window = std::make_unique<frmMain>(globals());
    if (!m_window->Form_Load())
        return nullptr;
    m_window->show();
    return focusTree(*m_window) ? m_window.get() : nullptr;
}

void tst_MainWindow::pickerIsTheFolderWindowAndGetsTheMirrorTree()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    // Goes from the tree up to its top-level window; the cast gives null if that is not a
    // frmFolder.
    auto *picker = qobject_cast<frmFolder *>(w->pickerTree()->window());
    QVERIFY(picker);
    QCOMPARE(picker->objectName(), QString("frmFolder"));
    browser().RefreshFolders();
    QVERIFY(picker->tree()->contains(m_sales));
    QCOMPARE(picker->tree()->image(m_sales), node::FolderWithAgents);
    // The build gives the picker the folders only: the agent shows up in the main tree and not
    // here.
    QVERIFY(!picker->tree()->contains(m_agent));
    QVERIFY(w->tree()->contains(m_agent));
}

void tst_MainWindow::keysInTheTreeRunTheirCommandOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("menuItem");
    QTest::newRow("F5 refresh") << int(Qt::Key_F5) << "mnuViewRefresh";
    QTest::newRow("Del delete agent") << int(Qt::Key_Delete) << "mnuFileDelete";
    QTest::newRow("F2 agent log") << int(Qt::Key_F2) << "mnuFileAgentLog";
}

void tst_MainWindow::keysInTheTreeRunTheirCommandOnce()
{
    QFETCH(int, key);
    QFETCH(QString, menuItem);
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    browser().GotoNode(m_agent);
    QCOMPARE(w->tree()->selectedKey(), m_agent);
    // Both spies are made after GotoNode(), so the selection it causes is not counted.
    QSignalSpy ran(w->menuItem(menuItem), &QAction::triggered);
    QSignalSpy selected(&browser(), &Browser::nodeSelected);
    // Must be queued before the key is sent, because the question comes up while the key is
    // handled.
    if (key == Qt::Key_Delete) // the deletion's question, answered so nothing goes
        m_prompter.expectMessage(PromptAnswer::No);
    if (key == Qt::Key_F2) // this agent has no log, and the command says so once
        m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::keyClick(w->tree(), Qt::Key(key));
    // Counts only runs that went through the menu action. A second run straight from the key
    // release would not show here, which is why F5 is also checked by its selections below.
    QCOMPARE(ran.count(), 1);
    QVERIFY(m_prompter.verifyAllConsumed());
    if (key == Qt::Key_F5) // the command's own two runs, and no third from the key release
        QCOMPARE(selected.count(), 2);
}

void tst_MainWindow::favoriteRoundTripThroughTheWindow()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    browser().GotoNode(m_agent);
    // F9 writes the selected node's key to the registry, where the Favorite button finds it later.
    QTest::keyClick(w->tree(), Qt::Key_F9);
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::FavoriteID).toString(), m_agent);

    // Moves to another node and hides the tree, so the button has to bring back both the selection
    // and the tree.
    browser().GotoNode(m_sales);
    w->menuItem("mnuViewFolderTree")->trigger(); // the real switch hides the tree
    QVERIFY(!w->menuItem("mnuViewFolderTree")->isChecked());
    w->toolButton("Favorite")->click();
    QCOMPARE(w->tree()->selectedKey(), m_agent);
    QVERIFY(w->menuItem("mnuViewFolderTree")->isChecked());
    QVERIFY(w->tree()->isVisible());
    // Going to the favourite must also load the agent's script, not just mark its node.
    QVERIFY(w->preview()->toPlainText().contains("Sub Folder_OnMessageCreated"));
    QVERIFY(m_prompter.prompts().isEmpty());
}

void tst_MainWindow::openFolderKey()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    browser().GotoNode(m_sales);
    QTest::keyClick(w->tree(), Qt::Key_F3);
    // Outlook's own explorer has to have switched to Sales, whose entry ID is the tree key.
    QCOMPARE(globals().gOutlookApp->ActiveExplorer().CurrentFolder().EntryID(), m_sales);
}

void tst_MainWindow::rightButtonPopsUpTheFileMenu()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    QString lastShown;
    QString menuName;
    // The popup keeps the click below from returning until it closes, so the checks are queued
    // first and run from the menu's event loop. The locals taken by reference are still alive
    // then.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // Without a popup both names stay empty and the comparisons below fail.
        if (!menu)
            return;
        menuName = menu->objectName();
        // Each visible action overwrites the one before, so the last visible one remains.
        for (QAction *action : menu->actions())
            if (action->isVisible())
                lastShown = action->objectName();
        // Lets the mouse click return; with the menu left open the test would hang.
        menu->close();
    });
    QTest::mouseClick(w->tree()->viewport(), Qt::RightButton, {}, QPoint(4, 4));
    QCOMPARE(menuName, QString("mnuFile"));
    QCOMPARE(lastShown, QString("mnuFileSend"));
    // Whatever the popup leaves out for its own showing, the File menu itself must have Exit and
    // its bar visible again afterwards.
    QVERIFY(w->menuItem("mnuFileExit")->isVisible());
    QVERIFY(w->menuItem("mnuFileBar7")->isVisible());
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
