// SPDX-License-Identifier: Apache-2.0
// The help window. The three pages are Qt Help's own widgets on the one
// engine; topics are read from the compiled manual through the engine, so
// links between topics, pictures and anchors work as in the manual's source.
#include "platform/help/helpwindow.h"

#include "platform/help/helpcollection.h"
#include "platform/os/registry.h"
#include "platform/prompter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QPointer>
#include <QPrinter>
#include <QToolBar>
#include <QWindow>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The search panes' arrow buttons show no text; their tool tips, where Qt
// gives them one, say what they do.
void nameIconButtons(QWidget *within, const QString &fallback)
{
    for (QToolButton *button : within->findChildren<QToolButton *>()) {
        if (button->text().isEmpty() && button->accessibleName().isEmpty())
            button->setAccessibleName(button->toolTip().isEmpty() ? fallback : button->toolTip());
    }
}

const QString kDefaultTitle = QStringLiteral("Help");
const QString kHelpScheme = QStringLiteral("qthelp");

// Where the window's size and place are kept, as the system's help engine
// keeps them for the user.
const QString kPlacementKey = QStringLiteral("Software\\Quillon Platform\\Help");
const QString kPlacementValue = QStringLiteral("WindowPlacement");

// The topic's title, then the printer or the PDF file.
const QString kPrintFailed =
    QStringLiteral("The topic \"%1\" could not be printed: the printer \"%2\" did not take it.");
const QString kPrintFileFailed =
    QStringLiteral("The topic \"%1\" could not be printed: the file \"%2\" could not be written.");

// The help window's own prompts stand on it, not on the main window that
// the program's prompts are parented to.
class PromptsOver
{
public:
    explicit PromptsOver(QWidget *window) : m_before(prompter().parentWidget())
    {
        prompter().setParentWidget(window);
    }
    ~PromptsOver() { prompter().setParentWidget(m_before); }
    PromptsOver(const PromptsOver &) = delete;
    PromptsOver &operator=(const PromptsOver &) = delete;

private:
    QPointer<QWidget> m_before;
};

QIcon themed(const char *name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// A text browser that reads the manual's pages from the help engine. Its
// links are followed here: one into the manual (a qthelp address, which
// the browser would otherwise hand to the desktop as foreign) opens in the
// window, one to the web or a mail address goes to the desktop.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
    {
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
            const QUrl target = source().resolved(link);
            if (target.scheme() == kHelpScheme)
                setSource(target);
            else
                QDesktopServices::openUrl(target);
        });
    }

    QVariant loadResource(int type, const QUrl &name) override
    {
        if (name.scheme() == kHelpScheme)
            return m_engine->fileData(name);
        return QTextBrowser::loadResource(type, name);
    }

private:
    QHelpEngine *m_engine;
};

} // namespace

HelpWindow::HelpWindow(QHelpEngine *engine, QWidget *parent)
    : QMainWindow(parent), m_engine(engine)
{
    m_engine->setParent(this);
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(m_engine->customValue(kHelpWindowTitleKey, kDefaultTitle).toString());
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *splitter = new QSplitter(this);
    m_pages = new QTabWidget(splitter);
    m_pages->setObjectName(QStringLiteral("helpPages"));

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    m_pages->addTab(contents, tr("&Contents"));

    auto *indexPage = new QWidget;
    auto *indexLayout = new QVBoxLayout(indexPage);
    auto *indexLabel = new QLabel(tr("&Type the keyword to find:"), indexPage);
    m_indexFilter = new QLineEdit(indexPage);
    m_indexFilter->setObjectName(QStringLiteral("helpIndexFilter"));
    indexLabel->setBuddy(m_indexFilter);
    QHelpIndexWidget *index = m_engine->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(m_indexFilter);
    indexLayout->addWidget(index);
    m_pages->addTab(indexPage, tr("&Index"));

    QHelpSearchEngine *search = m_engine->searchEngine();
    auto *searchPage = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchQueryWidget *query = search->queryWidget();
    query->setObjectName(QStringLiteral("helpSearchQuery"));
    QHelpSearchResultWidget *results = search->resultWidget();
    results->setObjectName(QStringLiteral("helpSearchResults"));
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    m_pages->addTab(searchPage, tr("&Search"));

    m_browser = new HelpBrowser(m_engine, splitter);
    m_browser->setObjectName(QStringLiteral("helpTopic"));

    // Names for screen readers where no label says what a pane is: the
    // tabs name their pages, not the lists on them.
    contents->setAccessibleName(tr("Contents"));
    index->setAccessibleName(tr("Index"));
    m_browser->setAccessibleName(tr("Topic"));
    for (QLineEdit *words : query->findChildren<QLineEdit *>())
        words->setAccessibleName(tr("Search for"));
    nameIconButtons(query, tr("Earlier or later search"));
    nameIconButtons(results, tr("Page of results"));
    for (QTextBrowser *found : results->findChildren<QTextBrowser *>())
        found->setAccessibleName(tr("Search results"));
    splitter->addWidget(m_pages);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    resize(860, 620);
    splitter->setSizes({260, 600});
    buildToolBar();
    restorePlacement();

    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showUrl);
    // The contents are read in the background; open the manual's top level
    // and mark the topic shown once they are there.
    connect(m_engine->contentModel(), &QHelpContentModel::contentsCreated, contents,
            [this, contents] {
                contents->expandToDepth(0);
                const QModelIndex item = contents->indexOf(m_browser->source());
                if (item.isValid())
                    contents->setCurrentIndex(item);
            });
    connect(m_indexFilter, &QLineEdit::textChanged, index,
            [index](const QString &text) { index->filterIndices(text); });
    connect(m_indexFilter, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink &link) { showUrl(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink> &links) {
                if (!links.isEmpty())
                    showUrl(links.first().url);
            });
    connect(query, &QHelpSearchQueryWidget::search, this, &HelpWindow::runSearch);
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showUrl);
    connect(search, &QHelpSearchEngine::indexingStarted, query, [query] { query->setEnabled(false); });
    connect(search, &QHelpSearchEngine::indexingFinished, query, [query] { query->setEnabled(true); });
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this, contents](const QUrl &url) {
        const QModelIndex item = contents->indexOf(url);
        if (item.isValid())
            contents->setCurrentIndex(item);
    });

    // The index for full-text search is built on the first opening and kept
    // with the user's copy of the collection.
    search->scheduleIndexDocumentation();
}

HelpWindow::~HelpWindow()
{
    // The program's end closes the window without a close event.
    if (isVisible())
        savePlacement();
}

void HelpWindow::buildToolBar()
{
    auto *bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("helpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto add = [this](QToolBar *on, const char *name, const QString &text, const QIcon &icon,
                            const QList<QKeySequence> &keys, auto slot) {
        auto *action = new QAction(icon, text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        QString tip = action->text().remove(QLatin1Char('&'));
        if (!keys.isEmpty())
            tip += QStringLiteral(" (%1)").arg(keys.first().toString(QKeySequence::NativeText));
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        if (on)
            on->addAction(action);
        return action;
    };
    QAction *back = add(bar, "helpBack", tr("&Back"), themed("go-previous", QStyle::SP_ArrowBack),
                        {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)},
                        [this] { m_browser->backward(); });
    QAction *forward = add(bar, "helpForward", tr("&Forward"), themed("go-next", QStyle::SP_ArrowForward),
                           {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::Key_Forward)},
                           [this] { m_browser->forward(); });
    add(bar, "helpHome", tr("&Home"), themed("go-home", QStyle::SP_DirHomeIcon),
        {QKeySequence(Qt::ALT | Qt::Key_Home)}, [this] { goHome(); });
    bar->addSeparator();
    add(bar, "helpPrint", tr("&Print..."), themed("document-print", QStyle::SP_FileIcon),
        {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { printTopic(); });
    // Closing has no button: Esc and Ctrl+W, and the window's close box.
    add(nullptr, "helpClose", tr("&Close"), QIcon(),
        {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}, [this] { close(); });

    back->setEnabled(false);
    forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
}

QAction *HelpWindow::command(const QString &name) const
{
    return findChild<QAction *>(name);
}

void HelpWindow::restorePlacement()
{
    const QVariant stored = GetRegValue(HKEY_CURRENT_USER, kPlacementKey, kPlacementValue);
    if (stored.isValid())
        restoreGeometry(QByteArray::fromBase64(stored.toString().toLatin1()));
}

void HelpWindow::savePlacement()
{
    // A place that cannot be kept only means the next window opens at the
    // default size: nothing to tell the user.
    SetRegValue(HKEY_CURRENT_USER, kPlacementKey, kPlacementValue,
                QString::fromLatin1(saveGeometry().toBase64()), REG_SZ);
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    savePlacement();
    QMainWindow::closeEvent(event);
}

void HelpWindow::hideEvent(QHideEvent *event)
{
    // Kept on every hiding, so that a window closed with its program's
    // session is remembered too.
    if (!isMinimized())
        savePlacement();
    QMainWindow::hideEvent(event);
}

QUrl HelpWindow::homeUrl() const
{
    QUrl home(m_engine->customValue(kHelpHomePageKey).toString());
    if (home.isEmpty() || m_engine->findFile(home).isEmpty()) {
        home.clear();
        const QStringList manuals = m_engine->registeredDocumentations();
        if (!manuals.isEmpty()) {
            const QList<QUrl> pages =
                m_engine->files(manuals.first(), QString(), QStringLiteral("html"));
            if (!pages.isEmpty())
                home = pages.first();
        }
    }
    return home;
}

void HelpWindow::goHome()
{
    const QUrl home = homeUrl();
    if (!home.isEmpty())
        showUrl(home);
}

void HelpWindow::setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory)
{
    m_printerFactory = std::move(factory);
}

void HelpWindow::printTopic()
{
    std::unique_ptr<QPrinter> printer =
        m_printerFactory ? m_printerFactory() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QString title = currentTitle();
    printer->setDocName(title);
    const PromptsOver over(this);
    if (!prompter().printDialog(*printer))
        return;
    m_browser->document()->print(printer.get());
    if (printer->printerState() == QPrinter::Error) {
        const QString file = printer->outputFileName();
        prompter().inform(file.isEmpty() ? kPrintFailed.arg(title, printer->printerName())
                                         : kPrintFileFailed.arg(title, file),
                          PromptIcon::Critical, windowTitle());
    }
}

HelpWindow::Page HelpWindow::currentPage() const
{
    return static_cast<Page>(m_pages->currentIndex());
}

void HelpWindow::showContents()
{
    m_pages->setCurrentIndex(ContentsPage);
    goHome();
    m_engine->contentWidget()->setFocus();
}

void HelpWindow::showIndex(const QString &keyword)
{
    m_pages->setCurrentIndex(IndexPage);
    // An empty keyword opens the index as the user left it.
    if (!keyword.isEmpty()) {
        m_indexFilter->setText(keyword);
        m_engine->indexWidget()->filterIndices(keyword);
    }
    m_indexFilter->setFocus();
    m_indexFilter->selectAll();
}

bool HelpWindow::showTopic(const QString &identifier)
{
    const QList<QHelpLink> links = m_engine->documentsForIdentifier(identifier);
    if (links.isEmpty())
        return false;
    m_pages->setCurrentIndex(ContentsPage);
    showUrl(links.first().url);
    m_browser->setFocus();
    return true;
}

void HelpWindow::showUrl(const QUrl &url)
{
    if (url.scheme() == kHelpScheme || url.isRelative())
        m_browser->setSource(url);
}

QUrl HelpWindow::currentUrl() const
{
    return m_browser->source();
}

QString HelpWindow::currentTitle() const
{
    return m_browser->documentTitle();
}

void HelpWindow::present()
{
    // A modal window blocks every window but those that stand on it. The
    // help asked for from inside a modal dialog must still take the
    // keyboard and mouse, so it stands on that dialog (as a transient
    // window, never its child) while the dialog is open, and stays when the
    // dialog closes.
    QWidget *modal = QApplication::activeModalWidget();
    QWindow *owner = (modal && modal != this && modal->window() != this) ? modal->window()->windowHandle()
                                                                       : nullptr;
    winId();
    QWindow *own = windowHandle();
    if (own && own->transientParent() != owner) {
        const bool shown = isVisible();
        if (shown)
            hide();
        own->setTransientParent(owner);
    }
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void HelpWindow::runSearch()
{
    QHelpSearchEngine *search = m_engine->searchEngine();
    search->search(search->queryWidget()->searchInput());
}

} // namespace quillon
