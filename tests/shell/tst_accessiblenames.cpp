// SPDX-License-Identifier: Apache-2.0
// Every window of the program, walked for controls the keyboard reaches but
// a screen reader could not name: the main window on a real store, with the
// Installation tab's controls, then each dialog and helper window as its
// command opens it.
#include "agents/frmproperties.h"
#include "agents/frmschedule.h"
#include "browse/frmfolder.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmlocation.h"
#include "dialogs/frmoptions.h"
#include "dialogs/optionsform.h"
#include "platform/help/winhelp.h"
#include "platform/help/helpwindow.h"
#include "platform/outlook/composewindow.h"
#include "platform/outlook/folderpropertiesdialog.h"
#include "platform/outlook/folderwindow.h"
#include "reports/frmscripts.h"
#include "scripts/frmscripthistory.h"
#include "scripts/scriptdiffdialog.h"
#include "routing/frmmap.h"
#include "routing/frmmessages.h"
#include "routing/frmtracking.h"
#include "browse/browser.h"
#include "shell/accesskeypriority.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/qtprompter.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/accessiblenames.h"
#include "tests/testlib/keyboard.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tools/notepad/notepadwindow.h"
#include "tools/sysinfo/sysinfowindow.h"
#include "ui/accessiblecaption.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace quillon;

// Opens the real main window over a scratch store for each case and checks two things: that
// controls the keyboard reaches have a name to announce, and that access keys and the menu key
// land where they should. init() fills the store and opens the window; cleanup() takes both down
// and fails the case if a prompt came unexpected. The name checks share
// namelessFocusableWidgets(), which lists offenders as text, so an empty list is a pass. It leaves
// hidden controls out, so pages are brought to the front before they are walked. Modal windows
// hold up their caller, so the handler that closes one is registered with ModalDriver before the
// window opens.
class tst_AccessibleNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mainWindowOnEachTab();
    void everyOtherWindow_data();
    void everyOtherWindow();
    void messageAndInputBoxes();
    void walkFindsANamelessControl();
    void captionsAsScreenReadersSayThem_data();
    void sharedAccessKeysGoToTheShownButton_data();
    void sharedAccessKeysGoToTheShownButton();
    void installationTabKeysPressItsButtons();
    void keyboardOpensTheTreesPopupMenu_data();
    void keyboardOpensTheTreesPopupMenu();
    void captionsAsScreenReadersSayThem();

private:
    using Factory = std::function<std::shared_ptr<QWidget>()>;
    // Keyed by the row names of everyOtherWindow_data(). Building the table opens nothing; a
    // window is made only when its entry is called.
    QHash<QString, Factory> factories();

    // One prompter serves the whole run, so init() clears what an earlier case left in it before
    // installing it again.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    // Left at its defaults; the schedule and properties dialogs are both built from it. As a
    // member it outlives either dialog.
    ScheduleSpec m_schedule;
    // Ids handed out by the fixture in init(). The agent's id is also its key in the tree, for
    // GotoNode() and indexOfKey().
    QString m_storeId, m_sales, m_agent;
    // Lives as long as the test object, so its path is the same for every row; it is removed with
    // its contents at the end of the run.
    QTemporaryDir m_files;
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// store, window or settings of another. The order matters: the registry is emptied before start-up
// code can read it, the prompter is in place before anything can ask a question, and the store is
// filled and installed before the log-on inside openLoadedMainWindow().
void tst_AccessibleNames::init()
{
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    m_storeId = pub.id;
    m_sales = m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    m_agent = m_fixture->agent(m_sales, {.name = "Auto Reply",
                             .script = StoreFixture::script(QStringLiteral("Sub X\nEnd Sub"))});
    m_fixture->install();
    m_window = openLoadedMainWindow();
    // The helper returns null when loading or showing failed. Stopping here keeps the test
    // functions, which use m_window without a check, from running on null.
    QVERIFY(m_window);
}

// Handlers still waiting for a modal window are dropped first, so none of them can fire on a
// window that appears while the main window shuts down. The prompts are judged last, when
// everything is already down, so a failing check leaves nothing behind for the next case.
void tst_AccessibleNames::cleanup()
{
    ModalDriver::clear();
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

void tst_AccessibleNames::mainWindowOnEachTab()
{
    auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    QVERIFY(tabs);
    // Pins the number of pages, so a tab widget that lost its pages cannot pass by walking
    // nothing.
    QCOMPARE(tabs->count(), 2);
    for (int tab = 0; tab < tabs->count(); ++tab) {
        // Controls on a page that is not current are hidden and the walk would skip them, so each
        // page is made current before it is walked.
        tabs->setCurrentIndex(tab);
        const QStringList nameless = namelessFocusableWidgets(m_window.get());
        QVERIFY2(nameless.isEmpty(), qPrintable(tabs->tabText(tab) + QStringLiteral(": ")
                                                + nameless.join(QStringLiteral(", "))));
    }

    // The preview's Find and Replace bar, which shows only on demand.
    tabs->setCurrentIndex(0);
    // The agent is selected first, so that the Replace command has a script in the preview to work
    // on.
    m_window->browser()->GotoNode(m_agent);
    m_window->menuItem(QStringLiteral("mnuEditReplace"))->trigger();
    auto *findBar = m_window->findChild<QWidget *>(QStringLiteral("fraFind"));
    // The visibility check gives the walk below its meaning: a bar that stayed hidden would be
    // skipped, and its nameless boxes would go unreported.
    QVERIFY(findBar && findBar->isVisible());
    const QStringList nameless = namelessFocusableWidgets(m_window.get());
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

// Must be called after init(), since the entries capture the main window as owner. Most entries
// hand over a fresh window that the returned pointer deletes. That happens at the end of
// everyOtherWindow(), before cleanup() destroys the owner.
QHash<QString, tst_AccessibleNames::Factory> tst_AccessibleNames::factories()
{
    QWidget *owner = m_window.get();
    const QString dir = m_files.path();
    return {
        {"frmFolder", [owner] { return std::make_unique<frmFolder>(owner); }},
        {"frmSchedule", [this, owner] { return std::make_unique<frmSchedule>(m_schedule, owner); }},
        {"frmProperties", [this, owner] { return std::make_unique<frmProperties>(m_schedule, owner); }},
        {"frmScripts", [owner] { return std::make_unique<frmScripts>(nullptr, nullptr, owner); }},
        {"frmMap", [owner] { return std::make_unique<frmMap>(RoutingContext{}, owner); }},
        {"frmMessages", [owner] { return std::make_unique<frmMessages>(RoutingContext{}, owner); }},
        {"frmTracking", [owner] { return std::make_unique<frmTracking>(RoutingContext{}, owner); }},
        {"frmOptions", [owner, dir] {
             // The scratch folder is passed twice, once to work out the form's opening values and
             // once to the dialog itself.
             return std::make_unique<frmOptions>(openingForm(globals().options, dir), dir, owner);
         }},
        {"frmLocation", [owner] { return std::make_unique<frmLocation>(owner); }},
        {"frmAbout", [owner] { return std::make_unique<frmAbout>(owner); }},
        {"frmSplash", [] { return std::make_unique<frmSplash>(); }},
        // The help window stays with the help code, which closes it at the
        // main window's shut-down.
        {"help window", [this] {
             // The menu command is triggered first, so the window is opened the way a user opens
             // it; the call below then gets hold of it. The empty deleter makes the shared pointer
             // a mere borrower, since deleting the window here would take it from the help code
             // that still has to close it.
             m_window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
             return std::shared_ptr<QWidget>(openHelpWindow(globals().helpFile), [](QWidget *) {});
         }},
        {"system information", [] {
             // With no deleter given, the shared pointer takes ownership and deletes the window
             // after the walk. The single row of made-up facts gives the list something to show.
             return std::shared_ptr<QWidget>(systemInfoWindow(
                 {{QStringLiteral("System"), QStringLiteral("Host"), QStringLiteral("EXCHANGE01")}}));
         }},
        {"notepad", [dir] { return std::make_unique<NotepadWindow>(dir + QStringLiteral("/a.txt")); }},
        {"mail compose window", [] { return std::make_unique<ComposeWindow>(); }},
        {"script history", [owner] { return std::make_unique<frmScriptHistory>(owner); }},
        {"script differences", [owner] { return std::make_unique<ScriptDiffDialog>(owner); }},
        {"folder properties", [] { return std::make_unique<FolderPropertiesDialog>(); }},
        {"mail folder window", [this] {
             // Needs the session that init() logged on through openLoadedMainWindow(), and both
             // ids, the folder's and that of the store it lies in.
             return std::make_unique<FolderWindow>(globals().gSession->GetFolder(m_sales, m_storeId),
                                                   QStringLiteral("Sales"));
         }},
    };
}

// Qt Test builds this table before init() has opened a window, so the names are written out
// instead of being read from factories(). The two lists must be kept in step by hand: a name
// without a factory fails its row, but a factory without a name here is never walked.
void tst_AccessibleNames::everyOtherWindow_data()
{
    QTest::addColumn<QString>("window");
    for (const char *name : {"frmFolder", "frmSchedule", "frmProperties", "frmScripts", "frmMap",
                             "frmMessages", "frmTracking", "frmOptions", "frmLocation", "frmAbout",
                             "frmSplash", "help window", "system information", "notepad",
                             "mail compose window", "folder properties", "mail folder window",
                             "script history", "script differences"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_AccessibleNames::everyOtherWindow()
{
    QFETCH(QString, window);
    // Checked before factories() reads the path. An invalid temporary folder has an empty path,
    // and the notepad's file would then be "/a.txt" at the root of the disk.
    QVERIFY(m_files.isValid());
    // value() gives an empty function for an unknown name, and calling that would throw. The check
    // turns a misspelt row into an ordinary failure.
    const Factory make = factories().value(window);
    QVERIFY(make);
    std::shared_ptr<QWidget> shown = make();
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    // Each page of a window with tabs, as the user would go through them.
    QList<QTabWidget *> tabs = shown->findChildren<QTabWidget *>();
    // This first walk covers windows without tabs, for which the loop below does nothing.
    QStringList nameless = namelessFocusableWidgets(shown.get());
    for (QTabWidget *pages : std::as_const(tabs)) {
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            nameless += namelessFocusableWidgets(shown.get());
        }
    }
    // Controls outside the pages are seen on every walk. In a window with one tab widget of three
    // pages, a nameless button beside the tabs is reported four times, once before the loop and
    // once for each page; the message should name it once.
    nameless.removeDuplicates();
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

// The boxes every prompt of the running program shows.
void tst_AccessibleNames::messageAndInputBoxes()
{
    // The real prompter is called directly, not the scripted one that init() installed, because
    // the scripted one answers without showing a box to walk.
    QtPrompter boxes;
    QStringList nameless;
    // Serves both boxes. Names are collected before the box is rejected, while its controls are
    // still visible, and rejecting it lets the blocked call return.
    const auto walkAndClose = [&nameless](QWidget *window) {
        nameless += namelessFocusableWidgets(window);
        ModalDriver::reject(window);
    };
    ModalDriver::whenModal(walkAndClose);
    MessagePrompt question;
    question.text = QStringLiteral("Delete the agent?");
    question.title = QStringLiteral("Quillon");
    question.icon = PromptIcon::Question;
    question.buttons = PromptButtons::YesNo;
    boxes.message(question);
    ModalDriver::whenModal(walkAndClose);
    InputPrompt name;
    name.prompt = QStringLiteral("Agent Name:");
    name.title = QStringLiteral("Agent Name for Script");
    boxes.input(name);
    // Both handlers must have been used up. Without this check a box that never appeared would
    // leave the list empty and the test would pass.
    QCOMPARE(ModalDriver::pending(), 0);
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
}

// The walk itself: a nameless box is found, a labelled or named one is not,
// nor one hidden on purpose or behind a focus proxy.
void tst_AccessibleNames::walkFindsANamelessControl()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Walk"));
    auto *nameless = new QLineEdit(&window);
    nameless->setObjectName(QStringLiteral("txtNameless"));
    auto *named = new QLineEdit(&window);
    named->setAccessibleName(QStringLiteral("Named"));
    auto *hidden = new QLineEdit(&window);
    // Hidden explicitly, because showing the window below shows the other children along with it.
    hidden->hide();
    auto *proxied = new QLineEdit(&window);
    proxied->setFocusProxy(named);
    auto *label = new QLabel(QStringLiteral("&Labelled:"), &window);
    auto *labelled = new QLineEdit(&window);
    label->setBuddy(labelled);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Comparing the whole list tests both directions at once: the nameless box must be in it, and
    // none of the others may be. The text is the object name followed by the class in brackets.
    QCOMPARE(namelessFocusableWidgets(&window), QStringList{QStringLiteral("txtNameless (QLineEdit)")});
}

// Each row pairs a caption with the name to be spoken. Simply deleting ampersands would not do:
// "Save && Close" would lose its "&" altogether. In "A && &B" the pair stands for one ampersand
// and the single one before B is dropped, giving "A & B". In "Time: 12:00" both colons stay, as
// neither is the last character.
void tst_AccessibleNames::captionsAsScreenReadersSayThem_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    QTest::newRow("access key and colon") << "&At:" << "At";
    QTest::newRow("access key inside") << "Sta&rt:" << "Start";
    QTest::newRow("doubled ampersand is one") << "Save && Close" << "Save & Close";
    QTest::newRow("access key after a doubled one") << "A && &B" << "A & B";
    QTest::newRow("colon only at the end") << "Time: 12:00" << "Time: 12:00";
    QTest::newRow("lone ampersand at the end") << "Odd&" << "Odd";
    QTest::newRow("nothing to strip") << "Run Event" << "Run Event";
}

void tst_AccessibleNames::captionsAsScreenReadersSayThem()
{
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QCOMPARE(accessibleCaption(caption), name);
}

// The page, the key and the button's state decide who gets Alt+key. F belongs to both the File
// menu and the folder button, E to both the Edit menu and the disabled button. The two-press row
// matters because Qt, when several widgets claim a key, moves the focus from one to the next
// instead of pressing.
void tst_AccessibleNames::sharedAccessKeysGoToTheShownButton_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QString>("reaches"); // "button" or the menu's title
    QTest::newRow("page with the button shown") << 1 << int(Qt::Key_F) << 1 << "button";
    QTest::newRow("pressed again, the button again") << 1 << int(Qt::Key_F) << 2 << "button";
    QTest::newRow("button on a page not shown") << 0 << int(Qt::Key_F) << 1 << "&File";
    QTest::newRow("button disabled") << 1 << int(Qt::Key_E) << 1 << "&Edit";
}

// A window of the same shape as the main one: menus over a tab whose
// second page has a button with the File menu's key and a disabled one
// with the Edit menu's key.
void tst_AccessibleNames::sharedAccessKeysGoToTheShownButton()
{
    QFETCH(int, page);
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(QString, reaches);
    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open"));
    QMenu *edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Copy"));
    auto *tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("first")), QStringLiteral("First"));
    auto *second = new QWidget;
    auto *folder = new QPushButton(QStringLiteral("Select Target &Folder"), second);
    auto *source = new QPushButton(QStringLiteral("Sourc&e"), second);
    // The page has no layout, so without the move the second button would lie on top of the first.
    source->move(0, 40);
    source->setEnabled(false);
    tabs->addTab(second, QStringLiteral("Second"));
    window.setCentralWidget(tabs);
    AccessKeyPriority priority(window.menuBar());
    // Called once both buttons are children of the page. The priority object is declared after the
    // window, so it is destroyed before the menu bar it was given.
    priority.watchButtonsIn(second);
    tabs->setCurrentIndex(page);
    window.show();
    window.activateWindow();
    // Shortcuts only work in the active window, so a key sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QSignalSpy clicked(folder, &QPushButton::clicked);
    QString opened;
    for (int i = 0; i < presses; ++i) {
        QTest::keyClick(&window, Qt::Key(key), Qt::AltModifier);
        // What an access key sets off can arrive after keyClick() has returned, so the test waits
        // before it looks at the menus or presses again.
        waitForAccessKeyClick();
        for (QMenu *menu : {file, edit}) {
            if (menu->isVisible()) {
                opened = menu->title();
                // Closed at once, as an open menu would take the next key press for itself.
                menu->hide();
            }
        }
    }
    // Both outcomes are checked in full: a press on the button must open no menu, and a press that
    // opens a menu must not click the folder button as well. With two presses the count must be 2,
    // so a second press that merely moved the focus fails.
    if (reaches == QLatin1String("button")) {
        QCOMPARE(clicked.size(), presses);
        QCOMPARE(opened, QString());
    } else {
        QCOMPARE(clicked.size(), 0);
        QCOMPARE(opened, reaches);
    }
}

// The real tab: Alt+F there presses "Select Target &Folder", which opens the
// folder picker; on the Administration tab Alt+F opens the File menu.
void tst_AccessibleNames::installationTabKeysPressItsButtons()
{
    auto *tabs = m_window->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
    auto *cmdFolder = m_window->findChild<QPushButton *>(QStringLiteral("cmdFolder"));
    QVERIFY(tabs && cmdFolder);
    QMenu *fileMenu = nullptr;
    // The menu is found by its caption with the ampersand, which is the text that gives it Alt+F.
    for (QAction *action : m_window->menuBar()->actions())
        if (action->text() == QLatin1String("&File"))
            fileMenu = action->menu();
    QVERIFY(fileMenu);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    tabs->setCurrentIndex(0);
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(fileMenu->isVisible());
    // Closed before the second half, so that the last check can only see a menu opened by the
    // second Alt+F.
    fileMenu->hide();

    tabs->setCurrentIndex(1);
    QString picker;
    // Registered before the key press, because the picker is modal and has to be closed from
    // inside its own event loop.
    ModalDriver::whenModal([&picker](QWidget *window) {
        picker = window->objectName();
        ModalDriver::reject(window);
    });
    QTest::keyClick(m_window.get(), Qt::Key_F, Qt::AltModifier);
    QTRY_COMPARE(picker, QStringLiteral("frmFolder"));
    QVERIFY(!fileMenu->isVisible());
}

void tst_AccessibleNames::keyboardOpensTheTreesPopupMenu_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

// In the real window the key pops up the tree's menu (the File menu without
// Exit) by the selected node, and Esc closes it with the keyboard back in
// the tree.
void tst_AccessibleNames::keyboardOpensTheTreesPopupMenu()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(focusTree(*m_window));
    m_window->browser()->GotoNode(m_agent);
    KeyedTree *tree = m_window->tree();
    // Measured before the menu opens, in the coordinates of the tree's viewport.
    const QRect node = tree->visualRect(tree->indexOfKey(m_agent));
    QString popupTitle;
    // Both start at the failing value, so a menu that was never examined cannot pass.
    bool exitShown = true, byTheNode = false;
    QTimer poll;
    poll.setInterval(20);
    // The menu may hold up keyClick() until it closes, so it is examined from a timer, which goes
    // on firing in the menu's own event loop.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before Esc is sent, so the menu is examined once. The stopped timer is also the
        // sign, checked after the key press, that a menu was found.
        poll.stop();
        popupTitle = menu->title();
        exitShown = m_window->menuItem(QStringLiteral("mnuFileExit"))->isVisible();
        const QPoint at = tree->viewport()->mapFromGlobal(menu->pos());
        // QRect::bottom() is the last row of pixels inside the rectangle. For a node at top 40
        // with height 20 it is 59, so positions 40 to 60 pass, which includes a menu placed
        // directly under the node.
        byTheNode = at.y() >= node.top() && at.y() <= node.bottom() + 1;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    poll.start();
    QTest::keyClick(tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(!poll.isActive());
    QCOMPARE(popupTitle, QStringLiteral("&File"));
    QVERIFY(!exitShown);
    QVERIFY(byTheNode);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // Exit is hidden only for the popup. The same action serves the menu bar, so it has to be
    // visible again once the popup has closed.
    QVERIFY(m_window->menuItem(QStringLiteral("mnuFileExit"))->isVisible());
    // The focus comes back through the event loop; a loaded, sanitized run
    // can take longer than the default five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(tree->hasFocus(), 20000);
}

QTEST_MAIN(tst_AccessibleNames)
#include "tst_accessiblenames.moc"
