// SPDX-License-Identifier: Apache-2.0
// The stand-in main window of the browsing suites.
#include "tests/browse/browsetestview.h"

#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "shell/wiring.h"
#include "textedit/textedits.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

// Puts a real tree, preview pane and command collection into one small window, so that a browsing
// test can drive the controller without the full application. The constructor builds the widgets,
// menus and hidden toolbar; logOn then fills the shared globals and creates the controller from
// them, so browser() may be used only after logOn. What the controller reports is kept in plain
// members, and the two query methods at the end tell a test which commands are enabled.
BrowseTestView::BrowseTestView()
    : m_menuBar(new QMenuBar(this)), m_tree(new KeyedTree(this)), m_preview(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmMain"));
    m_tree->setObjectName(QStringLiteral("treOutl"));
    m_preview->setObjectName(QStringLiteral("txtPreview"));
    m_selection.document.attach(m_preview);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_tree);
    layout->addWidget(m_preview);
    resize(500, 500);

    m_commands.buildMenus(m_menuBar, this);
    auto *toolbar = new QToolBar(this);
    toolbar->hide();
    m_commands.buildToolbar(toolbar, {});
    // Both items start disabled, so a test that finds them enabled later knows that they were
    // switched on after the window was built.
    for (const QString &name : {QStringLiteral("mnuFileExport"), QStringLiteral("mnuFileInstalledAgents")})
        m_commands.menuItem(name)->setEnabled(false);

    connect(m_commands.menuItem(QStringLiteral("mnuViewFolderTree")), &QAction::toggled, m_tree,
            &QWidget::setVisible);
    connect(m_commands.menuItem(QStringLiteral("mnuViewPreview")), &QAction::toggled, m_preview,
            &QWidget::setVisible);
    // Every edit of the pane's text marks it changed, as the script
    // editing code does in the real window.
    connectTextEdits(m_preview, this, [this] { m_selection.document.setModified(true); });
}

// Without a call to logOn the controller pointer is still null, and deleting null does nothing.
BrowseTestView::~BrowseTestView()
{
    // The controller calls back into this window on the tree's focus-out,
    // which the base destructor still delivers; it goes first.
    delete m_browser;
}

void BrowseTestView::logOn()
{
    m_globals.gSession = std::make_unique<Session>();
    m_globals.gSession->Logon();
    m_globals.gEvents = EventsConfig::create();
    m_globals.gEvents->AttachSession(*m_globals.gSession);
    m_globals.gOutlookApp = OutlookApplication::create();
    m_globals.gOutlookNS = m_globals.gOutlookApp->GetNamespace(QStringLiteral("MAPI"));
    m_globals.gOutlookNS->Logon({}, {}, false, false);
    // Comes last because the controller is handed the globals, which by now hold a session and a
    // mail client that are both logged on.
    m_browser = wireBrowse(*this, m_globals, this);
}

void BrowseTestView::setPicker(QWidget *pickerWindow, KeyedTree *pickerTree)
{
    m_picker = pickerWindow;
    m_pickerTree = pickerTree;
}

// An empty text is recorded as "Ready". With wait set, "Retrieving script" is recorded as
// "Retrieving script, please wait...".
void BrowseTestView::StatBar(const QString &text, bool wait)
{
    QString shown = text.isEmpty() ? QStringLiteral("Ready") : text;
    if (wait)
        shown += QStringLiteral(", please wait...");
    statusTexts.append(shown);
}

// Keeps the order of the names asked for, so a test can compare the result with a list in that
// order. A name without a menu item is left out just as a disabled one is.
QStringList BrowseTestView::enabledMenuItems(const QStringList &names) const
{
    QStringList enabled;
    for (const QString &name : names)
        if (QAction *action = m_commands.menuItem(name); action && action->isEnabled())
            enabled.append(name);
    return enabled;
}

QStringList BrowseTestView::enabledToolButtons(const QStringList &keys) const
{
    QStringList enabled;
    for (const QString &key : keys)
        if (QToolButton *button = m_commands.toolButton(key); button && button->isEnabled())
            enabled.append(key);
    return enabled;
}

} // namespace quillon
