// SPDX-License-Identifier: Apache-2.0
// Help on the real main window and the compiled manual: the two messages
// without a help file, the engine's own description of a help file it
// cannot use, Contents and Search opening the help window's pages, F1 in
// each window opening that window's topic, the full-text search, and the
// manual's sources compiling and linking up; the help window's own
// navigation, printing, closing keys and remembered place, its pages
// keeping their state, and its staying open beside and after the modal
// window that asked for it.
#include "ui/appglobals.h"
#include "browse/keyedtree.h"
#include "dialogs/helpcommands.h"
#include "dialogs/helptopics.h"
#include "platform/help/helpwindow.h"
#include "platform/help/winhelp.h"
#include "shell/frmmain.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/pdfprinter.h"
#include "tests/testlib/pdftext.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"

#include <QAction>
#include <QDialog>
#include <QHelpSearchQueryWidget>
#include <QPointer>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace quillon;

// A menu command or F1 opens the help window, and helpWindow() then looks it up by the help file
// named in globals(). init() installs the sales store, openWindow() starts the main window on it,
// and cleanup() ends both and checks that no help window is left over for the next test.
class tst_Help : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutAHelpFileEachCommandSaysSo_data();
    void withoutAHelpFileEachCommandSaysSo();
    void aHelpFileTheEngineCannotUseShowsItsDescription_data();
    void aHelpFileTheEngineCannotUseShowsItsDescription();
    void contentsOpensTheHelpWindowAtItsContents();
    void searchOpensTheIndex();
    void f1InEachWindowOpensItsTopic_data();
    void f1InEachWindowOpensItsTopic();
    void f1InTheMainWindowFollowsTheKeyboard_data();
    void f1InTheMainWindowFollowsTheKeyboard();
    void aHelpButtonSendsF1ToItsWindow();
    void fullTextSearchFindsTheTopicOfAWord();
    void everyTopicTableRowIsATopicOfTheManual();
    void aClickedLinkOpensItsTopicAndBackForwardHomeRetrace();
    void keysCloseTheHelpWindow_data();
    void keysCloseTheHelpWindow();
    void theWindowOpensAgainWhereItWasLeft();
    void printPrintsTheTopicShown();
    void theIndexAndSearchPagesKeepTheirState();
    void helpAskedFromAModalWindowWorksBesideItAndOutlivesIt();
    void theManualCompilesFromItsSourcesAndItsLinksResolve();

private:
    frmMain *openWindow();
    // The main window, and Help > Contents on it: the help window, active.
    HelpWindow *openHelpContents();
    // Whatever its name suggests, openHelpWindow() serves as a lookup here: the tests rely on null
    // when no help window is open for the file. The path is read from globals() at the time of the
    // call, so after a test changes helpFile this asks for a different window.
    HelpWindow *helpWindow() const { return openHelpWindow(globals().helpFile); }

    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
};

void tst_Help::init()
{
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    installSalesStore(*m_fixture);
}

void tst_Help::cleanup()
{
    ModalDriver::clear();
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
    // The path is spelt out because a test may have cleared or changed globals().helpFile, while
    // the window to look for is still that of the manual beside the test program.
    QVERIFY(!openHelpWindow(QCoreApplication::applicationDirPath() + QStringLiteral("/quillon.hlp")));
}

frmMain *tst_Help::openWindow()
{
    m_window = openLoadedMainWindow();
    return m_window.get();
}

HelpWindow *tst_Help::openHelpContents()
{
    frmMain *window = openWindow();
    if (!window)
        return nullptr;
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = helpWindow();
    // The result is also null when the window does not become active in time. Shortcuts such as
    // Alt+Left and Ctrl+P reach a window's actions only while that window is active, so callers
    // can type them straight after this.
    return help && QTest::qWaitForWindowActive(help) ? help : nullptr;
}

void tst_Help::withoutAHelpFileEachCommandSaysSo_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("Contents") << "mnuHelpContents"
                              << "Unable to display Help Contents. There is no Help associated "
                                 "with this project.";
    QTest::newRow("Search") << "mnuHelpSearch"
                            << "Unable to display Help Index. There is no Help associated with "
                               "this project.";
}

void tst_Help::withoutAHelpFileEachCommandSaysSo()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    frmMain *window = openWindow();
    QVERIFY(window);
    // Cleared only once the window is open, since the other tests find the path already set at
    // that point.
    globals().helpFile.clear();
    // The caption names the selected node by now, not the program alone.
    const QString caption = window->windowTitle();
    QCOMPARE(caption, QStringLiteral("Public Folders - Quillon"));

    m_prompter.expectMessage(PromptAnswer::Ok);
    window->menuItem(item)->trigger();

    QCOMPARE(m_prompter.prompts().size(), 1);
    const RecordedPrompt &box = m_prompter.last();
    QCOMPARE(box.text, text);
    QCOMPARE(box.title, caption);
    QCOMPARE(box.icon, PromptIcon::Information);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QVERIFY(!openHelpWindow(QCoreApplication::applicationDirPath() + QStringLiteral("/quillon.hlp")));
}

// The expected beginnings stop at the opening quotation mark because the path that follows lies in
// a temporary directory; the test looks for the path separately. Two rows name a file that does
// not exist, the third a file that exists but is plain text.
void tst_Help::aHelpFileTheEngineCannotUseShowsItsDescription_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("begins");
    QTest::newRow("Contents, missing") << "mnuHelpContents" << QByteArray()
                                       << "Cannot find the help file \"";
    QTest::newRow("Search, missing") << "mnuHelpSearch" << QByteArray()
                                     << "Cannot find the help file \"";
    QTest::newRow("Contents, not a help collection")
        << "mnuHelpContents" << QByteArray("Quillon help, version 1\r\n")
        << "The help file \"";
}

void tst_Help::aHelpFileTheEngineCannotUseShowsItsDescription()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, content);
    QFETCH(QString, begins);
    frmMain *window = openWindow();
    QVERIFY(window);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("quillon.hlp"));
    // With an empty content the path is left without a file. Otherwise leaving the block closes
    // the file, which writes the text out before the help engine reads it.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    globals().helpFile = path;

    m_prompter.expectMessage(PromptAnswer::Ok);
    window->menuItem(item)->trigger();

    QCOMPARE(m_prompter.prompts().size(), 1);
    const RecordedPrompt &box = m_prompter.last();
    QVERIFY2(box.text.startsWith(begins), qPrintable(box.text));
    QVERIFY2(box.text.contains(path), qPrintable(box.text));
    QCOMPARE(box.icon, PromptIcon::Information);
    QCOMPARE(box.title, kAppTitle);
    QVERIFY(!openHelpWindow(path));
}

void tst_Help::contentsOpensTheHelpWindowAtItsContents()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();

    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Quillon Help"));
    QCOMPARE(help->currentPage(), HelpWindow::ContentsPage);
    QCOMPARE(help->currentTitle(), QStringLiteral("Quillon Help"));
    // Only the end of the path is compared, because a help URL carries the manual's virtual folder
    // in front of the page's name.
    QVERIFY(help->currentUrl().path().endsWith(QStringLiteral("/index.html")));
    QVERIFY(m_prompter.prompts().isEmpty());

    // Asked again, the engine reuses its window.
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    QCOMPARE(helpWindow(), help);
}

void tst_Help::searchOpensTheIndex()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    window->menuItem(QStringLiteral("mnuHelpSearch"))->trigger();

    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentPage(), HelpWindow::IndexPage);
    auto *filter = help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(filter);
    QCOMPARE(filter->text(), QString());
    // The whole index is listed, keywords of several topics among them.
    QHelpIndexModel *index = help->engine()->indexModel();
    // The index is built in the background, so the row count is polled and not read once. After
    // that match() searches from the first row for a keyword that begins with "vote tracking".
    QTRY_VERIFY(index->rowCount() > 50);
    QVERIFY(!index->match(index->index(0, 0), Qt::DisplayRole, QStringLiteral("vote tracking"))
                 .isEmpty());
    QVERIFY(m_prompter.prompts().isEmpty());
}

// Two pairs share a topic: frmScriptHistory with frmScriptDiff, and frmOptions with frmLocation.
// The last row is the fallback: frmSplash has no topic of its own, so F1 there leads to the
// contents, titled "Quillon Help".
void tst_Help::f1InEachWindowOpensItsTopic_data()
{
    // Written out here from the manual, not taken from the program's table:
    // a row pointing at another window's topic must fail.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("frmFolder") << "frmFolder" << "Installing agents";
    QTest::newRow("frmSchedule") << "frmSchedule" << "Schedules";
    QTest::newRow("frmProperties") << "frmProperties" << "Agent properties";
    QTest::newRow("frmScriptHistory") << "frmScriptHistory" << "Script history and save conflicts";
    QTest::newRow("frmScriptDiff") << "frmScriptDiff" << "Script history and save conflicts";
    QTest::newRow("frmScripts") << "frmScripts" << "The installed-agents list and its export";
    QTest::newRow("frmMap") << "frmMap" << "Route maps";
    QTest::newRow("frmMessages") << "frmMessages" << "Process instances";
    QTest::newRow("frmTracking") << "frmTracking" << "Vote tracking";
    QTest::newRow("frmOptions") << "frmOptions" << "Options";
    QTest::newRow("frmLocation") << "frmLocation" << "Options";
    QTest::newRow("frmAbout") << "frmAbout" << "About Quillon, System Info and Technical Support";
    QTest::newRow("a window without a topic") << "frmSplash" << "Quillon Help";
}

void tst_Help::f1InEachWindowOpensItsTopic()
{
    QFETCH(QString, window);
    QFETCH(QString, title);
    QVERIFY(openWindow());

    // A window of that name with a control holding the keyboard, as the
    // dialogs have; the key goes to the control.
    QWidget dialog;
    // The topic is chosen by the window's object name, so a bare widget bearing that name can
    // stand for the real dialog. Neither it nor its button handles F1, so the key has to be caught
    // outside them.
    dialog.setObjectName(window);
    auto *layout = new QVBoxLayout(&dialog);
    auto *control = new QPushButton(QStringLiteral("OK"), &dialog);
    control->setObjectName(QStringLiteral("cmdOK"));
    layout->addWidget(control);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    control->setFocus();

    QTest::keyClick(control, Qt::Key_F1);

    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentTitle(), title);
    QVERIFY(m_prompter.prompts().isEmpty());
}

// In the main window the window's name is not enough, as the topic depends on the control that has
// the focus. The tab strip leads to the topic about the window as a whole.
void tst_Help::f1InTheMainWindowFollowsTheKeyboard_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("title");
    QTest::newRow("folder tree") << "treOutl" << "The folder tree";
    QTest::newRow("script preview") << "txtPreview" << "Editing scripts";
    QTest::newRow("tab strip") << "SSTab1" << "The main window";
}

void tst_Help::f1InTheMainWindowFollowsTheKeyboard()
{
    QFETCH(QString, control);
    QFETCH(QString, title);
    frmMain *window = openWindow();
    QVERIFY(window);
    auto *target = window->findChild<QWidget *>(control);
    QVERIFY(target);
    window->activateWindow();
    // In a window that is not active, setFocus() only notes the widget for later, and the focus
    // the topic depends on would not be there yet.
    QVERIFY(QTest::qWaitForWindowActive(window));
    target->setFocus();

    QTest::keyClick(target, Qt::Key_F1);

    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QCOMPARE(help->currentTitle(), title);
}

// The button does not open help itself. It sends the help key to its window, so a click ends at
// the topic that belongs to the name frmMap, just as F1 would.
void tst_Help::aHelpButtonSendsF1ToItsWindow()
{
    QVERIFY(openWindow());
    QWidget grid;
    grid.setObjectName(QStringLiteral("frmMap"));
    auto *layout = new QVBoxLayout(&grid);
    auto *cmdHelp = new QPushButton(QStringLiteral("&Help"), &grid);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    layout->addWidget(cmdHelp);
    QObject::connect(cmdHelp, &QPushButton::clicked, &grid, [&grid] { sendHelpKey(&grid); });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QTest::mouseClick(cmdHelp, Qt::LeftButton);

    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QCOMPARE(help->currentTitle(), QStringLiteral("Route maps"));
}

void tst_Help::fullTextSearchFindsTheTopicOfAWord()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QHelpSearchEngine *search = help->engine()->searchEngine();

    // The window has the index built when it opens, once the event loop
    // runs; the search waits for it as the window's query field does.
    QSignalSpy indexed(search, &QHelpSearchEngine::indexingFinished);
    // Indexing the whole manual can take a while on a slow machine, hence up to a minute. A search
    // made earlier could miss pages not yet indexed.
    QVERIFY(indexed.wait(60000));

    // The spy is connected before search() starts the work, so the finishing signal cannot slip
    // by.
    QSignalSpy found(search, &QHelpSearchEngine::searchingFinished);
    search->search(QStringLiteral("spreadsheet"));
    QVERIFY(found.wait(30000));
    const QList<QHelpSearchResult> results = search->searchResults(0, search->searchResultCount());
    // One hit is expected, so the word has to stay unique to that topic: using "spreadsheet" on a
    // second page of the manual makes this fail.
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().title(), QStringLiteral("The installed-agents list and its export"));
    QVERIFY(results.first().url().path().endsWith(QStringLiteral("/installedagents.html")));
}

void tst_Help::everyTopicTableRowIsATopicOfTheManual()
{
    QVERIFY(openWindow());
    m_window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = helpWindow();
    QVERIFY(help);
    for (const HelpTopic &row : helpTopics()) {
        // One document for an identifier is the rule: 0 means the table names a topic the manual
        // lacks, 2 that two pages claim the same identifier.
        const QList<QHelpLink> links = help->engine()->documentsForIdentifier(row.topic);
        QVERIFY2(links.size() == 1, qPrintable(row.window + QLatin1Char(' ') + row.topic));
    }
}

namespace {

// Clicks the first link to `target` in the topic shown, where it is drawn,
// as a user's click would; false when the topic has no such link.
bool clickLink(QTextBrowser *browser, const QString &target)
{
    QTextDocument *document = browser->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // Compared by its end, so that a link written relative to the page and one with a full
            // address both match a target such as "schedule.html".
            if (!format.isAnchor() || !format.anchorHref().endsWith(target))
                continue;
            QTextCursor cursor(document);
            // Aims at the middle of the link's text, away from its edges: a fragment at position
            // 40 with 9 characters gives 44.
            cursor.setPosition(fragment.position() + fragment.length() / 2);
            browser->setTextCursor(cursor);
            // Scrolls before measuring: cursorRect() is in viewport coordinates and changes with
            // the scroll position, so asked earlier it could point outside the visible part.
            browser->ensureCursorVisible();
            const QPoint at = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            // Leaves at once, because the click can replace the document's content and with it the
            // blocks and fragments these loops walk over.
            return true;
        }
    }
    return false;
}

QToolButton *toolButtonFor(QWidget *window, const QString &action)
{
    auto *a = window->findChild<QAction *>(action);
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        // The test for a is needed because a tool button without a default action returns null as
        // well, and would match an action that was not found.
        if (a && button->defaultAction() == a)
            return button;
    }
    return nullptr;
}

} // namespace

// Follows one history through its steps: Quillon Help, Schedules, Installing agents. Back twice
// returns to the start, where Back is disabled, and Forward once leads to Schedules. Home then
// adds Quillon Help as a new entry, so one more Back ends at Schedules again.
void tst_Help::aClickedLinkOpensItsTopicAndBackForwardHomeRetrace()
{
    HelpWindow *help = openHelpContents();
    QVERIFY(help);
    auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("helpTopic"));
    QVERIFY(browser);
    QAction *back = help->command(QStringLiteral("helpBack"));
    QAction *forward = help->command(QStringLiteral("helpForward"));
    QVERIFY(back && forward && help->command(QStringLiteral("helpHome")));
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());

    QVERIFY(clickLink(browser, QStringLiteral("schedule.html")));
    QTRY_COMPARE(help->currentTitle(), QStringLiteral("Schedules"));
    QVERIFY(back->isEnabled());
    // A link of that topic, on to a third.
    QVERIFY(clickLink(browser, QStringLiteral("installing.html")));
    QTRY_COMPARE(help->currentTitle(), QStringLiteral("Installing agents"));

    QTest::keyClick(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTitle(), QStringLiteral("Schedules"));
    QVERIFY(forward->isEnabled());
    QTest::keyClick(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTitle(), QStringLiteral("Quillon Help"));
    QVERIFY(!back->isEnabled());
    QTest::keyClick(help, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(help->currentTitle(), QStringLiteral("Schedules"));

    QToolButton *home = toolButtonFor(help, QStringLiteral("helpHome"));
    QVERIFY(home);
    QTest::mouseClick(home, Qt::LeftButton);
    QCOMPARE(help->currentTitle(), QStringLiteral("Quillon Help"));
    QVERIFY(help->currentUrl().path().endsWith(QStringLiteral("/index.html")));
    // Going home is a step of its own: Back returns to where it left.
    QTest::keyClick(help, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->currentTitle(), QStringLiteral("Schedules"));
    QVERIFY(m_prompter.prompts().isEmpty());
}

void tst_Help::keysCloseTheHelpWindow_data()
{
    // Key and modifiers travel as plain int, which needs no meta-type declaration, and are cast
    // back for keyClick().
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus"); // the control that has the keyboard
    QTest::newRow("Esc in the topic") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "helpTopic";
    QTest::newRow("Esc in the index filter") << int(Qt::Key_Escape) << int(Qt::NoModifier)
                                             << "helpIndexFilter";
    QTest::newRow("Ctrl+W in the topic") << int(Qt::Key_W) << int(Qt::ControlModifier) << "helpTopic";
    QTest::newRow("Ctrl+W in the contents") << int(Qt::Key_W) << int(Qt::ControlModifier)
                                            << "helpContents";
}

void tst_Help::keysCloseTheHelpWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    frmMain *window = openWindow();
    QVERIFY(window);
    // The control has to be on the page that is showing, because a hidden widget does not get the
    // focus. The filter belongs to the index page, so that row goes through Search and the others
    // through Contents.
    window->menuItem(focus == QStringLiteral("helpIndexFilter") ? QStringLiteral("mnuHelpSearch")
                                                                  : QStringLiteral("mnuHelpContents"))
        ->trigger();
    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowActive(help));
    auto *control = help->findChild<QWidget *>(focus);
    QVERIFY(control);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());

    QTest::keyClick(control, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QTRY_VERIFY(!help->isVisible());
    // Closed, not gone: the next opening finds it as it was left.
    QCOMPARE(helpWindow(), help);
    QVERIFY(window->isVisible());
}

void tst_Help::theWindowOpensAgainWhereItWasLeft()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = helpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QRect placed(130, 90, 700, 540);
    help->setGeometry(placed);
    QTRY_COMPARE(help->geometry(), placed);
    QTest::keyClick(help, Qt::Key_Escape);
    QTRY_VERIFY(!help->isVisible());

    // The program ends with its help window, and starts again.
    WinHelp(window, globals().helpFile, HELP_QUIT);
    // HELP_QUIT has done away with the window, whereas Esc only hid it. The next one is therefore
    // a new object, and its geometry has to come from what was kept outside the old one.
    QVERIFY(!helpWindow());
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *again = helpWindow();
    QVERIFY(again);
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QTRY_COMPARE(again->geometry(), placed);
}

// Makes three attempts from one window: cancelled, printed, and sent to a printer that cannot
// write its file. The printer factory directs the output to a PDF, so the printed text can be read
// back. Ctrl+P and the toolbar button are both used, so either way of asking is covered.
void tst_Help::printPrintsTheTopicShown()
{
    HelpWindow *help = openHelpContents();
    QVERIFY(help);
    QVERIFY(help->showTopic(QStringLiteral("quillon.schedule")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("topic.pdf"));
    help->setPrinterFactory(pdfPrinter(pdf));

    // Cancelled in the print dialog: nothing printed.
    m_prompter.expectPrint(false);
    QTest::keyClick(help, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter.prompts().size(), 1);
    QCOMPARE(m_prompter.last().kind, RecordedPrompt::Kind::Print);
    // The dialog stands on the help window, not on the main window behind it.
    QCOMPARE(m_prompter.last().parent.data(), help);
    // The help window was the parent for that one prompt; the prompter itself must be left without
    // a parent, so that later messages are not tied to the help window.
    QCOMPARE(prompter().parentWidget(), nullptr);
    QVERIFY(!QFileInfo::exists(pdf));

    // Clearing drops the recorded prompts too, so the size of 1 below counts this attempt alone.
    m_prompter.clear();
    m_prompter.expectPrint(true);
    QToolButton *print = toolButtonFor(help, QStringLiteral("helpPrint"));
    QVERIFY(print);
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(m_prompter.prompts().size(), 1);
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Schedules")), qPrintable(text));
    // The topic's own text, not the page the window opened on.
    QVERIFY2(!text.contains(QStringLiteral("Quillon Help")), qPrintable(text));

    // A printer that will not take it is said, with the topic.
    m_prompter.clear();
    // The directories on this path do not exist, so the file cannot be created. The two prompts
    // counted below are the print dialog and then the message about the failure.
    help->setPrinterFactory(pdfPrinter(dir.filePath(QStringLiteral("no/such/dir/topic.pdf"))));
    m_prompter.expectPrint(true);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::keyClick(help, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(m_prompter.prompts().size(), 2);
    QCOMPARE(m_prompter.last().text,
             QStringLiteral("The topic \"Schedules\" could not be printed: the file \"%1\" could not be written.")
                 .arg(dir.filePath(QStringLiteral("no/such/dir/topic.pdf"))));
    QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);
}

void tst_Help::theIndexAndSearchPagesKeepTheirState()
{
    frmMain *window = openWindow();
    QVERIFY(window);
    window->menuItem(QStringLiteral("mnuHelpSearch"))->trigger();
    HelpWindow *help = helpWindow();
    QVERIFY(help);
    auto *filter = help->findChild<QLineEdit *>(QStringLiteral("helpIndexFilter"));
    QVERIFY(filter);
    QTest::keyClicks(filter, QStringLiteral("sched"));
    QCOMPARE(filter->text(), QStringLiteral("sched"));

    auto *pages = help->findChild<QTabWidget *>(QStringLiteral("helpPages"));
    QVERIFY(pages);
    // The page value doubles as the tab's index, so the order of the enum and the order of the
    // tabs have to agree.
    pages->setCurrentIndex(HelpWindow::SearchPage);
    auto *query = help->findChild<QHelpSearchQueryWidget *>(QStringLiteral("helpSearchQuery"));
    QVERIFY(query);
    // This line edit is a part of Qt's own query widget, so it is found by its type, as the first
    // one inside, and not by a name.
    auto *words = query->findChild<QLineEdit *>();
    QVERIFY(words);
    words->setText(QStringLiteral("spreadsheet"));

    // Contents, a closing and Search again: both pages as they were left.
    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    QCOMPARE(help->currentPage(), HelpWindow::ContentsPage);
    // Closing hides the window and does not delete it, which is why filter and words can still be
    // read below.
    help->close();
    window->menuItem(QStringLiteral("mnuHelpSearch"))->trigger();
    QCOMPARE(helpWindow(), help);
    QCOMPARE(help->currentPage(), HelpWindow::IndexPage);
    QCOMPARE(filter->text(), QStringLiteral("sched"));
    // Typing replaces the kept filter, as in a search field that was left.
    QCOMPARE(filter->selectedText(), QStringLiteral("sched"));
    QCOMPARE(words->text(), QStringLiteral("spreadsheet"));
}

void tst_Help::helpAskedFromAModalWindowWorksBesideItAndOutlivesIt()
{
    QVERIFY(openWindow());
    // A grid window as the commands show one: modal, gone when it closes.
    QPointer<QDialog> grid = new QDialog(m_window.get());
    grid->setObjectName(QStringLiteral("frmMap"));
    grid->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(grid);
    auto *cmdHelp = new QPushButton(QStringLiteral("&Help"), grid);
    layout->addWidget(cmdHelp);
    QObject::connect(cmdHelp, &QPushButton::clicked, grid, [grid] { sendHelpKey(grid); });

    // A QPointer turns null when its object is deleted, so the checks after exec() can tell that
    // the grid is gone and the help window is not.
    QPointer<HelpWindow> help;
    bool homeWorked = false;
    bool escClosedOnlyTheHelp = false;
    // The step opens help with the grid's button, clicks Home to prove that the window takes input
    // beside a modal one, closes it with Esc while the grid stays, and opens it again before
    // closing the grid. The flags carry the results out to the checks after exec().
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        QTest::mouseClick(w->findChild<QPushButton *>(), Qt::LeftButton);
        help = helpWindow();
        if (!help || !QTest::qWaitForWindowExposed(help))
            return;
        // A real click through the window system, which drops the clicks
        // of a window a modal one blocks.
        QToolButton *home = toolButtonFor(help, QStringLiteral("helpHome"));
        // Sent to the native window and not to the button, so the position has to be in window
        // coordinates; mapTo() turns the button's centre into them.
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          home->mapTo(help, home->rect().center()));
        homeWorked = QTest::qWaitFor([&] { return help->currentTitle() == QStringLiteral("Quillon Help"); });
        // Back to the grid's topic with the keyboard, through the window system.
        QTest::keyClick(help->windowHandle(), Qt::Key_Left, Qt::AltModifier);
        QTest::qWait(50);
        QTest::keyClick(help->windowHandle(), Qt::Key_Escape);
        escClosedOnlyTheHelp = QTest::qWaitFor([&] { return !help->isVisible(); }) && w->isVisible();
        QTest::mouseClick(w->findChild<QPushButton *>(), Qt::LeftButton);
        // Waits for help to show again before closing the grid, since the checks below are about a
        // help window that was open when the grid went. Closing the grid ends exec().
        if (QTest::qWaitForWindowExposed(help))
            w->close();
    });
    grid->exec();
    QVERIFY(step->ran);
    QVERIFY(!grid);
    QVERIFY(homeWorked);
    QVERIFY(escClosedOnlyTheHelp);
    // The help window outlives the grid window it was asked from.
    QVERIFY(help);
    QCOMPARE(helpWindow(), help.data());
    QVERIFY(help->isVisible());
    QCOMPARE(help->currentTitle(), QStringLiteral("Route maps"));
    QVERIFY(m_prompter.prompts().isEmpty());
}

void tst_Help::theManualCompilesFromItsSourcesAndItsLinksResolve()
{
    // The sources as a fresh clone has them, compiled the way the build does.
    QTemporaryDir work;
    const QString sources = QStringLiteral(QUILLON_MANUAL_SOURCE);
    // The project lies two levels down while the collection is asked for at the top. Both
    // quillon.hlp and quillon.qch have to turn up in the work directory itself, not among the
    // copied sources.
    const QString project = work.filePath(QStringLiteral("a/b"));
    QVERIFY(QDir().mkpath(project));
    QStringList pages;
    // Takes the files directly in the source directory and does not descend, so a page put into a
    // subdirectory would not reach the project here.
    for (const QFileInfo &file : QDir(sources).entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(file.absoluteFilePath(), project + QLatin1Char('/') + file.fileName()));
        if (file.suffix() == QStringLiteral("html"))
            pages << file.fileName();
    }
    const QString collection = work.filePath(QStringLiteral("quillon.hlp"));
    QProcess generator;
    generator.start(QStringLiteral(QUILLON_HELPGENERATOR),
                    {project + QStringLiteral("/quillon.qhcp"), QStringLiteral("-o"), collection});
    QVERIFY(generator.waitForFinished(60000));
    QVERIFY2(generator.exitCode() == 0, generator.readAllStandardError().constData());
    QVERIFY(QFileInfo::exists(work.filePath(QStringLiteral("quillon.qch"))));

    QHelpEngineCore engine(collection);
    QVERIFY(engine.setupData());
    const QStringList manuals = engine.registeredDocumentations();
    QCOMPARE(manuals.size(), 1);
    QStringList compiled;
    for (const QUrl &url : engine.files(manuals.first(), QString(), QStringLiteral("html")))
        compiled << url.fileName();
    // The engine and the directory may list the files in different orders; once sorted, the two
    // lists differ only if a page is missing on one side.
    compiled.sort();
    pages.sort();
    // Every page written is in the manual, so none is left out of search.
    QCOMPARE(compiled, pages);

    // Captures the file part of a link and drops the anchor: href="schedule.html#weekly" gives
    // schedule.html. A target with a colon, such as a web or mail address, does not match, nor
    // does a link within the page such as "#weekly", because at least one character has to precede
    // the "#". So the check covers files, not anchors.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"#:]+)(#[^\"]*)?\""));
    for (const QUrl &url : engine.files(manuals.first(), QString(), QStringLiteral("html"))) {
        const QString text = QString::fromUtf8(engine.fileData(url));
        QVERIFY2(!text.isEmpty(), qPrintable(url.toString()));
        for (auto m = href.globalMatch(text); m.hasNext();) {
            const QString target = m.next().captured(1);
            // findFile() returns an empty URL for a document the engine does not have. The target
            // is first resolved against the URL of the page it stands on, as a viewer does, so a
            // relative name is looked for beside that page.
            QVERIFY2(!engine.findFile(url.resolved(QUrl(target))).isEmpty(),
                     qPrintable(url.fileName() + QStringLiteral(" links to ") + target));
        }
    }
}

QTEST_MAIN(tst_Help)
#include "tst_help.moc"
