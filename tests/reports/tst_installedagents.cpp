// SPDX-License-Identifier: Apache-2.0
// The installed-agents list on the real main window and a real store file:
// every agent kind with its handler and event cells, empty cells for a
// binding another session removed, names with tabs, line breaks, commas
// and quotes, a walk that fails part-way, the selection kept across the
// list, and Go To, double click and Close.
#include "browse/keyedtree.h"
#include "platform/faults.h"
#include "platform/store/events.h"
#include "grids/printtarget.h"
#include "reports/frmscripts.h"
#include "tests/reports/reportscase.h"
#include "tests/testlib/keyboard.h"
#include "tests/testlib/pdfprinter.h"
#include "tests/testlib/pdfwords.h"
#include "ui/errortext.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QPrinter>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace quillon;

namespace {

// Where gridRows puts a row's agent: after its cells.
constexpr int kEntryIdAt = agentcol::Count;

// The cells of every row, then the entry ID of the agent behind it.
QList<QStringList> gridRows(const frmScripts &window)
{
    // Each list has thirteen entries, the twelve display texts and then the ID at kEntryIdAt.
    // Because the texts are copied, they can be compared after the window is gone.
    QList<QStringList> rows;
    const GridModel &model = *window.grid()->rows();
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.cell(r, c);
        cells << model.object(r).entryId;
        rows << cells;
    }
    return rows;
}

// Whether every row's cells carry its agent's entry ID as item data.
bool entryIdsAsItemData(const GridModel &model)
{
    // An empty ID counts as a failure too. A grid without rows gives true, which is what the test
    // with no agents expects.
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            if (model.index(r, c).data(GridModel::EntryIdRole).toString() != model.object(r).entryId
                || model.object(r).entryId.isEmpty())
                return false;
        }
    }
    return true;
}

// The list window is unloaded when it closes, so whatever a test wants to check afterwards is
// copied in here while the window is up.
struct Seen
{
    QString title;
    QList<QStringList> rows;
    QStringList buttons;
    QList<GridColumn> columns;
    bool entryIdsAsItemData = false;
    // The grid's name, its cell and heading fonts, its font keys and what a
    // screen reader calls it.
    QStringList grid;
};

// Reads the window when it shows, then runs `act` on it.
void whenListShows(Seen &seen, std::function<void(frmScripts *)> act)
{
    // Call this before the command, which does not return until the modal window has closed; the
    // function given here runs in the meantime. It keeps a reference to `seen`, which must still
    // exist then, and its own copy of `act`.
    ModalDriver::whenModal([&seen, act](QWidget *w) {
        auto *window = qobject_cast<frmScripts *>(w);
        // Another kind of modal window is left alone, and then `seen` keeps its defaults and `act`
        // does not run.
        if (!window)
            return;
        seen.title = window->windowTitle();
        seen.rows = gridRows(*window);
        seen.columns = window->grid()->rows()->columns();
        seen.entryIdsAsItemData = entryIdsAsItemData(*window->grid()->rows());
        const Grid *grid = window->grid();
        const auto font = [](const QFont &f) {
            return f.family() + QLatin1Char(' ') + QString::number(f.pointSizeF());
        };
        seen.grid = QStringList{grid->objectName(), font(grid->cellFont()), font(grid->headingFont()),
                                grid->fontKeysEnabled() ? QStringLiteral("font keys") : QString(),
                                grid->accessibleName()};
        QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
        // findChildren() does not promise the order on screen, so the buttons are sorted by their
        // left edge.
        std::sort(buttons.begin(), buttons.end(),
                  [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
        for (QPushButton *b : buttons)
            seen.buttons << b->objectName() + QLatin1Char('=') + b->text();
        // This comes last because `act` usually closes the window, and everything above has to be
        // read before that.
        act(window);
    });
}

void closeByEsc(frmScripts *window)
{
    QTest::keyClick(window->grid(), Qt::Key_Escape);
    // Should Esc not close the window, it is closed here, as the command would otherwise never
    // return and the test would hang.
    if (window->isVisible())
        window->reject();
}

// A fresh session reads the script as it is stored, apart from anything the main window still
// holds in its preview.
QString scriptOf(const QString &agentId)
{
    Session session;
    session.Logon();
    return session.GetMessage(agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString();
}

} // namespace

// Each test plans what to do with the list through whenListShows(), then calls run(), which
// returns once the list has closed. Checks on the list use the copies in Seen; checks on the
// selection, the status bar and the prompts use the main window afterwards. Checks stay out of the
// planned function, where a failing one would return early and leave the window open.
class tst_InstalledAgents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void emptyTreeGivesEmptyGrid();
    void everyAgentWithHandlerAndEvents();
    void removedBindingLeavesItsCellsEmpty();
    void awkwardNamesKeepTheirRows_data();
    void awkwardNamesKeepTheirRows();
    void failingWalkShowsTheLinesBefore();
    void closeKeepsTheSelection();
    void jumpToTheChosenAgent_data();
    void jumpToTheChosenAgent();
    void goToWithoutSelection();
    void keyboardAlone_data();
    void keyboardAlone();
    void helpAndToolbar();
    void printout_data();
    void printout();
    void withoutPrinterTheUserChoosesTheFile_data();
    void withoutPrinterTheUserChoosesTheFile();
    void printerThatWillNotStartIsReported();
    void aLongListPrintsReadablyAtTheDesignFont();
    void thePrintoutHeaderSaysWhatTheFilterLeftOut();

private:
    // The menu command shows the list as a modal window, so this call blocks until something
    // closes it. An action that closes it has to be planned beforehand.
    void run() { c.window->menuItem(QStringLiteral("mnuFileInstalledAgents"))->trigger(); }
    ReportsCase c;
};

void tst_InstalledAgents::cleanup()
{
    // A test that stops early may leave its fault set; clearing it first keeps it away from the
    // teardown and from the next test.
    Faults::clearAll();
    const QStringList unexpected = c.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

void tst_InstalledAgents::emptyTreeGivesEmptyGrid()
{
    c.build(false);
    QVERIFY(c.open());
    Seen seen;
    whenListShows(seen, closeByEsc);
    run();
    // Zero pending actions means that the planned function has really run. Without this check the
    // empty row list below would also match a window that never opened.
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(seen.title, QStringLiteral("Installed Agents - Test User"));
    QVERIFY(seen.rows.isEmpty());
    QStringList captions;
    QList<int> widths;
    for (const GridColumn &col : seen.columns) {
        captions << col.caption;
        widths << col.widthTwips;
    }
    QCOMPARE(captions, (QStringList{"Name", "Folder", "Server", "Handler", "Created", "Created By",
                                    "Last Modified", "Last Modified By", "New", "Update", "Delete",
                                    "Scheduled"}));
    // The name and the two user columns keep the grid's default width; the others have widths of
    // their own, in twips.
    const int d = GridColumn::kDefaultWidth;
    QCOMPARE(widths, (QList<int>{d, 1488, 1000, 1200, 1700, d, 1700, d, 900, 900, 900, 900}));
    // The entry ID is no column, hidden or not: it is each row's item data.
    QCOMPARE(seen.columns.size(), agentcol::Count);
    // The flag starts as false and turns true for a grid without rows, so this also shows that the
    // window was read.
    QVERIFY(seen.entryIdsAsItemData);
    // Object name, cell font, heading font, font keys and accessible name, in the order in which
    // whenListShows() collects them.
    QCOMPARE(seen.grid, (QStringList{"SSDBGrid1", "Arial 7.8", "Arial 7.8", "font keys",
                                     "Installed agents"}));
    QCOMPARE(seen.buttons, (QStringList{"cmdPrint=&Print", "cmdGoTo=&Go To", "cmdClose=Cl&ose",
                                        "cmdHelp=&Help"}));
    QVERIFY(!c.reports().scriptsWindow()); // unloaded when it closed
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
    QVERIFY(c.prompter.prompts().isEmpty());
}

void tst_InstalledAgents::everyAgentWithHandlerAndEvents()
{
    c.build();
    QVERIFY(c.open());
    Seen seen;
    whenListShows(seen, closeByEsc);
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(seen.rows.size(), 4);
    QMap<QString, QStringList> byName;
    // The key is the name in the first cell, which works because the four standard names differ.
    for (const QStringList &row : seen.rows)
        byName.insert(row.first(), row);
    // A comparison that fails in here leaves just the lambda; the test is marked as failed, and
    // the remaining agents are still checked.
    const auto check = [&](const QString &name, const QString &folder, const QString &handler,
                           const QStringList &events, const QString &id) {
        const QStringList row = byName.value(name);
        QCOMPARE(row.size(), 13); // twelve cells and the entry ID
        QCOMPARE(row.at(agentcol::Folder), folder);
        QCOMPARE(row.at(agentcol::Server), QStringLiteral("EXCHANGE01"));
        QCOMPARE(row.at(agentcol::Handler), handler);
        QCOMPARE(row.at(agentcol::CreatedBy), QStringLiteral("Test User"));
        QCOMPARE(row.at(agentcol::LastModifiedBy), QStringLiteral("Test User"));
        QVERIFY(!row.at(agentcol::Created).isEmpty());
        QVERIFY(!row.at(agentcol::LastModified).isEmpty());
        // The four event columns stand side by side from New on, so mid() takes them in one piece.
        QCOMPARE(row.mid(agentcol::New, 4), events);
        QCOMPARE(row.at(kEntryIdAt), id);
    };
    // Mask 15 is 8 + 4 + 2 + 1, so all four cells are -1.
    check("Auto Reply", "\\Public Folders\\Sales", "Exchange Scripting Agent",
          {"-1", "-1", "-1", "-1"}, c.autoReply);
    // Mask 8 alone sets Delete, the third of the event cells.
    check("Expenses", "\\Public Folders\\Sales", "Exchange Routing Engine", {"0", "0", "-1", "0"},
          c.expenses);
    check("Archive", "\\Public Folders\\Support", "Archiver", {"0", "0", "-1", "-1"}, c.archiver);
    // A mask of 0 gives four zeros and not empty cells, since the binding exists and merely has no
    // bit set.
    check("Silent", "\\Public Folders\\Sales\\Quiet", "Exchange Scripting Agent",
          {"0", "0", "0", "0"}, c.silent);

    // The rows follow the tree's collection order.
    QStringList gridOrder;
    for (const QStringList &row : seen.rows)
        gridOrder << row.at(kEntryIdAt);
    // The IDs are compared and not the names, so the order is tied to the very nodes of the tree.
    QCOMPARE(gridOrder, agentNodeOrder(*c.window->tree()));
}

void tst_InstalledAgents::removedBindingLeavesItsCellsEmpty()
{
    c.build();
    QVERIFY(c.open());
    // Another session removes the first listed agent's binding after the
    // tree was built; its message stays.
    const QString first = agentNodeOrder(*c.window->tree()).first();
    {
        Session other;
        other.Logon();
        auto events = EventsConfig::create();
        events->AttachSession(other);
        const Message message = other.GetMessage(first);
        // The folder is found through the message's own folder and store IDs, so this works for
        // whichever agent the tree lists first.
        BoundFolder bound = events->OpenBoundFolder(other.GetFolder(message.FolderID(), message.StoreID()), true);
        Bindings bindings = bound.bindings();
        // Bindings count from 1. Count() is asked again on each pass, so after the removal the
        // index does not run past the shorter list.
        for (int i = 1; i <= bindings.Count(); ++i) {
            if (bindings.Item(qint16(i)).EntryID() == first)
                bindings.RemoveBinding(bindings.Item(qint16(i)));
        }
    }
    Seen seen;
    whenListShows(seen, closeByEsc);
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(seen.rows.size(), 4);
    // Row 0 belongs to the agent whose binding was removed, because the grid follows the tree's
    // order.
    const QStringList gone = seen.rows.at(0);
    QCOMPARE(gone.at(kEntryIdAt), first);
    QCOMPARE(gone.at(agentcol::Handler), QString());
    QCOMPARE(gone.mid(agentcol::New, 4), (QStringList{"", "", "", ""}));
    // The server does not come from the binding, so its cell stays filled while the handler and
    // the events are empty.
    QCOMPARE(gone.at(agentcol::Server), QStringLiteral("EXCHANGE01"));
    // The next agent has its own values, nothing taken over.
    const QStringList next = seen.rows.at(1);
    QVERIFY(!next.at(agentcol::Handler).isEmpty());
    // The remaining agents have a mask, so their event cells hold 0 or -1; four empty ones here
    // would mean that the previous row's state was carried over.
    QVERIFY(next.mid(agentcol::New, 4) != gone.mid(agentcol::New, 4));
}

void tst_InstalledAgents::awkwardNamesKeepTheirRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // in the Name cell
    QTest::addColumn<QStringList>("printed"); // its lines on paper
    QTest::newRow("a tab") << "Tab\tName" << "Tab Name" << QStringList{"Tab Name"};
    QTest::newRow("a line feed") << "Line\nBreak" << "Line Break" << QStringList{"Line", "Break"};
    // The cell shows one blank for the pair CR LF, not two, and on paper the pair gives a single
    // line break.
    QTest::newRow("CR LF") << "Two\r\nLines" << "Two Lines" << QStringList{"Two", "Lines"};
    QTest::newRow("a comma") << "North, South" << "North, South" << QStringList{"North, South"};
    QTest::newRow("quotes") << "Say \"hi\"" << "Say \"hi\"" << QStringList{"Say \"hi\""};
}

// An agent's name is what another client stored: nothing refuses a tab or
// a line break in it. Its row keeps its twelve cells in their columns, Go
// To reaches that agent, and the printout prints the name in its own
// column, its lines one under the other.
void tst_InstalledAgents::awkwardNamesKeepTheirRows()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QStringList, printed);
    QString odd;
    c.build(true, [&](StoreFixture &f) {
        const QString folder = f.folder(c.pub.rootId, "Odd");
        odd = f.agent(folder, {.name = name, .eventMask = 9});
    });
    QVERIFY(c.open());
    // The starting point is another agent, so the selection has to move for the checks after Go To
    // to pass.
    c.window->browser()->GotoNode(c.autoReply);
    const QString pdf = c.files.filePath(QStringLiteral("odd.pdf"));
    // This factory sends the printout to a PDF file, which the test reads back. It must be set
    // before the Print button is clicked.
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        // Print comes before Go To, because Go To closes the window.
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        const GridModel &rows = *window->grid()->rows();
        for (int r = 0; r < rows.rowCount(); ++r) {
            // The row is picked by its agent's ID, as the name in its cell may be shown
            // differently from the stored one.
            if (rows.object(r).entryId == odd)
                window->grid()->selectRow(r);
        }
        ModalDriver::clickButton(window, QStringLiteral("cmdGoTo"));
        if (window->isVisible())
            window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(seen.rows.size(), 5);
    QVERIFY(seen.entryIdsAsItemData);
    // The odd agent's row is also looked up by ID, so the check of the shown name below does not
    // depend on that name.
    const auto row = std::find_if(seen.rows.cbegin(), seen.rows.cend(),
                                  [&](const QStringList &r) { return r.at(kEntryIdAt) == odd; });
    QVERIFY(row != seen.rows.cend());
    QCOMPARE(row->size(), agentcol::Count + 1);
    QCOMPARE(row->at(agentcol::Name), shown);
    QCOMPARE(row->at(agentcol::Folder), QStringLiteral("\\Public Folders\\Odd"));
    QCOMPARE(row->at(agentcol::Server), QStringLiteral("EXCHANGE01"));
    QCOMPARE(row->at(agentcol::Handler), QStringLiteral("Exchange Scripting Agent"));
    QCOMPARE(row->at(agentcol::CreatedBy), QStringLiteral("Test User"));
    QCOMPARE(row->mid(agentcol::New, 4), (QStringList{"0", "0", "-1", "-1"}));

    // Go To went to that agent, not nowhere.
    QVERIFY(!c.reports().scriptsWindow());
    QCOMPARE(c.window->tree()->selectedKey(), odd);
    QCOMPARE(c.window->selection().strEntryID, odd);

    // On paper: the name's first line on the line of its folder and server,
    // at the left, before them; a second line under it.
    const QString text = pdfText(pdf);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Only one folder is called Odd, so the line that holds its name is the line of this agent's
    // row. The blank put before inner backslashes does not break the match, as the text looked for
    // starts at the backslash.
    const auto line = std::find_if(lines.cbegin(), lines.cend(), [](const QString &l) {
        return l.contains(QStringLiteral("\\Odd"));
    });
    QVERIFY2(line != lines.cend(), qPrintable(text));
    const qsizetype at = line->indexOf(printed.first());
    QVERIFY2(at >= 0, qPrintable(*line));
    // Standing left of the folder's path shows that the name is printed in its own column.
    QVERIFY2(at < line->indexOf(QStringLiteral("\\Public")), qPrintable(*line));
    QVERIFY2(line->contains(QStringLiteral("EXCHANGE01")), qPrintable(*line));
    // The names with a line break continue on the next line of the page, which must then begin
    // with their second part.
    if (printed.size() > 1) {
        QVERIFY(line + 1 != lines.cend());
        QVERIFY2(std::next(line)->trimmed().startsWith(printed.at(1)), qPrintable(*std::next(line)));
    }
}

void tst_InstalledAgents::failingWalkShowsTheLinesBefore()
{
    c.build();
    QVERIFY(c.open());
    // The second agent's bound folder cannot be opened.
    Faults::set(QStringLiteral("EventsConfig.OpenBoundFolder"),
                MapiError(err::PermissionDenied, QStringLiteral("MSExchange.Events"),
                          QStringLiteral("Permission denied")),
                1, 1);
    // The list opens in spite of the failure, so the test needs both an answer for the error box
    // and a planned action for the window.
    c.prompter.expectMessage(PromptAnswer::Ok);
    Seen seen;
    whenListShows(seen, closeByEsc);
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(c.prompter.messageTexts(), QStringList{errorBoxText(70, "Permission denied")});
    QCOMPARE(c.prompter.prompts().first().icon, PromptIcon::Critical);
    // The first agent was read before the second one's folder was refused, so one row is left and
    // not none.
    QCOMPARE(seen.rows.size(), 1);
    QCOMPARE(seen.rows.first().at(kEntryIdAt), agentNodeOrder(*c.window->tree()).first());
    QCOMPARE(seen.title, QStringLiteral("Installed Agents - Test User"));
    QCOMPARE(c.window->statusText(), QStringLiteral("Ready"));
}

void tst_InstalledAgents::closeKeepsTheSelection()
{
    c.build();
    QVERIFY(c.open());
    globals().options.gSaveChangesMode = SaveChangesMode::Save;
    c.window->browser()->GotoNode(c.silent);
    QCOMPARE(c.window->tree()->selectedKey(), c.silent);
    // A copy of the IDs is taken now, to compare with the selection after the walk over the other
    // agents.
    const SelectionState before = c.window->selection();
    const QString edited = StoreFixture::script("Sub Edited\nEnd Sub");
    // The new text is not saved yet. It has to outlive the list and then reach the right message
    // on the later File Save.
    c.window->preview()->setPlainText(edited);
    c.window->selection().document.setModified(true);

    Seen seen;
    whenListShows(seen, [](frmScripts *window) {
        // A selected row alone must not cause a jump; that is left to Go To and the double click.
        window->grid()->selectRow(0); // a row, but Close
        ModalDriver::clickButton(window, QStringLiteral("cmdClose"));
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QCOMPARE(c.window->tree()->selectedKey(), c.silent);
    QCOMPARE(c.window->selection().strEntryID, before.strEntryID);
    QCOMPARE(c.window->selection().strStoreID, before.strStoreID);
    QCOMPARE(c.window->preview()->toPlainText(), edited);
    c.window->menuItem(QStringLiteral("mnuFileSave"))->trigger();
    // The script is read back from the store without its CRs, so the comparison does not hang on
    // the form of the line ends. The line after it makes sure that the text was not saved over
    // Auto Reply's script.
    QCOMPARE(scriptOf(c.silent).remove(QLatin1Char('\r')), edited);
    QVERIFY(scriptOf(c.autoReply).contains(QStringLiteral("Sub A")));
}

void tst_InstalledAgents::jumpToTheChosenAgent_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Go To") << false;
    QTest::newRow("double click") << true;
}

void tst_InstalledAgents::jumpToTheChosenAgent()
{
    QFETCH(bool, doubleClick);
    c.build();
    QVERIFY(c.open());
    // With Auto Reply selected and the last row chosen, the selection must change; the check
    // further down that the two differ keeps this from passing by chance.
    c.window->browser()->GotoNode(c.autoReply);
    QString target;
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        const int last = window->grid()->rows()->rowCount() - 1;
        // The ID is noted while the window is up, since its rows are gone once the jump has closed
        // it.
        target = window->grid()->rows()->object(last).entryId;
        window->grid()->selectRow(last);
        if (doubleClick) {
            // What the view emits for a double click on the row's cell.
            Q_EMIT window->grid()->doubleClicked(window->grid()->model()->index(last, 0));
        } else {
            ModalDriver::clickButton(window, QStringLiteral("cmdGoTo"));
        }
        if (window->isVisible())
            window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    // An empty target would mean that the planned function did not run.
    QVERIFY(!target.isEmpty());
    QVERIFY(target != c.autoReply);
    QVERIFY(!c.reports().scriptsWindow());
    QCOMPARE(c.window->tree()->selectedKey(), target);
    QCOMPARE(c.window->selection().strEntryID, target);
    // Being selected is not enough: the folders above the agent must also be open, so that the
    // user sees its node.
    QVERIFY(c.window->tree()->isNodeShown(target));
}

void tst_InstalledAgents::goToWithoutSelection()
{
    c.build();
    QVERIFY(c.open());
    c.prompter.expectMessage(PromptAnswer::Ok);
    bool stillOpen = false;
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        // This undoes a row selection the window may have made by itself when it opened.
        window->grid()->clearSelection();
        ModalDriver::clickButton(window, QStringLiteral("cmdGoTo"));
        // The state is noted right after the message and before reject(), which closes the window
        // so that the command can return.
        stillOpen = window->isVisible();
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QVERIFY(stillOpen);
    QCOMPARE(c.prompter.messageTexts(), QStringList{"You must select an agent in the grid."});
    QCOMPARE(c.prompter.prompts().first().icon, PromptIcon::Information);
}

void tst_InstalledAgents::keyboardAlone_data()
{
    // Key and modifiers are stored as plain numbers and turned back into their Qt types where the
    // key is pressed.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("outcome"); // jump, close, help or print
    QTest::newRow("Enter on the row") << int(Qt::Key_Return) << int(Qt::NoModifier) << "jump";
    // The letters belong to the captions "&Go To", "Cl&ose", "&Help" and "&Print", so a changed
    // caption needs a changed row here.
    QTest::newRow("Alt+G, Go To") << int(Qt::Key_G) << int(Qt::AltModifier) << "jump";
    QTest::newRow("Alt+O, Close") << int(Qt::Key_O) << int(Qt::AltModifier) << "close";
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "close";
    QTest::newRow("Alt+H, Help") << int(Qt::Key_H) << int(Qt::AltModifier) << "help";
    QTest::newRow("Alt+P, Print") << int(Qt::Key_P) << int(Qt::AltModifier) << "print";
}

// The window with no mouse: the keyboard starts in the grid, Ctrl+End moves
// to the last agent and selects it, Tab reaches the buttons, and each key
// does what its button or a double click does.
void tst_InstalledAgents::keyboardAlone()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, outcome);
    c.build();
    QVERIFY(c.open());
    c.window->browser()->GotoNode(c.autoReply);
    QWidget *helped = nullptr;
    // A function that merely notes the window takes the place of the real help. It is compared
    // with the list window to show that help was asked for that one.
    c.reports().setHelp([&helped](QWidget *w) { helped = w; });
    const QString pdf = c.files.filePath(QStringLiteral("keyboard.pdf"));
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    QString target;
    bool startedInGrid = false, tabLeftTheGrid = false, stayedOpen = false, helpedThis = false;
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        Grid *grid = window->grid();
        startedInGrid = activeWithFocusIn(window, grid);
        // Tab must move on to a button instead of stepping through the cells, or the keyboard
        // could not leave the grid.
        QTest::keyClick(grid, Qt::Key_Tab);
        tabLeftTheGrid = !grid->hasFocus() && qobject_cast<QPushButton *>(QApplication::focusWidget());
        // Shift+Tab goes back, because the next key has to reach the grid again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        const int last = grid->rows()->rowCount() - 1;
        // The target is noted just when the last row is really selected; otherwise it stays empty
        // and the check after the run names the reason.
        if (grid->selectionModel()->isRowSelected(last))
            target = grid->rows()->object(last).entryId;
        // The key goes to whichever widget has the focus, as it would with a real keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Qt answers an access key with an animated click that releases the button a moment later,
        // so its effect is not there yet when keyClick() returns.
        waitForAccessKeyClick();
        stayedOpen = window->isVisible();
        helpedThis = helped == window;
        if (window->isVisible())
            window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QVERIFY(startedInGrid);
    QVERIFY(tabLeftTheGrid);
    QVERIFY2(!target.isEmpty(), "Ctrl+End selects the last row");
    QVERIFY(target != c.autoReply);
    // After a jump the tree shows the last row's agent; after a close it must still show Auto
    // Reply. Help and Print leave the window open, so the planned function closed it.
    const QString selected = c.window->tree()->selectedKey();
    if (outcome == QLatin1String("jump")) {
        QVERIFY(!stayedOpen);
        QCOMPARE(selected, target);
    } else if (outcome == QLatin1String("close")) {
        QVERIFY(!stayedOpen);
        QCOMPARE(selected, c.autoReply);
    } else if (outcome == QLatin1String("help")) {
        QVERIFY(stayedOpen);
        QVERIFY(helpedThis);
    } else {
        QVERIFY(stayedOpen);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Expenses")));
    }
}

void tst_InstalledAgents::helpAndToolbar()
{
    c.build();
    QVERIFY(c.open());
    QWidget *helpedWindow = nullptr;
    c.reports().setHelp([&helpedWindow](QWidget *w) { helpedWindow = w; });
    QString helped;
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        ModalDriver::clickButton(window, QStringLiteral("cmdHelp"));
        if (helpedWindow == window)
            helped = window->objectName();
        window->reject();
    });
    // The toolbar button is used in place of run(); it too returns after the list has closed.
    c.window->toolButton(QStringLiteral("Installed"))->click();
    QTRY_COMPARE(ModalDriver::pending(), 0);
    QCOMPARE(seen.rows.size(), 4); // run once from the toolbar
    QCOMPARE(helped, QStringLiteral("frmScripts"));
}

void tst_InstalledAgents::printout_data()
{
    QTest::addColumn<QString>("dialogs");
    QTest::newRow("without dialogs") << "no";
    QTest::newRow("with dialogs") << "yes";
}

void tst_InstalledAgents::printout()
{
    QFETCH(QString, dialogs);
    c.build();
    QVERIFY(c.open());
    // This must follow open(), which turns the print dialogs off.
    globals().options.gPrintDialogs = dialogs == QLatin1String("yes");
    if (dialogs == QLatin1String("yes")) {
        // Both dialogs are accepted, page setup first; the count at the end expects these two
        // prompts or none at all.
        c.prompter.expectPageSetup(true);
        c.prompter.expectPrint(true);
    }
    const QString pdf = c.files.filePath(QStringLiteral("list.pdf"));
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    QList<QStringList> afterPrint;
    Seen seen;
    whenListShows(seen, [&](frmScripts *window) {
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        // Printing rewrites cells, for instance -1 into X, so the grid is read again to show that
        // this happens to the printed copy alone.
        afterPrint = gridRows(*window);
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    // The grid keeps its own cells.
    QCOMPARE(afterPrint, seen.rows);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Installed Agents - Test User")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Brightfen Quillon - ")));
    // Looking just for the last two digits of the year leaves the form of the printed date open.
    QVERIFY(text.contains(QString::number(QDate::currentDate().year() % 100)));
    for (const char *name : {"Expenses", "Archive", "Silent"})
        QVERIFY2(text.contains(QLatin1String(name)), qPrintable(text));
    // The name may be wrapped between its words in a narrow column, so each word is looked for on
    // its own.
    QVERIFY(text.contains(QStringLiteral("Auto")) && text.contains(QStringLiteral("Reply")));
    // Every folder path printed with a blank before its inner backslashes
    // (and perhaps wrapped there); only paths hold backslashes.
    QVERIFY(text.contains(QStringLiteral("\\Quiet")));
    // The pattern finds a backslash with something other than white space right before it. A
    // path's first backslash starts its cell and the inner ones follow a blank, so there must be
    // no match.
    QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("\\S\\\\"))), qPrintable(text));
    // "X" for each set event bit, nothing for the others: masks 15, 8, 9
    // and 0 give seven, and no "-1" or "0" cell shows.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Four for mask 15, one for 8, two for 9 and none for 0. The pattern takes an X that stands
    // alone, so one inside a word is not counted.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("(?<!\\S)X(?!\\S)"))), 7);
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("(?<!\\S)-1(?!\\S)"))));
    // Centred header: it starts well right of the left margin.
    const auto header = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        return l.contains(QStringLiteral("Installed Agents - Test User"));
    });
    // The text keeps the page's layout as blanks, so more than ten characters before the caption
    // mean that it does not start at the margin.
    QVERIFY(header->indexOf(QStringLiteral("Installed")) > 10);
    const double left = leftmostWord(pdf);
    QVERIFY2(left >= 35.0 && left <= 46.0, qPrintable(QString::number(left))); // 0.5 in = 36 pt
    QCOMPARE(c.prompter.prompts().size(), dialogs == QLatin1String("yes") ? 2 : 0);
}

void tst_InstalledAgents::withoutPrinterTheUserChoosesTheFile_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("the chosen file") << false;
    QTest::newRow("dialog cancelled: nothing printed") << true;
}

void tst_InstalledAgents::withoutPrinterTheUserChoosesTheFile()
{
    QFETCH(bool, cancel);
    // No printer factory is set in this test, so the window works with the printers of the
    // machine; having one would send real pages to it.
    if (systemHasPrinter())
        QSKIP("this machine has a printer; the printout would go to it");
    c.build();
    QVERIFY(c.open());
    // What sits under the window's own name in the export directory is the
    // user's, not a place to print into.
    const QString unchosen = c.files.filePath(QStringLiteral("Installed Agents.pdf"));
    {
        QFile own(unchosen);
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write("someone's own file") > 0);
    }
    const QString chosen = c.files.filePath(QStringLiteral("agents-may.pdf"));
    // An empty optional stands for a cancelled dialog.
    c.prompter.expectSaveFile(cancel ? std::nullopt : std::optional<QString>(chosen));
    Seen seen;
    whenListShows(seen, [](frmScripts *window) {
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);
    // The Save dialog must really have been shown: an answer still waiting in the queue fails the
    // test.
    QVERIFY(c.prompter.verifyAllConsumed());
    QCOMPARE(c.prompter.prompts().size(), 1);
    QCOMPARE(c.prompter.prompts().first().file.initialDir, c.files.path());
    QCOMPARE(c.prompter.prompts().first().file.fileName, QStringLiteral("Installed Agents.pdf"));
    // The dialog offers this very name, yet the file under it may be written only if the user
    // picks it, so its bytes must be unchanged in both cases.
    QCOMPARE(fileBytes(unchosen), QByteArray("someone's own file"));
    if (cancel) {
        QVERIFY(!QFile::exists(chosen));
        QVERIFY(!c.window->statusText().contains(QStringLiteral("printed to")));
    } else {
        QVERIFY(pdfText(chosen).contains(QStringLiteral("Expenses")));
        QCOMPARE(c.window->statusText(), printedToFileText(chosen));
    }
}

void tst_InstalledAgents::printerThatWillNotStartIsReported()
{
    c.build();
    QVERIFY(c.open());
    // The folder "gone" is never created, so the printout has nowhere to go and the message has to
    // give that reason.
    const QString pdf = c.files.filePath(QStringLiteral("gone/list.pdf"));
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    c.prompter.expectMessage(PromptAnswer::Ok);
    bool stayedOpen = false;
    Seen seen;
    whenListShows(seen, [&stayedOpen](frmScripts *window) {
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        // A failed printout leaves the list open, so the user can try again; the state is noted
        // before the test closes it.
        stayedOpen = window->isVisible();
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);
    QVERIFY(c.prompter.verifyAllConsumed());
    QCOMPARE(c.prompter.messageTexts(),
             QStringList{QStringLiteral("The printout failed: the file \"%1\" could not be written: "
                                        "its folder does not exist.")
                             .arg(QDir::toNativeSeparators(pdf))});
    const RecordedPrompt &box = c.prompter.last();
    QCOMPARE(box.icon, PromptIcon::Exclamation);
    QCOMPARE(box.buttons, PromptButtons::Ok);
    QCOMPARE(box.title, kAppTitle);
    QVERIFY(stayedOpen);
    QVERIFY(!QFile::exists(pdf));
    // The export directory must be free of files too, so the failed attempt left nothing there
    // either.
    QCOMPARE(QDir(c.files.path()).entryList(QDir::Files), QStringList());
}

void tst_InstalledAgents::aLongListPrintsReadablyAtTheDesignFont()
{
    // 150 more agents, three levels below Public Folders with names as long
    // as an administrator's: on their side, thirty rows a page and more,
    // every name and folder whole, every page numbered.
    QStringList names;
    c.build(true, [&names](StoreFixture &f) {
        const QString root = f.store("Public Folders").rootId;
        // Five regions with three teams of ten agents each make 150, and the four standard ones
        // bring the list to 154 rows.
        for (int region = 0; region < 5; ++region) {
            const QString r = f.folder(root, QStringLiteral("Regional Office %1").arg(region));
            for (int team = 0; team < 3; ++team) {
                const QString t = f.folder(r, QStringLiteral("Purchasing Team %1").arg(team));
                for (int i = 0; i < 10; ++i) {
                    // The three digits keep the names apart: region 4, team 2 and agent 9 give
                    // "Forward to Team 429". The later search for whole names relies on that.
                    const QString name = QStringLiteral("Forward to Team %1%2%3").arg(region).arg(team).arg(i);
                    f.agent(t, {.name = name, .eventMask = 3});
                    names << name;
                }
            }
        }
    });
    QVERIFY(c.open());
    const QString pdf = c.files.filePath(QStringLiteral("long.pdf"));
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    Seen seen;
    whenListShows(seen, [](frmScripts *window) {
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);
    QCOMPARE(seen.rows.size(), 154);

    const QList<PdfPage> pages = readPdf(pdf);
    QVERIFY(!pages.isEmpty());
    // Division rounded up: (154 + 29) / 30 is 183 / 30, so six pages at most for thirty rows a
    // page.
    QVERIFY(pages.size() <= (154 + 29) / 30);
    int rows = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const PdfPage &page = pages.at(p);
        QVERIFY(page.width > page.height);
        // One server cell per row.
        const int here = int(page.text().count(QStringLiteral("EXCHANGE01")));
        // The last page holds what is left over, so the minimum of thirty does not apply to it.
        if (p + 1 < pages.size())
            QVERIFY2(here >= 30, qPrintable(QString::number(here)));
        rows += here;
        QStringList footer;
        // The footer's words are joined with single blanks, so its text can be compared whatever
        // the gaps between them. Pages are numbered from 1 while the loop counts from 0.
        for (const PdfWord &w : page.lineOf(QStringLiteral("Brightfen")))
            footer << w.text;
        QVERIFY2(footer.join(QLatin1Char(' ')).endsWith(pageOfText(p + 1, int(pages.size()))),
                 qPrintable(footer.join(QLatin1Char(' '))));
    }
    // The sum over the pages equals the rows of the list, so no row is lost or printed twice at a
    // page break.
    QCOMPARE(rows, 154);
    const QString text = pdfText(pdf);
    // A name wrapped onto a second line would not be found in one piece, so this also checks the
    // width of the Name column.
    for (const QString &name : std::as_const(names))
        QVERIFY2(text.contains(name), qPrintable(name));
    QVERIFY(text.contains(QStringLiteral("\\Public Folders \\Regional Office 4 \\Purchasing Team 2")));
}

void tst_InstalledAgents::thePrintoutHeaderSaysWhatTheFilterLeftOut()
{
    c.build();
    QVERIFY(c.open());
    const QString pdf = c.files.filePath(QStringLiteral("filtered.pdf"));
    c.reports().setPrinterFactory(pdfPrinter(pdf));
    QString noteAfter;
    Seen seen;
    whenListShows(seen, [&noteAfter](frmScripts *window) {
        // What a filter over the list sets while it hides rows.
        window->setPrintHeaderNote(filteredHeaderNote(QStringLiteral("Sales"), 2, 4));
        ModalDriver::clickButton(window, QStringLiteral("cmdPrint"));
        // The note is read after printing to show that the printout uses it without clearing it,
        // so a second one would carry it as well.
        noteAfter = window->printHeaderNote();
        window->reject();
    });
    run();
    QTRY_COMPARE(ModalDriver::pending(), 0);

    const QList<PdfPage> pages = readPdf(pdf);
    QCOMPARE(pages.size(), 1);
    QStringList header;
    // The words of the header's line are put together again with single blanks, so the comparison
    // covers caption and note in order but not their spacing.
    for (const PdfWord &w : pages.first().lineOf(QStringLiteral("Installed")))
        header << w.text;
    QCOMPARE(header.join(QLatin1Char(' ')),
             QStringLiteral("Installed Agents - Test User - Filter \"Sales\": 2 of 4 rows"));
    QCOMPARE(noteAfter, filteredHeaderNote(QStringLiteral("Sales"), 2, 4));
    // Without a note the header is the caption alone.
    QCOMPARE(installedAgentsPageSetup(QStringLiteral("Installed Agents - Ann"), QDateTime()).header,
             QStringLiteral("\tInstalled Agents - Ann"));
}

QTEST_MAIN(tst_InstalledAgents)
#include "tst_installedagents.moc"
