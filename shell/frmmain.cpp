// SPDX-License-Identifier: Apache-2.0
// The main window. Its own procedures are the load and shut-down, the pane
// layout, the View switches, the status bar and the window keys; every other
// command is wired in by the subsystem that owns it.
#include "shell/frmmain.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "grids/twips.h"
#include "platform/os/eventlog.h"
#include "platform/programfiles.h"
#include "shell/artwork.h"
#include "shell/commandcollection.h"
#include "shell/commandtable.h"
#include "shell/statustext.h"
#include "shell/unattendedprompter.h"
#include "shell/unsavedscript.h"
#include "shell/windowgeometry.h"
#include "shell/wiring.h"
#include "ui/appglobals.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <utility>

namespace quillon {

namespace {

const QString kTabAdministration = QStringLiteral("Administration");
const QString kTabInstallation = QStringLiteral("Installation");
const QString kCaptionSeparator = QStringLiteral(" - ");
// What a screen reader calls the two panes.
const QString kTreeAccessibleName = QStringLiteral("Folder tree");
const QString kPreviewAccessibleName = QStringLiteral("Script preview");

// The window is designed at this outer size; the first resize snaps its
// height up to the minimum.
constexpr int kDesignedWidth = 7440;
constexpr int kDesignedHeight = 5052;

} // namespace

frmMain::frmMain(AppGlobals &globals, QWidget *parent)
    : QMainWindow(parent),
      m_globals(globals),
      m_settingsStore(userDocumentsDirectory())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppTitle);
    setWindowIcon(quillonIcon());

    m_commands = new CommandCollection(this);
    buildMenus();
    buildClientArea();
    m_selection.document.attach(m_txtPreview);
    buildToolbar();
    registerOwnCommands();

    resize(toPixelsX(kDesignedWidth), toPixelsY(kDesignedHeight));
    qApp->installEventFilter(this);

    // The subsystems' controllers hang off one owner of their own, so that
    // they can go before the window stops being a MainView.
    m_wiring = new QObject(this);
    m_browser = wireBrowse(*this, m_globals, m_wiring);
    if (m_browser) {
        wireScripts(*this, m_globals, *m_browser, m_wiring);
        wireInstall(*this, m_globals, *m_browser, m_wiring);
        wireAgentCommands(*this, m_globals, *m_browser, m_wiring);
        wireRouting(*this, m_globals, *m_browser, m_wiring);
        wireReports(*this, m_globals, *m_browser, m_wiring);
    }
    wireDialogs(*this, m_globals, m_wiring);
}

frmMain::~frmMain()
{
    qApp->removeEventFilter(this);
    if (m_unattended && &prompter() == m_unattended.get())
        setPrompter(m_promptedBefore);
    if (prompter().parentWidget() == this)
        prompter().setParentWidget(nullptr);
    delete m_wiring;
    m_browser = nullptr;
    // The panes go while this is still a MainView: their last focus and
    // hide events must not reach code that asks the window for them.
    delete m_client;
    if (m_waitCursor)
        SetWaitCursor(false);
}

// --- building -------------------------------------------------------------

void frmMain::buildMenus()
{
    m_commands->buildMenus(menuBar(), this);

    // A hidden menu item's shortcut is dead in Qt; Time/Date keeps Ctrl+T
    // through a shortcut of the window's own while its item stays hidden.
    QAction *timeDate = menuItem(cmd::mnuEditTimeDate);
    auto *timeDateKey = new QShortcut(timeDate->shortcut(), this);
    timeDateKey->setEnabled(!timeDate->isVisible());
    connect(timeDateKey, &QShortcut::activated, timeDate, &QAction::trigger);
    connect(timeDate, &QAction::visibleChanged, timeDateKey,
            [timeDate, timeDateKey] { timeDateKey->setEnabled(!timeDate->isVisible()); });

    // Find and Replace stay hidden and keep no shortcut of their own; these
    // keys, which no other command uses, reach them. A hidden item always
    // reads as disabled, so the commands themselves look at the selection.
    const std::pair<QString, QKeySequence> searchKeys[] = {
        {cmd::mnuEditFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {cmd::mnuEditReplace, QKeySequence(Qt::CTRL | Qt::Key_H)},
    };
    for (const auto &[name, keys] : searchKeys) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, menuItem(name), &QAction::trigger);
    }
}

void frmMain::buildClientArea()
{
    // The client area holds the toolbar, the tab control and the status bar
    // at places Form_Resize computes, as the window's layout rules are
    // stated for that area.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    m_tbToolBar = new QToolBar(m_client);
    m_tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_tbToolBar->setMovable(false);
    m_tbToolBar->setFloatable(false);
    m_tbToolBar->setIconSize(QSize(16, 16));
    m_tbToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    m_SSTab1 = new QTabWidget(m_client);
    m_SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *administration = new QWidget;
    administration->setObjectName(QStringLiteral("tabAdministration"));
    m_treOutl = new KeyedTree(administration);
    m_treOutl->setObjectName(QStringLiteral("treOutl"));
    m_treOutl->setAccessibleName(kTreeAccessibleName);
    m_txtPreview = new QPlainTextEdit(administration);
    m_txtPreview->setObjectName(QStringLiteral("txtPreview"));
    m_txtPreview->setAccessibleName(kPreviewAccessibleName);
    QFont designed(kDesignedFontName);
    designed.setPointSizeF(kDesignedFontSize);
    m_txtPreview->setFont(designed);
    m_SSTab1->addTab(administration, kTabAdministration);
    auto *installation = new QWidget;
    installation->setObjectName(QStringLiteral("tabInstallation"));
    m_SSTab1->addTab(installation, kTabInstallation);
    connect(m_SSTab1, &QTabWidget::currentChanged, this, &frmMain::SSTab1_Click);

    m_sbStatusBar = new QStatusBar(m_client);
    m_sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    m_pnlMessage = new QLabel(m_sbStatusBar);
    m_pnlMessage->setObjectName(QStringLiteral("pnlMessage"));
    m_pnlDate = new QLabel(m_sbStatusBar);
    m_pnlDate->setObjectName(QStringLiteral("pnlDate"));
    m_pnlTime = new QLabel(m_sbStatusBar);
    m_pnlTime->setObjectName(QStringLiteral("pnlTime"));
    m_sbStatusBar->addWidget(m_pnlMessage, 1);
    m_sbStatusBar->addPermanentWidget(m_pnlDate);
    m_sbStatusBar->addPermanentWidget(m_pnlTime);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &frmMain::updateClock);
    m_clock->start();
    updateClock();
}

void frmMain::buildToolbar()
{
    m_imlIcons = toolbarImageList();
    m_commands->buildToolbar(m_tbToolBar, m_imlIcons);
}

void frmMain::registerOwnCommands()
{
    // The View switches decide from the check mark as it was before the
    // command, from the menu item or the button alike.
    const auto own = [this](const QString &name, void (frmMain::*handler)(bool)) {
        command(name)->setHandler(this, [this, handler](bool wasChecked) { (this->*handler)(wasChecked); });
    };
    own(cmd::mnuViewFolderTree, &frmMain::mnuViewFolderTree_Click);
    own(cmd::mnuViewPreview, &frmMain::mnuViewPreview_Click);
    own(cmd::mnuViewToolbar, &frmMain::mnuViewToolbar_Click);
    own(cmd::mnuViewStatusBar, &frmMain::mnuViewStatusBar_Click);
    command(cmd::mnuFileExit)->setHandler(this, [this] { close(); });
}

// --- load and shut-down ---------------------------------------------------

bool frmMain::Form_Load()
{
    m_globals.helpFile = programDataDirectory(programDirectory()) + QLatin1Char('/') + kHelpFileName;
    m_globals.sysInfoProgram = helperProgram(programDirectory(), kSysInfoProgramName);

    try {
        m_globals.gEvents = EventsConfig::create();
    } catch (const std::exception &) {
        m_globals.gEvents.reset();
    }
    if (!m_globals.gEvents) {
        prompter().inform(kEventsCreateFailed + QLatin1Char('\r') + kCannotStart,
                          PromptIcon::Critical);
        return false;
    }

    // The later load steps are skipped one by one when they fail: a session
    // the events object refuses still names its user in the caption.
    QString user;
    if (m_globals.gSession) {
        try {
            m_globals.gEvents->AttachSession(*m_globals.gSession);
        } catch (const std::exception &error) {
            logFailure(kEventsAttachFailed, error);
        }
        try {
            user = m_globals.gSession->CurrentUser();
        } catch (const std::exception &) {
            // A caption without the user's name is all this costs.
        }
    }
    setCaption(user + kCaptionSeparator + kAppTitle);
    m_txtPreview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    StatBar(kReady, false);
    loadSettings();
    return true;
}

void frmMain::loadSettings()
{
    UserSettings settings = currentSettings();
    m_settingsStore.readFirstRun(settings);
    applyGlobals(settings);

    m_settingsStore.readRefreshOnStartup(settings);
    m_globals.options.gRefreshOnStartup = settings.options.gRefreshOnStartup;
    if (m_globals.options.gRefreshOnStartup && m_browser) {
        try {
            m_browser->RefreshFolders();
        } catch (const std::exception &error) {
            logFailure(kStartupRefreshFailed, error);
        }
    } else {
        setStartupCommandState();
    }

    m_settingsStore.readGlobals(settings);
    applyGlobals(settings);
    if (m_globals.gSession) {
        m_globals.gSession->setScriptVersionLimit(m_settingsStore.readScriptVersionLimit());
        m_globals.gSession->setScriptVersionBytes(m_settingsStore.readScriptVersionBytes());
    }
    m_globals.exportRawCells = m_settingsStore.readExportRawCells();
    m_settingsStore.readViews(settings);
    applyViews(settings);
    m_settingsStore.readFont(settings);
    applyFont(settings.font);
    m_settingsStore.readMaximized(settings);
    // The normal size and place go first, so that a maximized window comes
    // back to them when it is restored.
    restoreWindowGeometry();
    if (settings.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void frmMain::restoreWindowGeometry()
{
    const std::optional<QRect> saved = readWindowGeometry(kSettingsKey);
    if (!saved)
        return;
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (const std::optional<QRect> placed = restorableGeometry(*saved, screens)) {
        setGeometry(*placed);
        m_geometryRestored = true;
    }
}

void frmMain::setStartupCommandState()
{
    for (const QString &key : startupDisabledToolButtons())
        toolButton(key)->setEnabled(false);
    for (const QString &name : startupDisabledMenuItems())
        menuItem(name)->setEnabled(false);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Closing is never refused.
    Form_QueryUnload();
    event->accept();
}

void frmMain::endSession()
{
    if (m_unloaded || m_ending)
        return;
    m_ending = true;
    m_promptedBefore = &prompter();
    m_unattended = std::make_unique<UnattendedPrompter>();
    setPrompter(m_unattended.get());
    keepUnsavedScript(*this, m_globals.gSession ? m_globals.gSession->storeFile() : QString());
    finishEnding();
}

void frmMain::finishEnding()
{
    // A window of our own that is still open runs an event loop of its own,
    // with the command that opened it waiting below; the close waits until
    // that command has taken its Cancel and run out.
    QWidget *open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (open) {
        if (auto *dialog = qobject_cast<QDialog *>(open))
            dialog->reject();
        else
            open->close();
        QTimer::singleShot(10, this, &frmMain::finishEnding);
        return;
    }
    close();
    setPrompter(m_promptedBefore);
}

void frmMain::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;

    SetWaitCursor(true);
    SaveRegSettings();
    if (m_picker)
        m_picker->close();
    // The events object goes before the session it is attached to, and the
    // mail client last, after the session it was logged on with.
    Q_EMIT aboutToRelease(QStringLiteral("gEvents"));
    m_globals.gEvents.reset();
    Q_EMIT aboutToRelease(QStringLiteral("gSession"));
    if (m_globals.gSession) {
        try {
            m_globals.gSession->Logoff();
        } catch (const std::exception &) {
            // The session is released next in any case, and the program ends.
        }
    }
    m_globals.gSession.reset();
    // The namespace belongs to the application object; it is not logged off.
    Q_EMIT aboutToRelease(QStringLiteral("gOutlookApp"));
    m_globals.gOutlookNS = nullptr;
    m_globals.gOutlookApp.reset();
    SetWaitCursor(false);
    Q_EMIT unloaded();
}

void frmMain::SaveRegSettings()
{
    UserSettings settings = currentSettings();
    m_settingsStore.SaveRegSettings(settings);
    // Not one of the values the save message speaks for: a place that could
    // not be kept costs the user nothing but the first run's place.
    writeWindowGeometry(kSettingsKey, normalGeometry());
    // An empty print-dialog or location setting was given its default.
    m_globals.options = settings.options;
}

UserSettings frmMain::currentSettings() const
{
    UserSettings s;
    s.options = m_globals.options;
    s.viewFolders = isChecked(cmd::mnuViewFolderTree);
    s.viewPreview = isChecked(cmd::mnuViewPreview);
    s.viewToolbar = isChecked(cmd::mnuViewToolbar);
    s.viewStatusBar = isChecked(cmd::mnuViewStatusBar);
    const QFont font = m_txtPreview->font();
    s.font = FontChoice{font.family(), font.pointSizeF(), font.bold(), font.italic()};
    s.maximized = isMaximized();
    return s;
}

void frmMain::applyGlobals(const UserSettings &s)
{
    m_globals.options = s.options;
}

void frmMain::applyViews(const UserSettings &s)
{
    // The buttons show the items' check marks by themselves.
    menuItem(cmd::mnuViewFolderTree)->setChecked(s.viewFolders);
    m_treOutl->setVisible(s.viewFolders);

    menuItem(cmd::mnuViewPreview)->setChecked(s.viewPreview);
    m_txtPreview->setVisible(s.viewPreview);

    menuItem(cmd::mnuViewToolbar)->setChecked(s.viewToolbar);
    m_tbToolBar->setVisible(s.viewToolbar);

    menuItem(cmd::mnuViewStatusBar)->setChecked(s.viewStatusBar);
    m_sbStatusBar->setVisible(s.viewStatusBar);
}

void frmMain::applyFont(const FontChoice &choice)
{
    QFont font = m_txtPreview->font();
    font.setFamily(choice.name);
    if (choice.size > 0)
        font.setPointSizeF(choice.size);
    font.setBold(choice.bold);
    font.setItalic(choice.italic);
    m_txtPreview->setFont(font);
}

// --- View switches and tabs -----------------------------------------------

bool frmMain::isChecked(const QString &menuItemName) const
{
    const QAction *item = m_commands->menuItem(menuItemName);
    return item && item->isChecked();
}

void frmMain::mnuViewFolderTree_Click(bool wasChecked)
{
    switchPane(cmd::mnuViewFolderTree, cmd::mnuViewPreview, m_treOutl, wasChecked);
}

void frmMain::mnuViewPreview_Click(bool wasChecked)
{
    switchPane(cmd::mnuViewPreview, cmd::mnuViewFolderTree, m_txtPreview, wasChecked);
}

void frmMain::switchPane(const QString &itemName, const QString &otherItemName, QWidget *pane,
                         bool wasChecked)
{
    // The item's check mark is the switch's one state; its button shows it.
    QAction *item = menuItem(itemName);
    // The tree and the preview are never both hidden.
    if (wasChecked && !isChecked(otherItemName)) {
        item->setChecked(true);
        prompter().beep();
        return;
    }
    item->setChecked(!wasChecked);
    pane->setVisible(!wasChecked);
    if (!wasChecked) {
        if (pane == m_treOutl)
            m_treOutl->setFocus();
        // A pane shown again shows the selected node afresh: the preview
        // reloads the agent's script.
        if (m_browser)
            m_browser->treOutl_NodeClick();
    }
    Form_Resize();
}

void frmMain::mnuViewToolbar_Click(bool wasChecked)
{
    menuItem(cmd::mnuViewToolbar)->setChecked(!wasChecked);
    m_tbToolBar->setVisible(!wasChecked);
    Form_Resize();
}

void frmMain::mnuViewStatusBar_Click(bool wasChecked)
{
    menuItem(cmd::mnuViewStatusBar)->setChecked(!wasChecked);
    m_sbStatusBar->setVisible(!wasChecked);
    Form_Resize();
}

void frmMain::SSTab1_Click()
{
    const int tab = m_SSTab1->currentIndex();
    if (tab == 0 || tab == 1)
        StatBar(kReady, false);
}

// --- layout ---------------------------------------------------------------

int frmMain::toPixelsX(int twips) const
{
    return twipsToPixelsX(this, twips);
}

int frmMain::toPixelsY(int twips) const
{
    return twipsToPixelsY(this, twips);
}

int frmMain::toTwipsX(int pixels) const
{
    return pixelsToTwipsX(this, pixels);
}

int frmMain::toTwipsY(int pixels) const
{
    return pixelsToTwipsY(this, pixels);
}

QRect frmMain::toPixels(const TwipsRect &r) const
{
    return QRect(toPixelsX(r.left), toPixelsY(r.top), toPixelsX(r.width), toPixelsY(r.height));
}

QPoint frmMain::tabPageOffset() const
{
    // The pages sit below the tab strip; positions inside the tab control
    // count from its own top-left corner, so they are moved by this much.
    const QWidget *stack = m_SSTab1->widget(0)->parentWidget();
    if (m_SSTab1->isVisible() && stack)
        return stack->mapTo(m_SSTab1, QPoint(0, 0));
    return QPoint(0, m_SSTab1->tabBar()->sizeHint().height());
}

void frmMain::Form_Resize()
{
    if (isMinimized())
        return;

    LayoutInput in;
    in.innerWidth = toTwipsX(m_client->width());
    in.innerHeight = toTwipsY(m_client->height());
    in.statusBarHeight = toTwipsY(m_sbStatusBar->sizeHint().height());
    in.toolbarHeight = toTwipsY(m_tbToolBar->sizeHint().height());
    in.tabStripHeight = toTwipsY(tabPageOffset().y());
    in.viewFolderTree = isChecked(cmd::mnuViewFolderTree);
    in.viewPreview = isChecked(cmd::mnuViewPreview);
    in.viewToolbar = isChecked(cmd::mnuViewToolbar);
    in.viewStatusBar = isChecked(cmd::mnuViewStatusBar);
    in.tab = m_tabRect;
    in.tree = m_treeRect;
    in.preview = m_previewRect;

    const LayoutResult out = computeLayout(in);
    m_tabRect = out.tab;
    m_treeRect = out.tree;
    m_previewRect = out.preview;
    placeChildren();
    if ((out.snapWidth || out.snapHeight) && !isMaximized() && !isFullScreen())
        snapOuterSize(out.snapWidth, out.snapHeight);
}

void frmMain::snapOuterSize(bool width, bool height)
{
    // The snap sizes are outer sizes: take off what the frame adds.
    const QSize frame = frameGeometry().size() - size();
    QSize target = size();
    if (width)
        target.setWidth(toPixelsX(kSnapOuterWidth) - frame.width());
    if (height)
        target.setHeight(toPixelsY(kSnapOuterHeight) - frame.height());
    if (target != size())
        resize(target);
}

void frmMain::placeChildren()
{
    const int width = m_client->width();
    const int toolbarHeight = m_tbToolBar->sizeHint().height();
    const int statusHeight = m_sbStatusBar->sizeHint().height();
    m_tbToolBar->setGeometry(0, 0, width, toolbarHeight);
    m_sbStatusBar->setGeometry(0, m_client->height() - statusHeight, width, statusHeight);
    m_SSTab1->setGeometry(toPixels(m_tabRect));
    const QPoint offset = tabPageOffset();
    m_treOutl->setGeometry(toPixels(m_treeRect).translated(-offset));
    m_txtPreview->setGeometry(toPixels(m_previewRect).translated(-offset));
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (!isMaximized() && !m_geometryRestored) {
            if (const QScreen *screen = this->screen())
                move(screen->availableGeometry().center() - frameGeometry().center() + pos());
        }
        // The window opens with the keyboard in the tree, where the arrows
        // and the keypad keys walk it; left to itself Qt would give the
        // focus to the tab strip. With the tree hidden the preview takes it.
        if (!focusWidget()) {
            if (isChecked(cmd::mnuViewFolderTree))
                m_treOutl->setFocus();
            else
                m_txtPreview->setFocus();
        }
    }
    Form_Resize();
}

// --- events ---------------------------------------------------------------

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    if (!m_keyPreview
        || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return false;
    const auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    return Form_KeyDown(static_cast<QKeyEvent *>(event),
                        event->type() == QEvent::ShortcutOverride);
}

bool frmMain::Form_KeyDown(QKeyEvent *event, bool overrideOnly)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;

    QString command;
    switch (event->key()) {
    case Qt::Key_V:
        break;
    case Qt::Key_N:
        command = cmd::mnuFileNew;
        break;
    case Qt::Key_O:
        command = cmd::mnuFileOpen;
        break;
    case Qt::Key_S:
        command = cmd::mnuFileSave;
        break;
    default:
        return false;
    }

    // These keys are the window's while it previews them: claiming the
    // shortcut override keeps the menu shortcuts from running the same
    // command a second time, and the key press that follows does the work.
    event->accept();
    if (overrideOnly)
        return true;
    if (!command.isEmpty()) {
        QAction *item = menuItem(command);
        if (item->isEnabled())
            item->trigger();
    }
    return true;
}

// --- MainView ---------------------------------------------------------------

KeyedTree *frmMain::tree()
{
    return m_treOutl;
}

KeyedTree *frmMain::pickerTree()
{
    return m_pickerTree;
}

QPlainTextEdit *frmMain::preview()
{
    return m_txtPreview;
}

void frmMain::setPicker(QWidget *pickerWindow, KeyedTree *pickerTree)
{
    m_picker = pickerWindow;
    m_pickerTree = pickerTree;
}

Command *frmMain::command(const QString &name)
{
    Command *command = m_commands->command(name);
    Q_ASSERT_X(command, "frmMain::command", qPrintable(name));
    return command;
}

QAction *frmMain::menuItem(const QString &name)
{
    QAction *item = m_commands->menuItem(name);
    Q_ASSERT_X(item, "frmMain::menuItem", qPrintable(name));
    return item;
}

QToolButton *frmMain::toolButton(const QString &key)
{
    QToolButton *button = m_commands->toolButton(key);
    Q_ASSERT_X(button, "frmMain::toolButton", qPrintable(key));
    return button;
}

void frmMain::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmMain::StatBar(const QString &text, bool wait)
{
    m_pnlMessage->setText(statusMessage(text, wait));
    // Long operations block the event loop right after this; the text must
    // reach the screen now, not when they are over.
    if (m_pnlMessage->isVisible())
        m_pnlMessage->repaint();
}

void frmMain::addStatusPanel(QWidget *panel)
{
    // Right of the message panel, left of the date and time.
    // The index counts the message panel too.
    m_sbStatusBar->insertPermanentWidget(1, panel);
}

QString frmMain::statusText() const
{
    return m_pnlMessage->text();
}

void frmMain::SetWaitCursor(bool on)
{
    // The pointer is a state, not a count: on twice and off once ends it.
    if (on == m_waitCursor)
        return;
    m_waitCursor = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMain::updateClock()
{
    const QLocale locale;
    m_pnlDate->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
    m_pnlTime->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
}

} // namespace quillon
