// SPDX-License-Identifier: Apache-2.0
// The routing windows on the real main window and a real store file: Route
// Map from a routing agent and its messages, Process Instances with Map,
// double click, F11 and Tracking, the vote table, the commands doing
// nothing on other nodes, printouts read back from PDF, and Save As.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "grids/printtarget.h"
#include "platform/routing/routingformat.h"
#include "routing/frmmap.h"
#include "routing/frmmessages.h"
#include "routing/frmtracking.h"
#include "routing/processinstancesview.h"
#include "routing/routingcommands.h"
#include "shell/frmmain.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/keyboard.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/pdfprinter.h"
#include "tests/testlib/pdftext.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quillon;
using namespace quillon::routing;

namespace {

// All work items are sent on this one day and differ only by the hour, so the hour alone decides
// their order in the process list.
const QDate kDay(2024, 3, 4);

// Each row holds an activity ID, an action, flags and parameters. The grid puts a running row
// number in front, so the first row reads 1, 0, Finish, 0. Notify has nine parameters on purpose,
// two more than the seven columns a map shows at least, and Finish has none, so both ends of the
// column rule are covered.
const QList<MapRowData> kApprovalMap = {
    {"0", "Finish", "0", {}},
    {"1", "SendVote", "0", {"Approve", "Reject"}},
    {"2", "Notify", "1", {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}},
};

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QStringLiteral("<none>");
}

} // namespace

// Each test follows the same path: init builds a fresh store, openWindow logs on and shows the
// main window, select picks a tree node, and a menu command opens a modal window. Because that
// command does not return until the window closes, handlers and expected prompts are queued before
// it is triggered. The handlers copy what they see into locals, and the checks come after the
// command has returned.
class tst_RoutingWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void routeMapFromTheTree();
    void routeMapMessages_data();
    void routeMapMessages();
    void otherNodesDoNothing_data();
    void otherNodesDoNothing();
    void mapWindowResizeRule();
    void processInstancesMapAndTracking();
    void processInstancesByKeyboard_data();
    void processInstancesByKeyboard();
    void mapButtonsByKeyboard_data();
    void mapButtonsByKeyboard();
    void emptyFolderAndWorkItemWithoutMap();
    void workItemWithoutVotes();
    void printouts();
    void printWithoutPrinter_data();
    void printWithoutPrinter();
    void printerThatWillNotStartIsReported();
    void saveAs();
    void awkwardValuesKeepTheirLinesInTheTextFiles();

private:
    // Returns nullptr if the load fails or the window never gets exposed, so callers check the
    // result before going on. The window stays owned by m_window.
    frmMain *openWindow();
    // Dereferences the window and the object found in it, so it may be used only after openWindow
    // has succeeded.
    RoutingCommands &commands() { return *m_window->findChild<RoutingCommands *>(); }
    // A failed QCOMPARE in here leaves only this helper. The failure is recorded, but the calling
    // test runs on with the wrong node selected.
    void select(const QString &key)
    {
        m_window->browser()->GotoNode(key);
        QCOMPARE(m_window->tree()->selectedKey(), key);
    }
    QString pdfPath(const QString &name) const { return m_files.filePath(name); }
    // Replaces the printer for whatever is printed from now on. A test can call it again while a
    // window is open to send the next printout to another file.
    void printTo(const QString &path)
    {
        commands().setPrinterFactory(pdfPrinter(path));
    }

    // Members are destroyed in reverse order, so the window goes before the store it shows, and
    // the installer goes before the prompter it was given.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    // One directory serves the whole test object and is not renewed by init. Files written by one
    // test or data row are still there in the next, so names must differ or old files must be
    // removed.
    QTemporaryDir m_files;
    // Identifiers of the folders, agents and work items, assigned again by init for each test and
    // each data row.
    QString m_storeId, m_expenses, m_router, m_purchases, m_purchaseRouter, m_empty, m_emptyRouter,
        m_sales, m_scriptAgent, m_nine, m_ten, m_eleven, m_odd, m_oddRouter;
};

// Runs before each test function and before each row of a data-driven one. A failed check in here
// makes Qt Test skip the test body.
void tst_RoutingWindows::init()
{
    // Settings left by an earlier test would be read again by Form_Load, so the registry is
    // emptied before a window exists.
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    StoreFixture &f = *m_fixture;
    StoreBuilder &b = f.builder();
    const auto pub = f.store("Public Folders");
    m_storeId = pub.id;
    // The handler class is what makes an agent a routing agent here. Auto Reply in the Sales
    // folder is created without it and serves as the counterexample.
    const StoreBuilder::BindingDef router{.name = "Expense Routing",
                                          .handlerClassId = kRoutingHandlerClassId};

    m_expenses = f.folder(pub.rootId, "Expenses");
    m_router = f.agent(m_expenses, router);
    // A hidden note with a similar title and no map, stored ahead of the real one. A lookup that
    // took the first hidden note, or matched only the start of the title, would end up here.
    f.message(m_expenses, "Routing Map Draft", "IPM.Note", true);
    const QString map = f.message(m_expenses, "Routing Map Message", "IPM.Note", true);
    b.setNamedField(map, kRouteMapField, encodeRouteMap(kApprovalMap));
    // The route type becomes part of the window title: with "Approval" the map opens as "Approval
    // Routing Map". The work items below get no such field, and their maps open as plain "Routing
    // Map".
    b.setNamedField(map, "RouteType", QStringLiteral("Approval"));
    // Builds a visible work item sent at the given hour and stores its process instance: the RUI,
    // the state and the current row. For example, Laptop gets 8 and 1, which the map caption shows
    // as "Laptop - RUI 8 - Current Row 1".
    const auto item = [&](const char *subject, int hour, int rui, int row) {
        const QString id = f.message(m_expenses, subject, "IPM.Note", false,
                                     QStringLiteral("Sender %1").arg(hour), QDateTime(kDay, QTime(hour, 0)));
        b.setNamedField(id, kProcessInstanceField, encodeProcessInstance({rui, "Running", row}));
        return id;
    };
    m_nine = item("Expense report", 9, 7, 2);
    b.setNamedField(m_nine, kRouteMapField, encodeRouteMap(kApprovalMap));
    // Two approvals, one rejection and one blank status. The tracking window must count 2 and 1,
    // and show the blank one as "No response" without counting it on either side.
    b.setNamedField(m_nine, kVoteTableField,
                    encodeVoteTable({{"Manager", "Approve", "9:30"}, {"Finance", "Reject", "9:40"},
                                     {"Board", "Approve", "9:50"}, {"Audit", "", ""}}));
    // Laptop has a map but no vote table, so Map works on it while Tracking has nothing to list.
    m_ten = item("Laptop", 10, 8, 1);
    b.setNamedField(m_ten, kRouteMapField, encodeRouteMap(kApprovalMap));
    // Taxi has neither map nor votes. As the latest item it becomes the first row of the list,
    // which is the row Map falls back on when nothing is selected.
    m_eleven = item("Taxi", 11, 9, 0);

    m_purchases = f.folder(pub.rootId, "Purchases");
    m_purchaseRouter = f.agent(m_purchases, router);
    // The title differs from the expected one only in the small m of "map", and the note does
    // carry a valid map. A comparison that ignored case would open that map, where the test
    // expects the message that there is none.
    const QString wrongCase = f.message(m_purchases, "Routing map message", "IPM.Note", true);
    b.setNamedField(wrongCase, kRouteMapField, encodeRouteMap(kApprovalMap));

    // This folder holds the agent and nothing else, so it has neither a default map nor a work
    // item to list.
    m_empty = f.folder(pub.rootId, "Empty");
    m_emptyRouter = f.agent(m_empty, router);

    m_sales = f.folder(pub.rootId, "Sales");
    m_scriptAgent = f.agent(m_sales, {.name = "Auto Reply"});

    // Values another client wrote with tabs, line breaks, commas and quotes.
    m_odd = f.folder(pub.rootId, "Odd");
    m_oddRouter = f.agent(m_odd, router);
    const QString oddMap = f.message(m_odd, "Routing Map Message", "IPM.Note", true);
    // The action holds a tab, and the parameters hold a tab, a line break, and a comma with
    // quotes. The first three would break a tab-separated line if written as they are; the comma
    // and quotes must come through unchanged.
    b.setNamedField(oddMap, kRouteMapField,
                    encodeRouteMap({{"1", "Send\tNotice", "0", {"two\tparts", "two\nlines", "a, \"b\""}},
                                    {"2", "Finish", "0", {}}}));
    const QString oddItem = f.message(m_odd, "Odd\nwork item", "IPM.Note", false, "Ann",
                                      QDateTime(kDay, QTime(12, 0)));
    b.setNamedField(oddItem, kProcessInstanceField, encodeProcessInstance({5, "Running", 1}));
    // One voter name holds a tab and the other a "\r\n" pair, to show that the pair turns into a
    // single blank and not two.
    b.setNamedField(oddItem, kVoteTableField,
                    encodeVoteTable({{"Tab\tVoter", "Approve", "9:00"},
                                     {"Line\r\nVoter", "Reject", "9:10"}}));
    // Comes after the whole content has been built and before openWindow logs on to it.
    f.install();
    QVERIFY(m_files.isValid());
}

// Qt Test calls this after a failed test as well, so it must cope with a window or a queued
// handler that was left behind.
void tst_RoutingWindows::cleanup()
{
    // Handlers that never ran hold references to locals of a test function that has already
    // returned. They are dropped before the window is taken down, so that no window can set one
    // off.
    ModalDriver::clear();
    // Whatever the helper reports fails the test, even if the test body passed. The lines are
    // joined so that the failure message shows all of them.
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

frmMain *tst_RoutingWindows::openWindow()
{
    logOnAsStartUpDoes();
    m_window = std::make_unique<frmMain>(globals());
    if (!m_window->Form_Load())
        return nullptr;
    // After the load, which reads the settings.
    globals().options.gPrintDialogs = false;
    // The save dialogs must start in this directory, which saveAs and printWithoutPrinter check.
    // It also keeps the files the tests write out of the user's own folders.
    globals().options.gLocationPath = m_files.path();
    m_window->show();
    // The keyboard tests need a window that is really on screen, since focus and key presses
    // depend on it.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    // Fills the tree that select then moves in, so it has to happen before the window is handed to
    // a test.
    m_window->browser()->RefreshFolders();
    return m_window.get();
}

void tst_RoutingWindows::routeMapFromTheTree()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    // Taken before the map opens and compared at the end, to show that the command leaves the main
    // window's title as it was.
    const QString caption = w->windowTitle();

    QString title, gridCaption;
    QStringList captions, row1, row2, row3;
    QList<int> widths;
    bool closedByEsc = false;
    double mapFontAfterF7 = 0;
    // Queued before the menu item is triggered, because trigger blocks until the map closes. The
    // handler runs inside that modal loop and may use the locals by reference, since they outlive
    // it.
    ModalDriver::whenModal([&](QWidget *window) {
        auto *map = qobject_cast<frmMap *>(window);
        if (!map)
            return;
        // Values are only collected here. A failing QCOMPARE would return from the lambda with the
        // map still open, and the menu command would never come back.
        title = map->windowTitle();
        gridCaption = map->grid()->caption();
        const GridModel &rows = *map->grid()->rows();
        for (const GridColumn &c : rows.columns()) {
            captions << c.caption;
            widths << c.widthTwips;
        }
        for (int c = 0; c < rows.columnCount(); ++c) {
            row1 << rows.cell(0, c);
            row2 << rows.cell(1, c);
            row3 << rows.cell(2, c);
        }
        // The grid reacts to the release of F7, so the release is sent by itself without a press.
        QKeyEvent f7(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
        QCoreApplication::sendEvent(map->grid(), &f7);
        mapFontAfterF7 = map->grid()->cellFont().pointSizeF();
        QTest::keyClick(map->grid(), Qt::Key_Escape);
        closedByEsc = !map->isVisible();
        // If Esc did not work, the map is closed here all the same. The test then fails on
        // closedByEsc and does not hang in the modal loop.
        if (!closedByEsc)
            map->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    // No handler left means that the window did open and its handler ran. Otherwise the checks
    // below would compare locals that were never filled.
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QCOMPARE(title, QStringLiteral("Approval Routing Map"));
    QCOMPARE(gridCaption, QStringLiteral("\\Public Folders\\Expenses"));
    QCOMPARE(mapFontAfterF7, 9.8); // the design size 7.8, F7 adds 2
    QVERIFY(closedByEsc);
    // Seven Parameter columns, and two more for the row with nine.
    QCOMPARE(captions.mid(0, 5), (QStringList{"Row", "Activity ID", "Action", "Flags", "Parameter 1"}));
    // Row, Activity ID, Action and Flags make 4 columns, and the longest row adds 9 parameters: 4
    // + 9 = 13.
    QCOMPARE(captions.size(), 13);
    QCOMPARE(captions.last(), QStringLiteral("Parameter 9"));
    QCOMPARE(widths.mid(0, 5), (QList<int>{1207, 1651, 3200, 1355, 1969}));
    QCOMPARE(row1.mid(0, 5), (QStringList{"1", "0", "Finish", "0", ""}));
    // All parameter cells of Finish joined together must be empty, so a row without parameters
    // gives blank cells across the full width of the grid.
    QCOMPARE(row1.mid(4).join(QString()), QString());
    QCOMPARE(row2.mid(0, 7), (QStringList{"2", "1", "SendVote", "0", "Approve", "Reject", ""}));
    QCOMPARE(row3.first(), QStringLiteral("3"));
    QCOMPARE(row3.last(), QStringLiteral("a9"));
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!commands().mapWindow()); // unloaded when it closed
    QVERIFY(m_prompter.prompts().isEmpty());
}

// The rows cover the ways a map can be missing. The two menu rows look for the folder's default
// map, while the F11 row looks at the agent's own message, and each way has its own text.
void tst_RoutingWindows::routeMapMessages_data()
{
    QTest::addColumn<QString>("agent");
    QTest::addColumn<QString>("how"); // "menu" or "tree F11"
    QTest::addColumn<QString>("text");
    QTest::newRow("hidden notes, none titled exactly")
        << "purchases" << "menu" << "Cannot obtain default map for this folder.";
    QTest::newRow("no hidden note, no map on the binding message")
        << "empty" << "menu" << "Cannot obtain default map for this folder.";
    // F11 released in the tree shows the binding message's own map.
    QTest::newRow("F11 in the tree on an agent without a map")
        << "expenses" << "tree F11" << "A map has not been installed on this Workitem.";
}

void tst_RoutingWindows::routeMapMessages()
{
    QFETCH(QString, agent);
    QFETCH(QString, how);
    QFETCH(QString, text);
    frmMain *w = openWindow();
    QVERIFY(w);
    const QHash<QString, QString> agents{
        {"purchases", m_purchaseRouter}, {"empty", m_emptyRouter}, {"expenses", m_router}};
    select(agents.value(agent));
    // The answer has to be queued first, since the message box is asked for and answered within
    // the call that follows.
    m_prompter.expectMessage(PromptAnswer::Ok);
    if (how == "menu")
        w->menuItem("mnuFileRouteMap")->trigger();
    else
        w->browser()->treOutl_KeyUp(Qt::Key_F11, Qt::NoModifier);
    QCOMPARE(m_prompter.messageTexts(), QStringList{text});
    QCOMPARE(m_prompter.last().icon, PromptIcon::Information);
    QCOMPARE(m_prompter.last().buttons, PromptButtons::Ok);
    QCOMPARE(m_prompter.last().title, QStringLiteral("Quillon"));
    QVERIFY(!commands().mapWindow());
}

void tst_RoutingWindows::otherNodesDoNothing_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<bool>("clearIds");
    QTest::newRow("script agent") << "script" << false;
    // Expenses has both a map message and work items, so if nothing opens it is because of the
    // kind of node and not for lack of data.
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("routing agent with empty identifiers") << "router" << true;
}

void tst_RoutingWindows::otherNodesDoNothing()
{
    QFETCH(QString, node);
    QFETCH(bool, clearIds);
    frmMain *w = openWindow();
    QVERIFY(w);
    const QHash<QString, QString> keys{{"script", m_scriptAgent}, {"folder", m_expenses}, {"router", m_router}};
    select(keys.value(node));
    // The tree still stands on the routing agent, but the stored identifiers are now empty. The
    // commands have to notice that themselves.
    if (clearIds)
        w->selection() = SelectionState{};
    // The items may be disabled on such nodes; the commands must hold on
    // their own, as F11 and F12 in the tree reach them too.
    commands().mnuFileRouteMap_Click();
    commands().mnuFileProcInst_Click();
    w->browser()->treOutl_KeyUp(Qt::Key_F11, Qt::NoModifier);
    // Leaves time for a window or message that would be opened from the event loop and not
    // directly. Without the wait the checks below could pass too early.
    QTest::qWait(50);
    QVERIFY(m_prompter.prompts().isEmpty());
    QVERIFY(!commands().mapWindow() && !commands().messagesWindow());
}

// Checks the layout rule of the map window: it has a smallest width, the grid fills the full
// width, and the buttons keep fixed distances from the right edge and from the grid. The distances
// are given in twips, 1440 to the inch.
void tst_RoutingWindows::mapWindowResizeRule()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    int snappedWidth = 0, helpRight = 0, gridWidth = 0, helpTop = 0, gridBottom = 0;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *map = qobject_cast<frmMap *>(window);
        map->resize(200, 400);
        QTest::qWait(100);
        // The frame is measured and not the client area, as the smallest width applies to the
        // window including its borders.
        snappedWidth = map->frameGeometry().width();
        map->resize(900, 500);
        QTest::qWait(100);
        auto *help = map->findChild<QPushButton *>("cmdHelp");
        // Despite its name, helpRight holds the left edge of the Help button, and the expected
        // value below is worked out for that edge.
        helpRight = help->geometry().left();
        gridWidth = map->grid()->width();
        helpTop = help->geometry().top();
        // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
        // edge where the next area begins.
        gridBottom = map->grid()->geometry().bottom() + 1;
        map->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    const double px = w->logicalDpiX() / 1440.0;
    // At 96 dpi a twip is 96 / 1440 of a pixel, so 6900 twips are 460 pixels, and the requested
    // 200 must grow to that. Two pixels of tolerance absorb the rounding at other resolutions.
    QVERIFY2(qAbs(snappedWidth - 6900 * px) <= 2, qPrintable(QString::number(snappedWidth)));
    QCOMPARE(gridWidth, 900);
    // At 96 dpi 1332 twips are 88.8 pixels, so with a 900 pixel grid the button starts near 811.
    // The vertical gap of 84 twips comes to 5.6 pixels.
    QVERIFY(qAbs(helpRight - (gridWidth - 1332 * px)) <= 2);
    QVERIFY(qAbs(helpTop - gridBottom - 84 * w->logicalDpiY() / 1440.0) <= 2);
}

void tst_RoutingWindows::processInstancesMapAndTracking()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);

    QString title, defaultButton, mapCaption, mapTitle, f11Caption, trackingTitle, approve, reject,
        trackingFolder;
    QStringList subjects, trackingRows;
    bool fixedSize = false, hiddenIds = false;
    double listFontAfterF7 = 0;
    // The windows the list opens are closed from inside their own loop, the
    // moment they are shown: the list's step is still running meanwhile.
    const auto whenShown = [this](std::function<void(QDialog *)> act) {
        QTimer::singleShot(0, this, [act] { act(qobject_cast<QDialog *>(QApplication::activeModalWidget())); });
    };
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        if (!list)
            return;
        title = list->windowTitle();
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        fixedSize = list->minimumSize() == list->maximumSize();
        for (auto *b : list->findChildren<QPushButton *>())
            if (b->isDefault())
                defaultButton = b->objectName();
        Grid *grid = list->grid();
        // The work items' identifiers are the rows' objects, in no column.
        hiddenIds = grid->rows()->columnCount() == procinst::Count && grid->rows()->rowCount() > 0;
        // Looks for a row lacking either identifier. The row count was tested first, because an
        // empty list would pass this loop without checking anything.
        for (int r = 0; r < grid->rows()->rowCount(); ++r)
            hiddenIds = hiddenIds && !grid->rows()->object(r).entryId.isEmpty()
                && !grid->rows()->object(r).storeId.isEmpty();
        for (int r = 0; r < grid->rows()->rowCount(); ++r)
            subjects << grid->rows()->cell(r, 0);

        // Two messages will come, in this order: F11 with nothing selected asks for a selection,
        // and Map then falls back on Taxi, which has no map.
        m_prompter.expectMessage(PromptAnswer::Ok);
        m_prompter.expectMessage(PromptAnswer::Ok);
        QKeyEvent f7(QEvent::KeyRelease, Qt::Key_F7, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &f7);
        listFontAfterF7 = grid->cellFont().pointSizeF(); // the list has no font keys
        QKeyEvent f11(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &f11); // nothing selected yet
        ModalDriver::clickButton(list, "cmdMap"); // the first row, no selection needed

        // Row 1 is Laptop, the second newest item, and row 2 below is the expense report.
        grid->selectRow(1);
        whenShown([&](QDialog *map) {
            mapCaption = qobject_cast<frmMap *>(map)->grid()->caption();
            mapTitle = map->windowTitle();
            map->reject();
        });
        ModalDriver::clickButton(list, "cmdMap");

        grid->selectRow(2);
        whenShown([&](QDialog *map) {
            f11Caption = qobject_cast<frmMap *>(map)->grid()->caption();
            map->reject();
        });
        // Expense report is stored with current row 2, yet the caption expected through F11 stops
        // after the RUI. The Map button and the double click give the longer caption with the row.
        QCoreApplication::sendEvent(grid, &f11);

        // Row 2 is still selected, so Tracking opens the votes of the expense report. Column 1 of
        // that grid is the status.
        whenShown([&](QDialog *window) {
            auto *votes = qobject_cast<frmTracking *>(window);
            trackingTitle = votes->windowTitle();
            approve = votes->lblApprove->text();
            reject = votes->lblReject->text();
            trackingFolder = votes->strFolder;
            for (int r = 0; r < votes->grid()->rows()->rowCount(); ++r)
                trackingRows << votes->grid()->rows()->cell(r, 1);
            votes->reject();
        });
        ModalDriver::clickButton(list, "cmdTracking");
        list->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QCOMPARE(title, QStringLiteral("Messages - \\Public Folders\\Expenses"));
    QVERIFY(fixedSize);
    QCOMPARE(defaultButton, QStringLiteral("cmdTracking"));
    QVERIFY(hiddenIds);
    QCOMPARE(listFontAfterF7, 7.8);
    // Newest first: 11, 10 and 9 o'clock, the reverse of the order in which init stored them.
    QCOMPARE(subjects, (QStringList{"Taxi", "Laptop", "Expense report"}));
    // Taxi, the first row, carries no map: the Map button says so.
    QCOMPARE(m_prompter.messageTexts(),
             (QStringList{"Please select a process instance message.",
                          "A map has not been installed on this Workitem."}));
    QCOMPARE(mapCaption, QStringLiteral("Laptop - RUI 8 - Current Row 1"));
    QCOMPARE(mapTitle, QStringLiteral("Routing Map"));
    QCOMPARE(f11Caption, QStringLiteral("Expense report - RUI 7"));
    QCOMPARE(trackingTitle, QStringLiteral("Tracking - Expense report"));
    QCOMPARE(approve, QStringLiteral("2"));
    QCOMPARE(reject, QStringLiteral("1"));
    QCOMPARE(trackingFolder, QStringLiteral("\\Public Folders\\Expenses"));
    // The voters keep the order of the stored table, and the fourth one, stored with a blank
    // status, reads "No response".
    QCOMPARE(trackingRows, (QStringList{"Approve", "Reject", "Approve", "No response"}));
}

// Keys and modifiers travel as int columns and are cast back in the test. An empty name in the
// last column also tells the test to queue no second handler.
void tst_RoutingWindows::processInstancesByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("opens"); // the window the key opens; empty: the list closes
    QTest::newRow("Enter presses Tracking, the default") << int(Qt::Key_Return) << int(Qt::NoModifier) << "frmTracking";
    QTest::newRow("Alt+T, Tracking") << int(Qt::Key_T) << int(Qt::AltModifier) << "frmTracking";
    QTest::newRow("Alt+M, Map") << int(Qt::Key_M) << int(Qt::AltModifier) << "frmMap";
    QTest::newRow("Alt+O, Close") << int(Qt::Key_O) << int(Qt::AltModifier) << "";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "";
}

// The list with no mouse: the keyboard starts in the grid, Ctrl+End goes to
// the oldest work item, Tab goes on to the buttons and back, and the key
// acts on that row; Esc closes the window it opened.
void tst_RoutingWindows::processInstancesByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, opens);
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    bool ready = false, tabLeft = false, listStayed = false, escClosed = false;
    QString opened, openedTitle;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        if (!list)
            return;
        // Recorded before any key is sent, because the remaining steps mean nothing if the list is
        // not active with the focus in its grid.
        ready = activeWithFocusIn(list, list->grid());
        QTest::keyClick(list->grid(), Qt::Key_Tab);
        // Tab has to leave the grid for a button and not walk from cell to cell, or a keyboard
        // user could never reach the buttons.
        tabLeft = qobject_cast<QPushButton *>(QApplication::focusWidget()) != nullptr;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(list->grid(), Qt::Key_End, Qt::ControlModifier);
        // Sent to whatever has the focus, as a real key press would be. Going back with Backtab
        // and then to the last row has put that focus in the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // An access key presses the button and releases it a moment later, so the click has not
        // happened yet when keyClick returns.
        waitForAccessKeyClick();
        listStayed = list->isVisible();
        if (list->isVisible())
            list->reject();
    });
    // Queued only for keys that open a window. For the closing keys the handler would never be
    // used, and the wait for no pending handlers would run out.
    if (!opens.isEmpty()) {
        ModalDriver::whenModal([&](QWidget *window) {
            auto *next = qobject_cast<QDialog *>(window);
            opened = next->objectName();
            // What names the row: the vote table's title, the map's caption.
            auto *map = qobject_cast<frmMap *>(next);
            openedTitle = map ? map->grid()->caption() : next->windowTitle();
            // The window itself takes the key if none of its widgets has the focus.
            QTest::keyClick(next->focusWidget() ? next->focusWidget() : next, Qt::Key_Escape);
            escClosed = !next->isVisible();
            if (next->isVisible())
                next->reject();
        });
    }
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QVERIFY(ready);
    QVERIFY(tabLeft);
    QCOMPARE(opened, opens);
    // The list must stay open after a window opened from it has closed, and must be gone after
    // Close or Esc.
    QCOMPARE(listStayed, !opens.isEmpty());
    if (!opens.isEmpty()) {
        QVERIFY(escClosed);
        // The row Ctrl+End reached, the oldest item.
        QVERIFY2(openedTitle.contains(QStringLiteral("Expense report")), qPrintable(openedTitle));
    }
}

void tst_RoutingWindows::mapButtonsByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("does"); // save, print, help or close
    QTest::newRow("Alt+S, Save As") << int(Qt::Key_S) << "save";
    QTest::newRow("Alt+P, Print") << int(Qt::Key_P) << "print";
    QTest::newRow("Alt+H, Help") << int(Qt::Key_H) << "help";
    QTest::newRow("Alt+O, Close") << int(Qt::Key_O) << "close";
}

void tst_RoutingWindows::mapButtonsByKeyboard()
{
    QFETCH(int, key);
    QFETCH(QString, does);
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    const QString pdf = pdfPath(QStringLiteral("keys.pdf"));
    // Set for every row, though only Alt+P prints, so that no wrongly handled key can reach a real
    // printer.
    printTo(pdf);
    QWidget *helped = nullptr;
    // Stands in for the real help and only records which window asked for it.
    commands().setHelp([&helped](QWidget *window) { helped = window; });
    const QString saved = m_files.filePath(QStringLiteral("keys.txt"));
    // Queued for the save row alone, since the other keys must not ask for a file name.
    if (does == QLatin1String("save"))
        m_prompter.expectSaveFile(saved);
    bool ready = false, stayed = false, helpedMap = false;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *map = qobject_cast<frmMap *>(window);
        if (!map)
            return;
        ready = activeWithFocusIn(map, map->grid());
        QTest::keyClick(map->grid(), Qt::Key(key), Qt::AltModifier);
        waitForAccessKeyClick();
        stayed = map->isVisible();
        // Compared while the map still exists. After the command returns the window is gone, and
        // only the recorded result is of use.
        helpedMap = helped == map;
        if (map->isVisible())
            map->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QVERIFY(ready);
    QCOMPARE(stayed, does != QLatin1String("close"));
    if (does == QLatin1String("save"))
        QVERIFY(fileText(saved).startsWith(QStringLiteral("Row\tActivity ID")));
    else if (does == QLatin1String("print"))
        QVERIFY(pdfText(pdf).contains(QStringLiteral("SendVote")));
    else if (does == QLatin1String("help"))
        QVERIFY(helpedMap);
}

// The first half shows that an empty folder gives a message and no list window. The second half
// opens the list of a filled folder and reaches a map by mouse.
void tst_RoutingWindows::emptyFolderAndWorkItemWithoutMap()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_emptyRouter);
    m_prompter.expectMessage(PromptAnswer::Ok);
    w->menuItem("mnuFileProcInst")->trigger();
    QCOMPARE(m_prompter.messageTexts(), QStringList{"There are no items to display in this folder."});
    QVERIFY(!commands().messagesWindow());

    // Map and double click on a row with a map: the full caption, the
    // window's own title whatever the route type.
    select(m_router);
    QString doubleClickCaption, title;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        Grid *grid = list->grid();
        // The rectangle is in viewport coordinates, so both clicks go to the viewport and not to
        // the grid around it.
        const QRect cell = grid->visualRect(grid->rows()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        list->reject();
    });
    // Handlers are used in the order they were queued: the first gets the list, and this one gets
    // the map that the double click opens on top of it.
    ModalDriver::whenModal([&](QWidget *window) {
        auto *map = qobject_cast<frmMap *>(window);
        doubleClickCaption = map->grid()->caption();
        title = map->windowTitle();
        map->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QCOMPARE(doubleClickCaption, QStringLiteral("Laptop - RUI 8 - Current Row 1"));
    QCOMPARE(title, QStringLiteral("Routing Map"));
}

void tst_RoutingWindows::workItemWithoutVotes()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    // Starts at -1, so that the 0 expected below can only come from a tracking window that really
    // opened.
    int rows = -1;
    QString approve, reject;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        list->grid()->selectRow(1); // Laptop: no votes
        QTest::keyClick(list, Qt::Key_Return); // the default button
        list->reject();
    });
    // Tracking opens even without a vote table, showing no rows and two zero counts. Map behaves
    // differently and answers a missing map with a message.
    ModalDriver::whenModal([&](QWidget *window) {
        auto *votes = qobject_cast<frmTracking *>(window);
        rows = votes->grid()->rows()->rowCount();
        approve = votes->lblApprove->text();
        reject = votes->lblReject->text();
        votes->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QCOMPARE(rows, 0);
    QCOMPARE(approve, QStringLiteral("0"));
    QCOMPARE(reject, QStringLiteral("0"));
}

// Prints the map, the process list and the vote table into three PDF files and reads them back as
// text.
void tst_RoutingWindows::printouts()
{
    // The text is read with pdftotext. A missing tool fails the test, because a skip would hide
    // that the printouts are no longer checked.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: tools/install-deps.sh installs poppler-utils");
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    const QString mapPdf = pdfPath("map.pdf"), listPdf = pdfPath("list.pdf"), votesPdf = pdfPath("votes.pdf");

    printTo(mapPdf);
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdPrint");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        // The printer is switched while the list is open, so one visit gives two files. The second
        // switch has to come before Tracking is clicked, since that click does not return until
        // the vote window has printed and closed.
        printTo(listPdf);
        ModalDriver::clickButton(list, "cmdPrint");
        printTo(votesPdf);
        list->grid()->selectRow(2);
        ModalDriver::clickButton(list, "cmdTracking");
        list->reject();
    });
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdPrint");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QVERIFY(m_prompter.prompts().isEmpty()); // gPrintDialogs "no": no dialog

    const QString map = pdfText(mapPdf);
    QVERIFY2(map.contains("\\Public Folders\\Expenses"), qPrintable(map));
    QVERIFY(map.contains("Brightfen Quillon - "));
    QVERIFY2(map.contains("SendVote") && map.contains("a9"), qPrintable(map));
    const QString list = pdfText(listPdf);
    QVERIFY2(list.contains("Expense report") && list.contains("Taxi"), qPrintable(list));
    QVERIFY(list.contains("Brightfen Quillon - "));
    // m_nine is the identifier of the expense report, which is one of the rows printed here.
    QVERIFY2(!list.contains(m_nine), "the identifiers stay hidden on paper");
    const QString votes = pdfText(votesPdf);
    QVERIFY2(votes.contains("Tracking - Expense report - \\Public Folders\\Expenses"), qPrintable(votes));
    QVERIFY(votes.contains("Approve: 2 - Reject: 1"));
    QVERIFY(votes.contains("No response"));
    QVERIFY(!votes.contains("Brightfen Quillon"));
    // The vote table is printed with a much wider left margin than the list, whose text has to
    // start below 72 in the same measure.
    QVERIFY2(leftmostWord(votesPdf) >= 107.5, qPrintable(QString::number(leftmostWord(votesPdf))));
    QVERIFY(leftmostWord(listPdf) < 72);
}

void tst_RoutingWindows::printWithoutPrinter_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the chosen file") << false;
    QTest::newRow("dialog cancelled: nothing printed") << true;
}

// Runs without printTo, so the program meets a machine with no printer and has to offer a PDF
// file.
void tst_RoutingWindows::printWithoutPrinter()
{
    QFETCH(bool, cancel);
    if (systemHasPrinter())
        QSKIP("this machine has a printer; the printout would go to it");
    frmMain *w = openWindow();
    QVERIFY(w);
    // A file is planted under the very name the dialog will suggest. It must keep its bytes
    // whether the user picks another name or cancels.
    select(m_router);
    // What sits under the window's own name in the export directory is the
    // user's, not a place to print into.
    const QString unchosen = pdfPath(QStringLiteral("Routing Map.pdf"));
    QVERIFY(writeFileBytes(unchosen, "someone's own file"));
    const QString chosen = pdfPath(QStringLiteral("map-for-may.pdf"));
    // The directory outlives the data rows, so the file from the first row would still be there
    // and spoil the check of the cancelled one.
    QFile::remove(chosen);
    // No value means that the user cancelled the dialog.
    m_prompter.expectSaveFile(cancel ? std::nullopt : std::optional<QString>(chosen));
    bool stayedOpen = false;
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdPrint");
        // Neither printing nor cancelling may close the map, so this is read before the test
        // closes it.
        stayedOpen = window->isVisible();
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QVERIFY(m_prompter.verifyAllConsumed());
    QCOMPARE(m_prompter.prompts().size(), 1);
    const RecordedPrompt &dialog = m_prompter.prompts().first();
    QCOMPARE(dialog.kind, RecordedPrompt::Kind::SaveFile);
    QCOMPARE(dialog.file.title, QStringLiteral("No printer is set up: save the printout as a PDF file"));
    QCOMPARE(dialog.file.filter, QStringLiteral("PDF Files (*.pdf)|*.pdf"));
    QCOMPARE(dialog.file.fileName, QStringLiteral("Routing Map.pdf"));
    QCOMPARE(dialog.file.initialDir, m_files.path());
    QVERIFY(stayedOpen);
    QCOMPARE(fileBytes(unchosen), QByteArray("someone's own file"));
    if (cancel) {
        QVERIFY(!QFile::exists(chosen));
        // The status bar must not report a printout that never took place.
        QVERIFY(!w->statusText().contains(QStringLiteral("printed to")));
    } else {
        // The map's own printout: its caption in the header, its rows.
        const QString map = pdfText(chosen);
        QVERIFY2(map.contains("\\Public Folders\\Expenses") && map.contains("SendVote"), qPrintable(map));
        QCOMPARE(w->statusText(), printedToFileText(chosen));
    }
}

void tst_RoutingWindows::printerThatWillNotStartIsReported()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    // The process list and the vote table both print on a PDF printer in
    // a directory that is not there.
    const QString pdf = pdfPath(QStringLiteral("gone/list.pdf"));
    printTo(pdf);
    // One message for each of the two windows that fail to print.
    m_prompter.expectMessage(PromptAnswer::Ok);
    m_prompter.expectMessage(PromptAnswer::Ok);
    bool listStayedOpen = false, votesStayedOpen = false;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        ModalDriver::clickButton(list, "cmdPrint");
        listStayedOpen = list->isVisible();
        list->grid()->selectRow(2); // the expense report, with its votes
        ModalDriver::clickButton(list, "cmdTracking");
        list->reject();
    });
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdPrint");
        votesStayedOpen = window->isVisible();
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);

    QVERIFY(m_prompter.verifyAllConsumed());
    // Both windows print to the same path, so the two texts are the same. The path is shown with
    // the separators of the platform.
    const QString text = QStringLiteral("The printout failed: the file \"%1\" could not be written: "
                                        "its folder does not exist.")
                             .arg(QDir::toNativeSeparators(pdf));
    QCOMPARE(m_prompter.messageTexts(), (QStringList{text, text}));
    for (const RecordedPrompt &box : m_prompter.prompts()) {
        QCOMPARE(box.icon, PromptIcon::Exclamation);
        QCOMPARE(box.buttons, PromptButtons::Ok);
        QCOMPARE(box.title, QStringLiteral("Quillon"));
    }
    QVERIFY(listStayedOpen && votesStayedOpen);
    QVERIFY(!QFile::exists(pdf));
    // Printing must not create the missing folder to get its way.
    QVERIFY(!QFileInfo::exists(pdfPath(QStringLiteral("gone"))));
    QVERIFY(!w->statusText().contains(QStringLiteral("printed to")));
}

void tst_RoutingWindows::saveAs()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_router);
    const QString mapFile = m_files.filePath("map.txt");
    const QString votesFile = m_files.filePath("Vote Table.txt");
    // The old file is there to bring up the overwrite question. Its contents must be gone
    // completely from the saved vote table.
    QFile old(votesFile);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
    old.close();

    // The map: a new file, no question. Then the vote table over an old
    // file: the question, Yes. Then a folder that is not there: the error.
    m_prompter.expectSaveFile(mapFile);
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdSaveAs");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QCOMPARE(m_prompter.last().kind, RecordedPrompt::Kind::SaveFile);
    QCOMPARE(m_prompter.last().file.fileName, QStringLiteral("Routing Map.txt"));
    QCOMPARE(m_prompter.last().file.initialDir, m_files.path());
    QCOMPARE(m_prompter.last().file.filter,
             QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|All Files (*.*)|*.*"));
    const QStringList mapLines = fileText(mapFile).split(QStringLiteral("\r\n"));
    // The text ends with "\r\n", so splitting it gives an empty last part: 1 caption line + 3 rows
    // + 1 = 5.
    QCOMPARE(mapLines.size(), 5); // captions, three rows, the end of the last line
    QVERIFY(mapLines.first().startsWith("Row\tActivity ID\tAction\tFlags\tParameter 1\t"));
    QVERIFY(mapLines.at(1).startsWith("1\t0\tFinish\t0\t"));
    // Notify fills the last of the columns, so its line ends with a9 and no tab follows it.
    QVERIFY(mapLines.at(3).endsWith("\ta8\ta9"));
    QCOMPARE(mapLines.last(), QString());

    // Forgets the prompts of the map, so that the indexes checked below start at 0 with the vote
    // table.
    m_prompter.clear();
    m_prompter.expectSaveFile(votesFile);
    m_prompter.expectMessage(PromptAnswer::Yes);
    // Answers the second click on Save As. The four prompts then come in this order: file name,
    // overwrite question, file name, error.
    m_prompter.expectSaveFile(m_files.filePath("no such folder/votes.txt"));
    m_prompter.expectMessage(PromptAnswer::Ok);
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        list->grid()->selectRow(2);
        ModalDriver::clickButton(list, "cmdTracking");
        list->reject();
    });
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdSaveAs");
        ModalDriver::clickButton(window, "cmdSaveAs");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    const QList<RecordedPrompt> &prompts = m_prompter.prompts();
    QCOMPARE(prompts.size(), 4);
    QCOMPARE(prompts.at(0).file.fileName, QStringLiteral("Vote Table.txt"));
    QCOMPARE(prompts.at(1).text, votesFile + "\ralready exists. Overwrite?");
    // No is the default, so pressing Enter by habit does not overwrite a file.
    QCOMPARE(prompts.at(1).defaultButton, PromptAnswer::No);
    // Audit has no time, but the tab in front of it stays, so each line has the same three
    // columns.
    QCOMPARE(fileText(votesFile), QStringLiteral("Recipient\tStatus\tAt\r\nManager\tApprove\t9:30\r\n"
                                                 "Finance\tReject\t9:40\r\nBoard\tApprove\t9:50\r\n"
                                                 "Audit\tNo response\t\r\n"));
    QVERIFY(prompts.at(3).text.startsWith("Error#: "));
    QCOMPARE(prompts.at(3).icon, PromptIcon::Critical);
}

// A tab or a line break inside a value is a blank in the text file: every
// row stays one line with each value in its own column, as on screen.
void tst_RoutingWindows::awkwardValuesKeepTheirLinesInTheTextFiles()
{
    frmMain *w = openWindow();
    QVERIFY(w);
    select(m_oddRouter);
    const QString mapFile = m_files.filePath("odd map.txt");
    const QString votesFile = m_files.filePath("odd votes.txt");
    QStringList mapCells;
    m_prompter.expectSaveFile(mapFile);
    ModalDriver::whenModal([&](QWidget *window) {
        const GridModel &rows = *qobject_cast<frmMap *>(window)->grid()->rows();
        // The four fixed columns and the three parameters, read from the grid. The file must show
        // the same seven values.
        for (int c = 0; c < 7; ++c)
            mapCells << rows.cell(0, c);
        ModalDriver::clickButton(window, "cmdSaveAs");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileRouteMap")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QCOMPARE(mapCells, (QStringList{"1", "1", "Send Notice", "0", "two parts", "two lines", "a, \"b\""}));
    const QStringList mapLines = fileText(mapFile).split(QStringLiteral("\r\n"));
    QCOMPARE(mapLines.size(), 4); // captions, two rows, the end of the last line
    QCOMPARE(mapLines.at(1).split(QLatin1Char('\t')).mid(0, 7),
             (QStringList{"1", "1", "Send Notice", "0", "two parts", "two lines", "a, \"b\""}));
    // No row has more than seven parameters, so the grid stays at its least width: 4 + 7 = 11
    // columns. A tab left inside a value would raise this count.
    QCOMPARE(mapLines.at(1).split(QLatin1Char('\t')).size(), 11);
    // Once the real line ends are taken out, any "\n" still there would have come from inside a
    // value.
    QVERIFY(!fileText(mapFile).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')));

    QString subject;
    m_prompter.expectSaveFile(votesFile);
    ModalDriver::whenModal([&](QWidget *window) {
        auto *list = qobject_cast<frmMessages *>(window);
        // The folder holds a single work item, so row 0 is it. The line break in its subject also
        // shows as a blank on screen.
        subject = list->grid()->rows()->cell(0, procinst::Subject);
        ModalDriver::clickButton(list, "cmdTracking");
        list->reject();
    });
    ModalDriver::whenModal([&](QWidget *window) {
        ModalDriver::clickButton(window, "cmdSaveAs");
        qobject_cast<QDialog *>(window)->reject();
    });
    w->menuItem("mnuFileProcInst")->trigger();
    QTRY_VERIFY(ModalDriver::pending() == 0);
    QCOMPARE(subject, QStringLiteral("Odd work item"));
    // The "\r\n" inside the second name has become one blank, giving "Line Voter".
    QCOMPARE(fileText(votesFile), QStringLiteral("Recipient\tStatus\tAt\r\nTab Voter\tApprove\t9:00\r\n"
                                                 "Line Voter\tReject\t9:10\r\n"));
}

// Supplies main with a QApplication. The class is defined in this source file and not in a header,
// so the moc output has to be included below it.
QTEST_MAIN(tst_RoutingWindows)
#include "tst_routingwindows.moc"
