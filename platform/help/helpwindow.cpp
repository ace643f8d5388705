// SPDX-License-Identifier: Apache-2.0
// The help window. The three pages are Qt Help's own widgets on the one
// engine; topics are read from the compiled manual through the engine, so
// links between topics, pictures and anchors work as in the manual's source.
#include "platform/help/helpwindow.h"

#include "platform/help/helpcollection.h"

#include <QApplication>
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

// A text browser that reads the manual's pages from the help engine.
class HelpBrowser : public QTextBrowser
{
public:
    HelpBrowser(QHelpEngine *engine, QWidget *parent) : QTextBrowser(parent), m_engine(engine)
    {
        setOpenExternalLinks(true);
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

HelpWindow::~HelpWindow() = default;

HelpWindow::Page HelpWindow::currentPage() const
{
    return static_cast<Page>(m_pages->currentIndex());
}

void HelpWindow::showContents()
{
    m_pages->setCurrentIndex(ContentsPage);
    QUrl home(m_engine->customValue(kHelpHomePageKey).toString());
    if (home.isEmpty() || m_engine->findFile(home).isEmpty()) {
        const QStringList manuals = m_engine->registeredDocumentations();
        if (!manuals.isEmpty()) {
            const QList<QUrl> pages =
                m_engine->files(manuals.first(), QString(), QStringLiteral("html"));
            if (!pages.isEmpty())
                home = pages.first();
        }
    }
    if (!home.isEmpty())
        showUrl(home);
    m_engine->contentWidget()->setFocus();
}

void HelpWindow::showIndex(const QString &keyword)
{
    m_pages->setCurrentIndex(IndexPage);
    m_indexFilter->setText(keyword);
    m_engine->indexWidget()->filterIndices(keyword);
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
    // A modal window blocks every window but its own children; the help
    // asked for from inside a modal dialog must still take the keyboard and
    // mouse, so it goes with that dialog for as long as it is open.
    QWidget *modal = QApplication::activeModalWidget();
    QWidget *owner = (modal && modal != this) ? modal : nullptr;
    if (parentWidget() != owner) {
        const QRect geometry = this->geometry();
        setParent(owner, Qt::Window);
        if (!geometry.isEmpty())
            setGeometry(geometry);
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
