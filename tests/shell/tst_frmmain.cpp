// SPDX-License-Identifier: Apache-2.0
// The main window on a real store: its menus and toolbar as designed, the
// settings it loads and writes back, the View switches, the layout applied
// in pixels, the status bar, the window keys and the shut-down order.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/faults.h"
#include "platform/programfiles.h"
#include "platform/os/registry.h"
#include "shell/commandtable.h"
#include "shell/frmmain.h"
#include "shell/settings.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"
#include "ui/command.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <QToolButton>

using namespace quillon;

namespace {

// Renders an action as one line of text, so that a whole menu can be compared with a list of
// strings. A separator gives "-" and its name. Another item gives name, text and, if it has one,
// shortcut, joined by "|", then " [x]" or " [ ]" if it is checkable. Parentheses mark what is
// hidden: the hidden time and date item gives "(mnuEditTimeDate|Time/&Date|Ctrl+T)", a hidden
// separator "(-)mnuEditBar2".
QString describe(const QAction *a)
{
    if (a->isSeparator())
        return (a->isVisible() ? QStringLiteral("-") : QStringLiteral("(-)")) + a->objectName();
    QString d = a->objectName() + QLatin1Char('|') + a->text();
    // An item without a shortcut leaves the field out altogether, so "mnuFileExit|E&xit" has no
    // trailing bar. PortableText spells the keys the same on every platform and in every language,
    // which the literal lists rely on.
    if (!a->shortcut().isEmpty())
        d += QLatin1Char('|') + a->shortcut().toString(QKeySequence::PortableText);
    if (a->isCheckable())
        d += a->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
    if (!a->isVisible())
        d = QLatin1Char('(') + d + QLatin1Char(')');
    return d;
}

// Reads the registry directly instead of going through SettingsStore, so a check sees the text
// that was really written and not what the loading code makes of it.
QString stored(const QString &name)
{
    return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, name).toString();
}

// A picker window that notes what was still alive when it was closed.
class PickerProbe : public QWidget
{
public:
    bool closed = false;
    bool eventsAlive = false;
    bool sessionLoggedOn = false;
    bool settingsWritten = false;

protected:
    // Takes its samples inside the close event because the state afterwards says nothing about the
    // order: by the time close() of the main window returns, the events object and the session are
    // gone whichever went first. The flags start as false, so a picker that is never closed fails
    // the checks too.
    void closeEvent(QCloseEvent *event) override
    {
        closed = true;
        eventsAlive = globals().gEvents != nullptr;
        sessionLoggedOn = globals().gSession && globals().gSession->loggedOn();
        settingsWritten = !stored(settingname::LocationPath).isEmpty();
        QWidget::closeEvent(event);
    }
};

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    // Returning false lets the event travel on, so the watched widget still paints itself; true
    // would swallow the event and leave the panel blank.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and once per data row, so
// each row gets its own registry contents, store and window. Tests pick how far the window is
// brought up: createWindow() for the bare design, openWindow(false) for a loaded but unshown
// window, openWindow() for a visible one, and openWithTreeFocused() where keys are sent.
class tst_frmMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menusAsDesigned();
    void toolbarAsDesigned();
    void toolbarButtonRunsItsMenuCommandEvenWhileTheItemIsDisabled();
    void separatorsAndFavoriteRunNoMenuCommand();
    void aToolbarButtonRunsItsCommandOnce();
    void clickingAButtonRunsItsCommandOnceAndNeverWhileDisabled_data();
    void clickingAButtonRunsItsCommandOnceAndNeverWhileDisabled();
    void clickingFavoriteOrAViewButtonActsOnce();
    void firstRunShowsEverythingAndWritesTheDefaults();
    void refreshOnStartupNoGivesTheStartUpCommandState();
    void deletedViewFoldersHidesTheTreeAndWritesNo();
    void savedViewsAndFontAreRestored();
    void viewSwitchRefusesToHideTheLastPane_data();
    void viewSwitchRefusesToHideTheLastPane();
    void viewSwitchesHideAndShow();
    void showingAPaneAgainReselectsTheNode_data();
    void showingAPaneAgainReselectsTheNode();
    void barsGiveTheirRoomToTheTabControl();
    void bothPanesShareTheTabControl();
    void tooSmallSnapsBackToTheMinimum();
    void statBarTexts_data();
    void statBarTexts();
    void statBarPaintsBeforeTheEventLoopRuns();
    void theKeyboardStartsInTheTree_data();
    void theKeyboardStartsInTheTree();
    void tabChangeShowsReady();
    void waitCursorIsAStateNotACount();
    void keyPreviewRunsCommandsOnce_data();
    void keyPreviewRunsCommandsOnce();
    void keyPreviewSwallowsCtrlV();
    void hiddenTimeDateKeepsCtrlT();
    void clockPanelsShowTodayAndNow();
    void shutDownRunsInOrder_data();
    void shutDownRunsInOrder();
    void shutDownSavesSettingsAndRunsOnce();
    void panesHaveNamesAndTabLeavesTheReadOnlyPreview();

private:
    frmMain *createWindow();
    frmMain *openWindow(bool show = true);
    // Shown, active, the keyboard focus in the tree: where window keys go.
    frmMain *openWithTreeFocused();
    void saveDefaults();
    int pxY(int twips) const;
    int pxX(int twips) const;

    // Members are destroyed in reverse order of declaration. The installer is built on this
    // prompter, so the prompter comes first and outlives it; the window comes after the fixture
    // and so goes before it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    // The entry ID and script text of the one agent that init() puts into the Sales folder.
    // showingAPaneAgainReselectsTheNode() selects the agent by the first and compares the preview
    // with the second.
    QString m_agentId;
    QString m_agentScript;
};

// Builds the starting point for one test: no faults, an empty user registry, a scripted prompter
// and a store with the folders Sales and Support, Sales holding one agent. The registry is emptied
// here, so a test that wants saved settings has to write them itself before it opens the window.
// The fixture is installed last, when its contents are complete.
void tst_frmMain::init()
{
    Faults::clearAll();
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);

    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    const QString sales = m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    m_fixture->folder(pub.rootId, QStringLiteral("Support"));
    StoreBuilder::BindingDef agent;
    agent.name = QStringLiteral("Auto Reply");
    agent.script = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));
    // Kept as it was handed to the store, after StoreFixture::script() has had its say, because
    // the preview is compared with this text character by character.
    m_agentScript = agent.script;
    m_agentId = m_fixture->agent(sales, agent);
    m_fixture->install();
}

// The closing work lies in endMainWindowCase(), which gets the window, the fixture, the prompter
// and the installer and answers with a list of complaints. A non-empty list fails the test that
// has just run, even if its own checks passed, and the message shows one complaint per line.
void tst_frmMain::cleanup()
{
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// Logs on before the window is built, since the window is given the globals that the log-on
// prepares. Form_Load() is not called, so what a test sees is the state the constructor leaves,
// untouched by saved settings. m_window keeps ownership; the returned pointer is good until
// cleanup().
frmMain *tst_frmMain::createWindow()
{
    logOnAsStartUpDoes();
    m_window = std::make_unique<frmMain>(globals());
    return m_window.get();
}

// Goes on from createWindow() to load the window and, unless told otherwise, show it. A failed
// load or a window that never appears gives nullptr, because QVERIFY leaves its function with a
// plain return and so does not fit a function that returns a value. Callers therefore check the
// pointer before they use it. Settings that the load should find must be in the registry before
// this call.
frmMain *tst_frmMain::openWindow(bool show)
{
    createWindow();
    if (!m_window->Form_Load())
        return nullptr;
    // Visibility, real mouse clicks and pixel geometry need an exposed window. Tests of status
    // texts, the cursor state or the clock panels do without and pass false.
    if (show) {
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            return nullptr;
    }
    return m_window.get();
}

// A window that did not open is never handed to focusTree(), and a focus that did not arrive also
// gives nullptr, so callers have one check for both.
frmMain *tst_frmMain::openWithTreeFocused()
{
    frmMain *w = openWindow();
    return w && focusTree(*w) ? w : nullptr;
}

void tst_frmMain::saveDefaults()
{
    SettingsStore settingsStore(QCoreApplication::applicationDirPath());
    UserSettings s;
    s.options.gRefreshOnStartup = true;
    s.font = FontChoice{kDesignedFontName, kDesignedFontSize, false, false};
    QVERIFY(settingsStore.SaveRegSettings(s));
}

// A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel: 9000 twips give 600 and
// 7536 give 502.4, rounded to 502. The resolution is taken from the window, which must exist
// before this is called.
int tst_frmMain::pxX(int twips) const
{
    return qRound(twips * m_window->logicalDpiX() / 1440.0);
}

int tst_frmMain::pxY(int twips) const
{
    return qRound(twips * m_window->logicalDpiY() / 1440.0);
}

// Compares first the menu titles from left to right, then the items of each menu from top to
// bottom. Order, text, shortcut, check mark and visibility all count, because describe() puts them
// into the string.
void tst_frmMain::menusAsDesigned()
{
    // As designed: before loading, which may build the tree and retitle
    // the folder item after the selected node.
    frmMain *w = createWindow();
    QVERIFY(w);

    QStringList titles;
    for (QAction *a : w->menuBar()->actions())
        titles << a->objectName() + QLatin1Char('|') + a->text();
    QCOMPARE(titles, QStringList({"mnuFile|&File", "mnuEdit|&Edit", "mnuView|&View",
                                  "mnuHelp|&Help"}));

    const QHash<QString, QStringList> expected = {
        {"mnuFile",
         {"mnuFileNew|&New Script...|Ctrl+N", "mnuFileOpen|&Open Script|Ctrl+O",
          "mnuFileOpenFolder|Open &Folder|F3", "-mnuFileBar1", "mnuFileSave|&Save Script|Ctrl+S",
          "mnuFileSaveAs|Save Script &As...", "-mnuFileBar2", "mnuFileDelete|Dele&te Agent|Del",
          "-mnuFileBar3", "mnuFileAgentLog|Agent &Log|F2",
          "mnuFileAgentProperties|Agent P&roperties|F8",
          "mnuFileScriptHistory|Script &History...|Ctrl+Shift+H",
          "mnuFolderProperties|Folder Propert&ies|F4", "-mnuFileBar4",
          "mnuFileRouteMap|Route &Map|F11", "mnuFileProcInst|Process Instan&ces...|F12",
          "-mnuFileBar5", "mnuFileExport|&Export Agent List...",
          "mnuFileInstalledAgents|I&nstalled Agents", "-mnuFileBar6", "mnuFileSend|Sen&d...",
          "-mnuFileBar7", "mnuFileExit|E&xit"}},
        {"mnuEdit",
         {"mnuEditUndo|&Undo|Ctrl+Z", "-mnuEditBar1", "mnuEditCut|Cu&t|Ctrl+X",
          "mnuEditCopy|&Copy|Ctrl+C", "mnuEditPaste|&Paste|Ctrl+V",
          "mnuEditSelectAll|Select &All|Ctrl+A", "(-)mnuEditBar2",
          "(mnuEditTimeDate|Time/&Date|Ctrl+T)", "(-)mnuEditBar3", "(mnuEditFind|&Find...)",
          "(mnuEditReplace|&Replace...)"}},
        {"mnuView",
         {"mnuViewFolderTree|&Folder Tree [x]", "mnuViewPreview|Script Pre&view [x]",
          "mnuViewToolbar|&Toolbar [x]", "mnuViewStatusBar|Status &Bar [x]", "-mnuViewBar1",
          "mnuViewSetFont|Set &Font...", "mnuViewDecrease|&Decrease Font Size |F6",
          "mnuViewIncrease|&Increase Font Size|F7", "-mnuViewBar2",
          "mnuViewFavorite|Set Fa&vorite Folder|F9", "mnuViewRefresh|&Refresh Folder List|F5",
          "mnuViewOptions|&Options..."}},
        {"mnuHelp",
         {"mnuHelpContents|&Contents", "mnuHelpSearch|&Search For Help On...",
          "mnuHelpTechSupport|&Technical Support", "-mnuHelpBar1",
          "mnuHelpAbout|&About Quillon"}},
    };
    // Walks the menu bar and not the hash, which has no order. A menu whose name is missing from
    // the table is compared with an empty list and fails as soon as it has an item.
    for (QAction *menuAction : w->menuBar()->actions()) {
        QStringList items;
        for (QAction *a : menuAction->menu()->actions())
            items << describe(a);
        QCOMPARE(items, expected.value(menuAction->objectName()));
    }

    // Every item is reachable by its name, the menus themselves too.
    QCOMPARE(w->menuItem("mnuFileBar7")->isSeparator(), true);
    QVERIFY(w->menuItem("mnuEdit")->menu());
}

void tst_frmMain::toolbarAsDesigned()
{
    frmMain *w = createWindow();
    QVERIFY(w);
    auto *toolbar = w->findChild<QToolBar *>("tbToolBar");
    QVERIFY(toolbar);

    QStringList entries;
    for (QAction *a : toolbar->actions()) {
        if (a->isSeparator()) {
            entries << "-";
            continue;
        }
        auto *b = qobject_cast<QToolButton *>(toolbar->widgetForAction(a));
        QVERIFY(b);
        QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        const QString imageKey = b->property("imageKey").toString();
        QVERIFY(w->imlIcons().contains(imageKey));
        QCOMPARE(w->toolButton(b->objectName()), b);
        // Like the toolbar's own buttons: they never take the keyboard.
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        entries << b->objectName() + '|' + b->toolTip() + '|' + imageKey
                       + (b->isCheckable() ? (b->isChecked() ? " [down]" : " [up]") : "");
    }
    QCOMPARE(entries,
             QStringList({"New|New Script|New", "Open|Open Script in Editor|OpenScript",
                          "Save|Save Script|Save", "Delete|Delete Agent|Delete", "-",
                          "Properties|Folder Properties|Properties",
                          "Agent Properties|Agent Properties|ScriptProperties",
                          "Log|Agent Log|Question", "-", "Send|Send Script|Send",
                          "Installed|Installed Agents|Grid", "-", "Cut|Edit Cut|Cut",
                          "Copy|Edit Copy|Copy", "Paste|Edit Paste|Paste", "-",
                          "DateTime|Insert Date/Time|TimeDate", "-",
                          "ViewFolder|View Folder List|Folder [down]",
                          "ViewPreview|View Script Preview|Script [down]", "-",
                          "Favorite|Go to Favorite Folder|Favorite"}));
    QCOMPARE(entries.size(), 22);

    // Each button is a view of one command, the one its menu item is a view
    // of (Favorite has no menu item): one command, one procedure, and no
    // second action for the button.
    const QList<std::pair<const char *, const char *>> views = {
        {"New", "mnuFileNew"}, {"Open", "mnuFileOpen"}, {"Save", "mnuFileSave"},
        {"Delete", "mnuFileDelete"}, {"Properties", "mnuFolderProperties"},
        {"Agent Properties", "mnuFileAgentProperties"}, {"Log", "mnuFileAgentLog"},
        {"Send", "mnuFileSend"}, {"Installed", "mnuFileInstalledAgents"}, {"Cut", "mnuEditCut"},
        {"Copy", "mnuEditCopy"}, {"Paste", "mnuEditPaste"}, {"DateTime", "mnuEditTimeDate"},
        {"ViewFolder", "mnuViewFolderTree"}, {"ViewPreview", "mnuViewPreview"},
        {"Favorite", "Favorite"}};
    for (const auto &[key, name] : views) {
        Command *command = w->command(QString::fromLatin1(name));
        QVERIFY2(command, name);
        QCOMPARE(command->button(), w->toolButton(QString::fromLatin1(key)));
        if (QString::fromLatin1(key) != QStringLiteral("Favorite"))
            QCOMPARE(command->menuItem(), w->menuItem(QString::fromLatin1(name)));
        QVERIFY(command->hasHandler());
        QVERIFY2(w->findChildren<QAction *>(QString::fromLatin1(key)).isEmpty(), key);
    }
    QCOMPARE(w->command("Favorite")->menuItem(), nullptr);
}

void tst_frmMain::toolbarButtonRunsItsMenuCommandEvenWhileTheItemIsDisabled()
{
    frmMain *w = createWindow();
    QVERIFY(w);
    QAction *item = w->menuItem("mnuFileAgentLog");
    // Only the routing is looked at here, not the procedure behind it.
    int ran = 0;
    w->command("mnuFileAgentLog")->setHandler(this, [&ran] { ++ran; });

    item->setEnabled(false);
    QVERIFY(w->toolButton("Log")->isEnabled());
    w->toolButton("Log")->click();
    QCOMPARE(ran, 1);
    // The disabled menu item runs nothing, not even by its shortcut.
    item->trigger();
    QCOMPARE(ran, 1);

    // And enabling one leaves the other as it was.
    w->toolButton("Log")->setEnabled(false);
    QVERIFY(!item->isEnabled());
    item->setEnabled(true);
    QVERIFY(!w->toolButton("Log")->isEnabled());
}

void tst_frmMain::separatorsAndFavoriteRunNoMenuCommand()
{
    frmMain *w = openWindow(false);
    QVERIFY(w);
    QList<QSignalSpy *> spies;
    for (const char *name : {"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileDelete",
                                "mnuFolderProperties", "mnuFileAgentProperties",
                                "mnuFileAgentLog", "mnuFileSend", "mnuFileInstalledAgents",
                                "mnuEditCut", "mnuEditCopy", "mnuEditPaste", "mnuEditTimeDate",
                                "mnuViewFavorite"})
        spies << new QSignalSpy(w->command(name), &Command::ran);

    auto *toolbar = w->findChild<QToolBar *>("tbToolBar");
    m_prompter.expectMessage(PromptAnswer::Ok); // the favourite's "none set", if it is wired
    for (QAction *a : toolbar->actions()) {
        if (a->isSeparator())
            a->trigger();
    }
    w->toolButton("Favorite")->click();
    for (QSignalSpy *spy : spies)
        QCOMPARE(spy->size(), 0);
    qDeleteAll(spies);
    m_prompter.clear();
}

void tst_frmMain::aToolbarButtonRunsItsCommandOnce()
{
    // Cut twice would leave an empty clipboard: the second cut finds
    // nothing selected.
    frmMain *w = createWindow();
    QVERIFY(w);
    w->preview()->setReadOnly(false);
    w->preview()->setPlainText(QStringLiteral("abc"));
    w->preview()->selectAll();
    w->toolButton("Cut")->click();
    QCOMPARE(w->preview()->toPlainText(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
}

void tst_frmMain::clickingAButtonRunsItsCommandOnceAndNeverWhileDisabled_data()
{
    // Written out, not read from the window's own table: a button that ran
    // its neighbour's command must fail here.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");
    // Favorite, ViewFolder and ViewPreview are absent because they have no partner in this sense;
    // clickingFavoriteOrAViewButtonActsOnce() covers Favorite and ViewPreview.
    const QList<std::pair<const char *, const char *>> pairs = {
        {"New", "mnuFileNew"},
        {"Open", "mnuFileOpen"},
        {"Save", "mnuFileSave"},
        {"Delete", "mnuFileDelete"},
        {"Properties", "mnuFolderProperties"},
        {"Agent Properties", "mnuFileAgentProperties"},
        {"Log", "mnuFileAgentLog"},
        {"Send", "mnuFileSend"},
        {"Installed", "mnuFileInstalledAgents"},
        {"Cut", "mnuEditCut"},
        {"Copy", "mnuEditCopy"},
        {"Paste", "mnuEditPaste"},
        {"DateTime", "mnuEditTimeDate"},
    };
    for (const auto &[key, item] : pairs)
        QTest::newRow(key) << QString::fromLatin1(key) << QString::fromLatin1(item);
}

void tst_frmMain::clickingAButtonRunsItsCommandOnceAndNeverWhileDisabled()
{
    QFETCH(QString, key);
    QFETCH(QString, item);
    frmMain *w = openWindow();
    QVERIFY(w);
    QToolButton *button = w->toolButton(key);
    QVERIFY(w->findChild<QToolBar *>("tbToolBar")->isAncestorOf(button));
    QAction *menu = w->menuItem(item);
    // Only how often the procedure is reached counts here.
    int ran = 0;
    w->command(item)->setHandler(this, [&ran] { ++ran; });
    // And no other command is reached at all.
    int othersRan = 0;
    for (const MenuDef &menuDef : mainMenus()) {
        for (const MenuItemDef &def : menuDef.items) {
            if (!def.separator && def.name != item)
                w->command(def.name)->setHandler(this, [&othersRan] { ++othersRan; });
        }
    }

    // A real click, with the menu item off: the button runs the command.
    button->setEnabled(true);
    menu->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(ran, 1);
    QCOMPARE(othersRan, 0);

    // A disabled button runs nothing, whatever the menu item's state.
    button->setEnabled(false);
    menu->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(ran, 1);
}

void tst_frmMain::clickingFavoriteOrAViewButtonActsOnce()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    const auto click = [&](const char *key) { QTest::mouseClick(w->toolButton(key), Qt::LeftButton); };

    // No favourite is set: one click, one message.
    m_prompter.expectMessage(PromptAnswer::Ok);
    click("Favorite");
    QCOMPARE(m_prompter.messageTexts().size(), 1);

    // Run twice, the switch would show the preview again at once.
    QToolButton *previewButton = w->toolButton("ViewPreview");
    click("ViewPreview");
    QVERIFY(!w->menuItem("mnuViewPreview")->isChecked());
    QVERIFY(!previewButton->isChecked());
    QVERIFY(!w->preview()->isVisible());

    previewButton->setEnabled(false);
    click("ViewPreview");
    QVERIFY(!w->menuItem("mnuViewPreview")->isChecked());
    QVERIFY(!w->preview()->isVisible());

    previewButton->setEnabled(true);
    click("ViewPreview");
    QVERIFY(w->menuItem("mnuViewPreview")->isChecked());
    QVERIFY(previewButton->isChecked());
    QVERIFY(w->preview()->isVisible());
    QCOMPARE(m_prompter.beeps(), 0);
}

void tst_frmMain::firstRunShowsEverythingAndWritesTheDefaults()
{
    frmMain *w = openWindow();
    QVERIFY(w);

    for (const char *name : {"mnuViewFolderTree", "mnuViewPreview", "mnuViewToolbar",
                             "mnuViewStatusBar"})
        QVERIFY2(w->menuItem(name)->isChecked(), name);
    QVERIFY(w->tree()->isVisible());
    QVERIFY(w->preview()->isVisible());
    QVERIFY(w->findChild<QToolBar *>("tbToolBar")->isVisible());
    QVERIFY(w->findChild<QStatusBar *>("sbStatusBar")->isVisible());
    QVERIFY(!w->isMaximized());

    // The tree was built while loading.
    QVERIFY(w->tree()->count() > 0);
    QCOMPARE(stored(settingname::RefreshOnStartup), kYes);
    QCOMPARE(stored(settingname::FontName), kDesignedFontName);
    QCOMPARE(stored(settingname::FontSize), QStringLiteral("10"));
    // Never the program's directory, which an installed program cannot write.
    QCOMPARE(stored(settingname::LocationPath), userDocumentsDirectory());
    QVERIFY(stored(settingname::LocationPath) != QCoreApplication::applicationDirPath());
    QCOMPARE(globals().options.gSaveChangesMode, SaveChangesMode::Prompt);
    QCOMPARE(globals().helpFile, QCoreApplication::applicationDirPath() + "/quillon.hlp");
    QCOMPARE(w->preview()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(globals().gEvents);
}

void tst_frmMain::refreshOnStartupNoGivesTheStartUpCommandState()
{
    saveDefaults();
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::RefreshOnStartup, "no",
                        REG_SZ));
    frmMain *w = openWindow();
    QVERIFY(w);

    QCOMPARE(w->tree()->count(), 0);
    QCOMPARE(w->windowTitle(), StoreFixture::kDefaultUser + " - Quillon");
    QCOMPARE(w->statusText(), QStringLiteral("Ready"));

    // Exactly these are off, no more: the tree can still be built.
    QStringList offButtons;
    for (const ToolButtonDef &def : toolbarButtons()) {
        if (!def.key.isEmpty() && !w->toolButton(def.key)->isEnabled())
            offButtons << def.key;
    }
    QCOMPARE(offButtons, QStringList({"New", "Open", "Save", "Delete", "Properties",
                                      "Agent Properties", "Send"}));
    // Qt counts a hidden item as disabled, so the hidden Find and Replace
    // are looked at apart from the rest.
    QStringList offItems;
    for (const MenuDef &menu : mainMenus()) {
        for (const MenuItemDef &def : menu.items) {
            if (!def.separator && !def.hidden && !w->menuItem(def.name)->isEnabled())
                offItems << def.name;
        }
    }
    QCOMPARE(offItems,
             QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileSave", "mnuFileSaveAs",
                          "mnuFileDelete", "mnuFileAgentLog", "mnuFileAgentProperties",
                          "mnuFileScriptHistory", "mnuFolderProperties", "mnuFileRouteMap",
                          "mnuFileProcInst",
                          "mnuFileExport", "mnuFileInstalledAgents", "mnuFileSend"}));
    for (const char *name : {"mnuEditFind", "mnuEditReplace"}) {
        w->menuItem(name)->setVisible(true);
        QVERIFY2(!w->menuItem(name)->isEnabled(), name);
    }

    w->close();
    QCOMPARE(stored(settingname::RefreshOnStartup), kNo);
}

// A missing ViewFolders value means something else here than on a first run: with the other
// settings present the tree is hidden, while an empty registry shows everything. saveDefaults()
// makes that difference, so it must run before the deletion.
void tst_frmMain::deletedViewFoldersHidesTheTreeAndWritesNo()
{
    saveDefaults();
    QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::ViewFolders));
    frmMain *w = openWindow();
    QVERIFY(w);

    QVERIFY(!w->menuItem("mnuViewFolderTree")->isChecked());
    QVERIFY(!w->toolButton("ViewFolder")->isChecked());
    QVERIFY(!w->tree()->isVisible());
    QVERIFY(w->preview()->isVisible());
    // The preview has the tab control to itself.
    auto *tab = w->findChild<QTabWidget *>("SSTab1");
    // Half the tab control plus 600 twips is more than the preview can have beside the tree. With
    // both shown, the tree takes half less 120 twips, and 60 go to the gap and 60 to the bottom
    // margin, which leaves the preview half at most. At 96 dots per inch the 600 twips are 40
    // pixels of clearance.
    QVERIFY(w->preview()->height() > tab->height() / 2 + pxY(600));

    w->close();
    // The value that was missing at load is now written out, so the next start reads a plain "no".
    QCOMPARE(stored(settingname::ViewFolders), kNo);
    QCOMPARE(stored(settingname::ViewPreview), kYes);
}

void tst_frmMain::savedViewsAndFontAreRestored()
{
    saveDefaults();
    const auto put = [](const QString &name, const char *text) {
        QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, name, text, REG_SZ));
    };
    put(settingname::ViewToolbar, "no");
    put(settingname::ViewStatusBar, "no");
    put(settingname::FontName, "DejaVu Serif");
    put(settingname::FontSize, "13.5");
    put(settingname::FontBold, "yes");
    put(settingname::FontItalic, "yes");
    put(settingname::Maximized, "yes");
    put(settingname::SaveChangesMode, "Save");
    frmMain *w = openWindow();
    QVERIFY(w);

    QVERIFY(!w->findChild<QToolBar *>("tbToolBar")->isVisible());
    QVERIFY(!w->findChild<QStatusBar *>("sbStatusBar")->isVisible());
    QVERIFY(!w->menuItem("mnuViewToolbar")->isChecked());
    QVERIFY(!w->menuItem("mnuViewStatusBar")->isChecked());
    const QFont font = w->preview()->font();
    QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(font.pointSizeF(), 13.5);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    QVERIFY(w->windowState() & Qt::WindowMaximized);
    QCOMPARE(globals().options.gSaveChangesMode, SaveChangesMode::Prompt);

    // Without a toolbar the tab control starts at the top.
    QCOMPARE(w->findChild<QTabWidget *>("SSTab1")->y(), 0);

    w->close();
    QCOMPARE(stored(settingname::FontSize), QStringLiteral("13.5"));
    QCOMPARE(stored(settingname::FontBold), kYes);
    QCOMPARE(stored(settingname::Maximized), kYes);
    QCOMPARE(stored(settingname::ViewToolbar), kNo);
    QCOMPARE(stored(settingname::SaveChangesMode), QStringLiteral("prompt"));
}

// Each pane takes its turn as the last one, and each is attacked from the menu and from the
// toolbar, which makes four rows.
void tst_frmMain::viewSwitchRefusesToHideTheLastPane_data()
{
    QTest::addColumn<QString>("hiddenFirst");
    QTest::addColumn<QString>("lastPane");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("fromButton");

    QTest::newRow("tree alone, menu") << "mnuViewPreview" << "mnuViewFolderTree" << "ViewFolder"
                                      << false;
    QTest::newRow("tree alone, button") << "mnuViewPreview" << "mnuViewFolderTree"
                                        << "ViewFolder" << true;
    QTest::newRow("preview alone, menu") << "mnuViewFolderTree" << "mnuViewPreview"
                                         << "ViewPreview" << false;
    QTest::newRow("preview alone, button") << "mnuViewFolderTree" << "mnuViewPreview"
                                           << "ViewPreview" << true;
}

void tst_frmMain::viewSwitchRefusesToHideTheLastPane()
{
    QFETCH(QString, hiddenFirst);
    QFETCH(QString, lastPane);
    QFETCH(QString, button);
    QFETCH(bool, fromButton);
    frmMain *w = openWindow();
    QVERIFY(w);
    QWidget *pane = lastPane == "mnuViewFolderTree" ? static_cast<QWidget *>(w->tree())
                                                    : w->preview();

    w->menuItem(hiddenFirst)->trigger();
    QVERIFY(!w->menuItem(hiddenFirst)->isChecked());
    const QRect before = pane->geometry();
    QCOMPARE(m_prompter.beeps(), 0);

    if (fromButton)
        w->toolButton(button)->click();
    else
        w->menuItem(lastPane)->trigger();

    QCOMPARE(m_prompter.beeps(), 1);
    QVERIFY(w->menuItem(lastPane)->isChecked());
    QVERIFY(w->toolButton(button)->isChecked());
    QVERIFY(pane->isVisible());
    QCOMPARE(pane->geometry(), before);
}

void tst_frmMain::viewSwitchesHideAndShow()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    const int bothTreeHeight = w->tree()->height();

    w->toolButton("ViewPreview")->click();
    QVERIFY(!w->menuItem("mnuViewPreview")->isChecked());
    QVERIFY(!w->toolButton("ViewPreview")->isChecked());
    QVERIFY(!w->preview()->isVisible());
    QVERIFY(w->tree()->height() > bothTreeHeight);

    w->menuItem("mnuViewPreview")->trigger();
    QVERIFY(w->menuItem("mnuViewPreview")->isChecked());
    QVERIFY(w->toolButton("ViewPreview")->isChecked());
    QVERIFY(w->preview()->isVisible());
    QCOMPARE(w->tree()->height(), bothTreeHeight);

    w->menuItem("mnuViewFolderTree")->trigger();
    QVERIFY(!w->tree()->isVisible());
    QVERIFY(!w->toolButton("ViewFolder")->isChecked());
    w->toolButton("ViewFolder")->click();
    QVERIFY(w->tree()->isVisible());
    QVERIFY(w->menuItem("mnuViewFolderTree")->isChecked());
    QVERIFY(w->toolButton("ViewFolder")->isChecked());
    QCOMPARE(m_prompter.beeps(), 0);
}

void tst_frmMain::showingAPaneAgainReselectsTheNode_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("button");
    QTest::newRow("preview") << "mnuViewPreview" << "ViewPreview";
    QTest::newRow("tree") << "mnuViewFolderTree" << "ViewFolder";
}

void tst_frmMain::showingAPaneAgainReselectsTheNode()
{
    QFETCH(QString, item);
    QFETCH(QString, button);
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    w->tree()->select(m_agentId);
    w->browser()->treOutl_NodeClick();
    QCOMPARE(w->preview()->toPlainText(), m_agentScript);

    w->menuItem(item)->trigger();
    QVERIFY(!w->menuItem(item)->isChecked());
    // What the pane shows while hidden is not the agent's script any more.
    w->preview()->setPlainText(QStringLiteral("stale"));
    w->selection().document.setModified(false);

    w->toolButton(button)->click();
    QVERIFY(w->menuItem(item)->isChecked());
    QCOMPARE(w->preview()->toPlainText(), m_agentScript);
    QCOMPARE(w->selection().strEntryID, m_agentId);
    if (item == "mnuViewFolderTree")
        QTRY_VERIFY(w->tree()->hasFocus());
    QCOMPARE(m_prompter.beeps(), 0);
}

// Switches the bars off one after the other and on again, and compares the tab control with the
// heights set free. The heights are taken from the widgets themselves, so the test holds for any
// style or font.
void tst_frmMain::barsGiveTheirRoomToTheTabControl()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    auto *tab = w->findChild<QTabWidget *>("SSTab1");
    auto *toolbar = w->findChild<QToolBar *>("tbToolBar");
    auto *status = w->findChild<QStatusBar *>("sbStatusBar");
    QCOMPARE(tab->y(), toolbar->height());
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so 1 is added to get
    // the row where the status bar begins.
    QCOMPARE(tab->geometry().bottom() + 1, status->y());
    const int full = tab->height();

    w->menuItem("mnuViewToolbar")->trigger();
    QVERIFY(!toolbar->isVisible());
    QCOMPARE(tab->y(), 0);
    // A hidden widget keeps its last size, so the toolbar's height can still be read here.
    QCOMPARE(tab->height(), full + toolbar->height());

    w->menuItem("mnuViewStatusBar")->trigger();
    QVERIFY(!status->isVisible());
    QCOMPARE(tab->height(), w->centralWidget()->height());

    w->menuItem("mnuViewToolbar")->trigger();
    w->menuItem("mnuViewStatusBar")->trigger();
    QVERIFY(toolbar->isVisible() && status->isVisible());
    QCOMPARE(tab->height(), full);
    QCOMPARE(m_prompter.beeps(), 0);
}

// Checks the split in the design's own unit. At 96 dots per inch a tab control 480 pixels high is
// 7200 twips: the tree gets 7200 / 2 - 120 = 3480 twips, or 232 pixels, and the gap of 60 twips is
// 4 pixels. The widths come from the window's 9000 twips, less 120 for the tree and 110 for the
// preview.
void tst_frmMain::bothPanesShareTheTabControl()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    w->resize(pxX(9000), pxY(8000));
    auto *tab = w->findChild<QTabWidget *>("SSTab1");
    // The window system may carry out a resize later, so the test waits for the new width before
    // it measures anything.
    QTRY_COMPARE(w->width(), pxX(9000));

    // In pixels, within the rounding of the conversion: the tree takes half
    // the tab control less 120 twips; the preview starts 60 twips below it.
    const int tabTwips = qRound(tab->height() * 1440.0 / w->logicalDpiY());
    QVERIFY(qAbs(w->tree()->height() - pxY(tabTwips / 2 - 120)) <= 1);
    const int gap = w->preview()->y() - w->tree()->geometry().bottom() - 1;
    QVERIFY(qAbs(gap - pxY(60)) <= 1);
    QVERIFY(qAbs(w->tree()->width() - pxX(9000 - 120)) <= 1);
    QVERIFY(qAbs(w->preview()->width() - pxX(9000 - 110)) <= 1);
    // The preview ends inside the tab control, 60 twips above its bottom.
    const QPoint bottom = w->preview()->mapTo(tab, QPoint(0, w->preview()->height()));
    // The preview sits on a page inside the tab control, so its own coordinates start lower down;
    // mapTo() above brings its lower edge into those of the tab control. Two pixels are allowed
    // here, since several rounded values add up.
    QVERIFY(qAbs(tab->height() - bottom.y() - pxY(60)) <= 2);
}

// The minimum of 7536 by 6060 twips, 502 by 404 pixels at 96 dots per inch, is that of the whole
// frame, while resize() sets the inner size. The difference between the two is measured first for
// that reason.
void tst_frmMain::tooSmallSnapsBackToTheMinimum()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    const QSize frame = w->frameGeometry().size() - w->size();

    w->resize(200, 150);
    QTRY_COMPARE(w->frameGeometry().width(), pxX(7536));
    QTRY_COMPARE(w->frameGeometry().height(), pxY(6060));

    // Only the dimension that is too small snaps.
    w->resize(pxX(9000) - frame.width(), 150);
    QTRY_COMPARE(w->frameGeometry().height(), pxY(6060));
    QCOMPARE(w->frameGeometry().width(), pxX(9000));
}

void tst_frmMain::statBarTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << false << "Ready";
    QTest::newRow("empty, waiting") << "" << true << "Ready, please wait...";
    QTest::newRow("text") << "Agent saved." << false << "Agent saved.";
    QTest::newRow("text, waiting") << "Retrieving script" << true
                                   << "Retrieving script, please wait...";
}

// An empty text stands for "Ready", and a wait adds ", please wait..." to whichever text applies.
// QTEST compares with the "shown" column of the current row, which is why that column is not
// fetched.
void tst_frmMain::statBarTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, wait);
    frmMain *w = openWindow(false);
    QVERIFY(w);
    w->StatBar(text, wait);
    QTEST(w->findChild<QLabel *>("pnlMessage")->text(), "shown");
}

void tst_frmMain::statBarPaintsBeforeTheEventLoopRuns()
{
    // A long operation sets its text and then blocks: the text is on the
    // screen only if the panel painted before the call returned.
    frmMain *w = openWindow();
    QVERIFY(w);
    auto *panel = w->findChild<QLabel *>("pnlMessage");
    QVERIFY(panel);
    PaintCounter paints;
    // Installed when the window is already on the screen, so the paints of its first appearance
    // are not counted. Nothing between StatBar() and the check runs the event loop.
    panel->installEventFilter(&paints);
    w->StatBar(QStringLiteral("Refreshing folder tree"), true);
    QVERIFY(paints.count > 0);
}

void tst_frmMain::theKeyboardStartsInTheTree_data()
{
    QTest::addColumn<bool>("treeShown");
    QTest::newRow("tree shown") << true;
    QTest::newRow("tree hidden") << false;
}

// With the tree hidden the focus has to go to the preview, as a hidden widget cannot take keys.
void tst_frmMain::theKeyboardStartsInTheTree()
{
    QFETCH(bool, treeShown);
    saveDefaults();
    if (!treeShown)
        QVERIFY(DeleteRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::ViewFolders));
    frmMain *w = openWindow();
    QVERIFY(w);
    // An inactive application has no focus widget, so the window must be active before the focus
    // can be looked at.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *expected = treeShown ? static_cast<QWidget *>(w->tree()) : w->preview();
    QTRY_COMPARE(QApplication::focusWidget(), expected);
    if (treeShown) {
        // The arrows walk the tree at once.
        const QString before = w->tree()->selectedKey();
        // Up has an effect only if the node selected at load has another above it, so this also
        // fails if the load selects the topmost one or none.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QVERIFY(w->tree()->selectedKey() != before);
    }
}

// A different text is set before each change of tab, so the "Ready" that follows can only come
// from the change itself, in both directions.
void tst_frmMain::tabChangeShowsReady()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    auto *tab = w->findChild<QTabWidget *>("SSTab1");
    QCOMPARE(tab->count(), 2);
    QCOMPARE(tab->tabText(0), QStringLiteral("Administration"));
    QCOMPARE(tab->tabText(1), QStringLiteral("Installation"));
    QCOMPARE(tab->widget(1)->objectName(), QStringLiteral("tabInstallation"));
    QCOMPARE(w->tree()->parentWidget(), tab->widget(0));
    QCOMPARE(w->preview()->parentWidget(), tab->widget(0));

    w->StatBar("Working", true);
    tab->setCurrentIndex(1);
    QCOMPARE(w->statusText(), QStringLiteral("Ready"));
    w->StatBar("Working", true);
    tab->setCurrentIndex(0);
    QCOMPARE(w->statusText(), QStringLiteral("Ready"));
}

// Qt keeps override cursors on a stack. If each SetWaitCursor(true) pushed one, the two calls here
// would leave a wait cursor behind after the single false; and a false without a cursor set must
// do no harm.
void tst_frmMain::waitCursorIsAStateNotACount()
{
    frmMain *w = openWindow(false);
    QVERIFY(w);
    QVERIFY(!QApplication::overrideCursor());
    w->SetWaitCursor(true);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    w->SetWaitCursor(true);
    w->SetWaitCursor(false);
    QVERIFY(!QApplication::overrideCursor());
    w->SetWaitCursor(false);
    QVERIFY(!QApplication::overrideCursor());
}

// The same key can reach a command by two ways, the window's key preview and the menu item's
// shortcut. The rows with preview on and 1 run guard against both firing for one key press; the
// disabled rows expect 0 with the preview on and with it off.
void tst_frmMain::keyPreviewRunsCommandsOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<int>("runs");

    QTest::newRow("Ctrl+N previewed") << int(Qt::Key_N) << "mnuFileNew" << true << true << 1;
    QTest::newRow("Ctrl+O previewed") << int(Qt::Key_O) << "mnuFileOpen" << true << true << 1;
    QTest::newRow("Ctrl+S previewed") << int(Qt::Key_S) << "mnuFileSave" << true << true << 1;
    QTest::newRow("Ctrl+S previewed, disabled") << int(Qt::Key_S) << "mnuFileSave" << false
                                                << true << 0;
    QTest::newRow("Ctrl+S as a plain shortcut") << int(Qt::Key_S) << "mnuFileSave" << true
                                                << false << 1;
    QTest::newRow("Ctrl+N disabled, no preview") << int(Qt::Key_N) << "mnuFileNew" << false
                                                 << false << 0;
}

void tst_frmMain::keyPreviewRunsCommandsOnce()
{
    QFETCH(int, key);
    QFETCH(QString, command);
    QFETCH(bool, enabled);
    QFETCH(bool, preview);
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);

    QAction *item = w->menuItem(command);
    // Set after the tree has the focus, because selecting a node may change which commands are
    // enabled.
    item->setEnabled(enabled);
    // Only how often the command is reached counts here.
    item->disconnect();
    QSignalSpy ran(item, &QAction::triggered);
    // The tree's own focus handling may switch the preview on; the test
    // sets it as the row says after the focus has arrived.
    w->setKeyPreview(preview);
    QTest::keyClick(w->tree(), Qt::Key(key), Qt::ControlModifier);
    QTEST(int(ran.size()), "runs");
}

// The preview is not just another way to the command: for Ctrl+V it holds the key back, so Paste
// does not run while it is on. The second half sends the same key with the preview off, which
// shows that the shortcut itself works and the 0 was no accident.
void tst_frmMain::keyPreviewSwallowsCtrlV()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    w->menuItem("mnuEditPaste")->disconnect();
    QSignalSpy pasted(w->menuItem("mnuEditPaste"), &QAction::triggered);

    w->setKeyPreview(true);
    QTest::keyClick(w->tree(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.size(), 0);

    // Without the preview the key is the Paste command's shortcut.
    w->setKeyPreview(false);
    QTest::keyClick(w->tree(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.size(), 1);
}

// Qt counts a hidden item as disabled, and its shortcut would normally rest with it. The command
// is still expected to run once, although the item is not to be seen in the menu.
void tst_frmMain::hiddenTimeDateKeepsCtrlT()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    w->menuItem("mnuEditTimeDate")->disconnect();
    QSignalSpy ran(w->menuItem("mnuEditTimeDate"), &QAction::triggered);
    QVERIFY(!w->menuItem("mnuEditTimeDate")->isVisible());
    QTest::keyClick(w->tree(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(ran.size(), 1);
}

void tst_frmMain::clockPanelsShowTodayAndNow()
{
    frmMain *w = openWindow(false);
    QVERIFY(w);
    const QLocale locale;
    QCOMPARE(w->findChild<QLabel *>("pnlDate")->text(),
             locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    // Kept current: within a second or two of the clock.
    QTRY_COMPARE(w->findChild<QLabel *>("pnlTime")->text(),
                 locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

void tst_frmMain::shutDownRunsInOrder_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close box") << "close box";
    QTest::newRow("E&xit") << "exit";
}

// Takes samples at three kinds of moment to pin down the order: in the message the failed save
// puts up, in the picker's close event, and at each aboutToRelease signal. Together they give
// save, picker, events object, session, mail client. Both ways of closing must pass through the
// same steps.
void tst_frmMain::shutDownRunsInOrder()
{
    QFETCH(QString, how);
    frmMain *w = openWindow();
    QVERIFY(w);
    PickerProbe picker;
    picker.show();
    w->setPicker(&picker, nullptr);
    QSignalSpy unloaded(w, &frmMain::unloaded);
    // What is alive as each global object is about to go: the events object
    // before the session's log-off, the mail client after it.
    QStringList releases;
    // Turns each signal into one line of text. The session has three states, "on", "off" for an
    // object that is logged off, and "gone"; the mail client is "on" only if the application and
    // the namespace exist and the latter is logged on. The signal comes before the release, so the
    // line for gSession still reads "session on".
    connect(w, &frmMain::aboutToRelease, this, [&releases](const QString &global) {
        const AppGlobals &g = globals();
        releases << global + QStringLiteral(": events ") + (g.gEvents ? "alive" : "gone")
                        + QStringLiteral(", session ")
                        + (g.gSession && g.gSession->loggedOn() ? "on" : g.gSession ? "off" : "gone")
                        + QStringLiteral(", mail client ")
                        + (g.gOutlookApp && g.gOutlookNS && g.gOutlookNS->loggedOn() ? "on" : "gone");
    });

    // A registry that refuses every value makes the save speak up; what is
    // alive at that moment shows where in the order the save runs.
    QFile::remove(registryFile(HKEY_CURRENT_USER));
    // A directory in place of the registry's file lets no value be written. This must wait until
    // the window is loaded, as the load itself reads and writes settings.
    QVERIFY(QDir().mkpath(registryFile(HKEY_CURRENT_USER)));
    bool waitCursorDuringSave = false;
    bool sessionDuringSave = false;
    bool eventsDuringSave = false;
    bool pickerOpenDuringSave = false;
    // The answer is given as a function, which runs while the message is up. That is the one
    // moment at which the test can look at the middle of the save.
    m_prompter.expectMessage([&](const MessagePrompt &) {
        waitCursorDuringSave = QApplication::overrideCursor()
                               && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        sessionDuringSave = globals().gSession && globals().gSession->loggedOn();
        eventsDuringSave = globals().gEvents != nullptr;
        pickerOpenDuringSave = picker.isVisible();
        return PromptAnswer::Ok;
    });

    if (how == "exit")
        w->menuItem("mnuFileExit")->trigger();
    else
        w->windowHandle()->close();

    QCOMPARE(m_prompter.messageTexts(), QStringList{kSettingsSaveFailed});
    QVERIFY(waitCursorDuringSave);
    QVERIFY(sessionDuringSave);
    QVERIFY(eventsDuringSave);
    QVERIFY(pickerOpenDuringSave);

    // The picker went next, while the events object and the session lived.
    QVERIFY(picker.closed);
    QVERIFY(picker.eventsAlive);
    QVERIFY(picker.sessionLoggedOn);

    QCOMPARE(releases, QStringList({
                           "gEvents: events alive, session on, mail client on",
                           "gSession: events gone, session on, mail client on",
                           "gOutlookApp: events gone, session gone, mail client on",
                       }));
    QVERIFY(!globals().gEvents);
    QVERIFY(!globals().gSession);
    QVERIFY(!globals().gOutlookNS);
    QVERIFY(!globals().gOutlookApp);
    // The wait cursor seen during the save has to be taken away again by the end.
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!w->isVisible());
    QCOMPARE(unloaded.size(), 1);
}

void tst_frmMain::panesHaveNamesAndTabLeavesTheReadOnlyPreview()
{
    frmMain *w = openWithTreeFocused();
    QVERIFY(w);
    // What a screen reader announces for the two panes.
    for (QWidget *pane : {static_cast<QWidget *>(w->tree()), static_cast<QWidget *>(w->preview())}) {
        // A widget that offers nothing to assistive tools gives a null interface, which is checked
        // before its name is read.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(pane);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), qPrintable(pane->objectName()));
    }
    QCOMPARE(w->tree()->accessibleName(), QStringLiteral("Folder tree"));
    QCOMPARE(w->preview()->accessibleName(), QStringLiteral("Script preview"));

    // A folder's help text is read-only: Tab goes on to the next control
    // instead of being swallowed by the pane.
    QVERIFY(w->preview()->isReadOnly());
    // The tree had the focus so far. The Tab key means something only once the preview has it, and
    // the focus may arrive a little later, so the test waits.
    w->preview()->setFocus();
    QTRY_VERIFY(w->preview()->hasFocus());
    QTest::keyClick(w->preview(), Qt::Key_Tab);
    QTRY_VERIFY(!w->preview()->hasFocus());
    QVERIFY(!w->preview()->toPlainText().contains(QLatin1Char('\t')));
}

// Changes one setting in the global options and one through a menu switch, since the save has to
// gather from both. The picker is never shown here; close() sends its event to a hidden widget as
// well.
void tst_frmMain::shutDownSavesSettingsAndRunsOnce()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    PickerProbe picker;
    w->setPicker(&picker, nullptr);
    QSignalSpy unloaded(w, &frmMain::unloaded);
    globals().options.gDefaultEditor = QStringLiteral("Wordpad");
    w->menuItem("mnuViewStatusBar")->trigger();

    w->close();
    QCOMPARE(stored(settingname::DefaultEditor), QStringLiteral("Wordpad"));
    QCOMPARE(stored(settingname::ViewStatusBar), kNo);
    QVERIFY(picker.closed);
    QVERIFY(picker.settingsWritten);
    QVERIFY(!globals().gSession);

    // A second close finds nothing left to do.
    w->show();
    w->close();
    QCOMPARE(unloaded.size(), 1);
    QVERIFY(m_prompter.prompts().isEmpty());
}

// This macro creates a QApplication, which widgets need before the first of them is built.
QTEST_MAIN(tst_frmMain)
#include "tst_frmmain.moc"
