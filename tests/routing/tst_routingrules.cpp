// SPDX-License-Identifier: Apache-2.0
// The routing windows' rules without their windows, on real store files:
// which message supplies a folder's default map, the map and list rows and
// their columns, the newest-first listing with empty cells for what the
// process-instance object cannot read, the captions, the vote counts and the
// page texts of the printouts.
#include "platform/generaldate.h"
#include "platform/profiles.h"
#include "platform/routing/routemap.h"
#include "platform/routing/routingformat.h"
#include "platform/store/session.h"
#include "routing/pagetexts.h"
#include "routing/processinstancesview.h"
#include "routing/routemapview.h"
#include "routing/votetrackingview.h"
#include "tests/testlib/storefixture.h"

#include <QTest>

using namespace quillon;
using namespace quillon::routing;

// Lets a QVariant hold a MapRowData, which the addColumn and QFETCH calls of mapRows need to carry
// a whole row through the test table. The macro has to stand outside any namespace and ahead of
// those uses.
Q_DECLARE_METATYPE(quillon::routing::MapRowData)

namespace {

// A fixed day keeps the tests off the clock. Messages differ in the hour alone, so the hour
// decides their order in a listing.
const QDate kDay(2024, 3, 4);

// Gives the text the tests put into the route map field. It comes from the encoder, so a test that
// reads it back checks encoder and reader as a pair, not one fixed spelling of the format.
QString mapOf(const QList<MapRowData> &rows)
{
    return encodeRouteMap(rows);
}

// A row's cell texts as the grid shows them, a tab between cells.
QString rowText(const GridRow &row)
{
    QStringList cells;
    for (const QVariant &cell : row.cells)
        cells << gridCellText(cell);
    return cells.join(QLatin1Char('\t'));
}

QStringList rowTexts(const QList<GridRow> &rows)
{
    QStringList texts;
    for (const GridRow &row : rows)
        texts << rowText(row);
    return texts;
}

// Splits the joined text again, which gives one entry per cell because gridCellText turns a tab
// inside a value into a space. Empty cells keep their entry, so the procinst positions can index
// the result.
QStringList cellTexts(const GridRow &row)
{
    return rowText(row).split(QLatin1Char('\t'));
}

// Activity ID, action, flags, then the arguments. The rows have 1, 0 and 2 arguments, so the
// largest count comes from the last row and not the first; "Approve;Reject" is a single argument.
const QList<MapRowData> kThreeRows = {{"10", "SendVote", "0", {"Approve;Reject"}},
                                      {"20", "WaitForVotes", "1", {}},
                                      {"30", "Finish", "0", {"a", "b"}}};

} // namespace

// The tests that need a store build a local StoreFixture, fill it, call logon() and then compare
// what the view functions return. A slot ending in _data supplies the table for the slot of the
// same name. Qt Test runs init() and cleanup() around each table row, not just around each slot.
class TestRoutingRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mapRows_data();
    void mapRows();
    void mapColumnsGrowForLongRows();
    void windowCaption();
    void defaultMapMessage_data();
    void defaultMapMessage();
    void rowsAreNumberedFromOne();
    void workItemWithoutMap();

    void emptyFolderHasNoListing();
    void newestFirstOneLinePerMessage();
    void unreadableItemsShowEmptyCells();
    void mapCaptions();

    void voteCounts_data();
    void voteCounts();
    void workItemWithoutVotes();

    void pageTexts();

private:
    // Call this last in the setup: the tests write their folders, messages and fields first, then
    // install the fixture, then log on.
    void logon(StoreFixture &f)
    {
        f.install();
        m_session.Logon();
    }
    // A member rather than a local, because cleanup() logs it off after the test has returned,
    // also when a failed check left the test early. The test's local fixture is already destroyed
    // by then.
    Session m_session;
};

void TestRoutingRules::init()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
}

void TestRoutingRules::cleanup()
{
    // Also runs after tests that never call logon(), such as mapColumnsGrowForLongRows(), so
    // Logoff() has to accept a session that was not logged on.
    m_session.Logoff();
}

void TestRoutingRules::mapRows_data()
{
    // The index counts from zero while the first cell counts from one: index 1 gives a line that
    // starts with "2".
    QTest::addColumn<int>("index");
    QTest::addColumn<MapRowData>("row");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("arguments");
    // The line ends with the flags and has no tab after them, since a row without arguments gets
    // exactly four cells.
    QTest::newRow("no arguments: no parameter cell")
        << 0 << MapRowData{"0", "Finish", "0", {}} << "1\t0\tFinish\t0" << 0;
    QTest::newRow("two arguments") << 1 << MapRowData{"5", "SendVote", "2", {"Approve", "Reject"}}
                                   << "2\t5\tSendVote\t2\tApprove\tReject" << 2;
    // The arguments "x" and "" make six cells, so the joined line ends in a tab. Dropping the
    // empty one would shorten the line and lower the count to 1.
    QTest::newRow("an empty last argument keeps its tab")
        << 2 << MapRowData{"7", "Notice", "0", {"x", ""}} << "3\t7\tNotice\t0\tx\t" << 2;
    // Nine is more than the seven parameter columns a map has at the least, so this row shows that
    // the cells are not cut to that number.
    QTest::newRow("nine arguments, none lost")
        << 3 << MapRowData{"1", "Route", "0", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}}
        << "4\t1\tRoute\t0\t1\t2\t3\t4\t5\t6\t7\t8\t9" << 9;
    // Both tabs come out as spaces and the argument count stays 1. Kept as tabs, they would make
    // the four cells and one argument read as seven columns.
    QTest::newRow("a tab inside a value stays in its column")
        << 0 << MapRowData{"1", "Send\tNotice", "0", {"a\tb"}} << "1\t1\tSend Notice\t0\ta b" << 1;
}

void TestRoutingRules::mapRows()
{
    QFETCH(int, index);
    QFETCH(MapRowData, row);
    QFETCH(QString, line);
    QFETCH(int, arguments);
    // No row can have -1 arguments, so the comparison below fails if mapGridRow() leaves the
    // counter unwritten.
    int counted = -1;
    const GridRow grid = mapGridRow(index, MapRow(row), &counted);
    QCOMPARE(rowText(grid), line);
    QCOMPARE(counted, arguments);
    // Every argument has a cell of its own, after the four of the row.
    QCOMPARE(grid.cells.size(), mapcol::FirstParameter + arguments);
    // Map rows carry no message identifiers, unlike the rows of the process instance listing.
    QCOMPARE(grid.object, RowObject{});
}

void TestRoutingRules::mapColumnsGrowForLongRows()
{
    // Two arguments still give seven parameter columns: 4 + 7 = 11.
    const QList<GridColumn> fixed = mapColumns(2);
    QCOMPARE(fixed.size(), 11);
    QCOMPARE(fixed.first(), (GridColumn{"Row", 1207}));
    QCOMPARE(fixed.at(1), (GridColumn{"Activity ID", 1651}));
    QCOMPARE(fixed.at(2), (GridColumn{"Action", 3200}));
    QCOMPARE(fixed.at(3), (GridColumn{"Flags", 1355}));
    QCOMPARE(fixed.last(), (GridColumn{"Parameter 7", 1969}));
    // Above seven, the columns follow the longest row: 4 + 9 = 13, with the added ones as wide as
    // the others.
    const QList<GridColumn> grown = mapColumns(9);
    QCOMPARE(grown.size(), 13);
    QCOMPARE(grown.last(), (GridColumn{"Parameter 9", 1969}));
}

void TestRoutingRules::windowCaption()
{
    // Without a route type the caption must not begin with a blank.
    QCOMPARE(mapWindowCaption(QString()), QStringLiteral("Routing Map"));
    QCOMPARE(mapWindowCaption("Approval"), QStringLiteral("Approval Routing Map"));
}

void TestRoutingRules::defaultMapMessage_data()
{
    QTest::addColumn<QStringList>("subjects"); // hidden IPM.Note messages, in order
    // Runs parallel to the subjects, one entry for each. A null entry and an empty one are
    // different cases here.
    QTest::addColumn<QStringList>("routeTypes");
    QTest::addColumn<bool>("bindingHasMap");
    QTest::addColumn<QString>("firstLine"); // empty: no map, the notice is shown
    // Compared only where a map is expected; in rows with an empty first line it has no meaning.
    QTest::addColumn<QString>("caption");

    // The test adds a hidden IPM.Post with the right title in every case. It must not count as a
    // note, or this row would never reach the binding message.
    QTest::newRow("no hidden note: the binding message is tried")
        << QStringList{} << QStringList{} << true << "1\tB\tFromBinding\t0" << "Routing Map";
    QTest::newRow("no hidden note and no map on the binding message")
        << QStringList{} << QStringList{} << false << "" << "";
    // The binding message has a map, yet none is found. One hidden IPM.Note is enough to rule out
    // the fallback, whatever its subject.
    QTest::newRow("hidden notes, none titled: no fallback")
        << QStringList{"Routing Map Draft"} << QStringList{"Approval"} << true << "" << "";
    QTest::newRow("a subject in other letter case does not match")
        << QStringList{"Routing map message"} << QStringList{"Approval"} << true << "" << "";
    // The messages at index 1 and 2 both match, and "Map1" with the caption "Approval" shows that
    // the map and the route type come from the same, earlier message.
    QTest::newRow("the lower index wins")
        << QStringList{"Other", "Routing Map Message", "Routing Map Message"}
        << QStringList{"", "Approval", "Review"} << false << "1\t1\tMap1\t0"
        << "Approval Routing Map";
    QTest::newRow("no RouteType keeps the caption")
        << QStringList{"Routing Map Message"} << QStringList{QString()} << false << "1\t0\tMap0\t0"
        << "Routing Map";
    QTest::newRow("an empty RouteType keeps the caption")
        << QStringList{"Routing Map Message"} << QStringList{""} << false << "1\t0\tMap0\t0"
        << "Routing Map";
}

void TestRoutingRules::defaultMapMessage()
{
    QFETCH(QStringList, subjects);
    QFETCH(QStringList, routeTypes);
    QFETCH(bool, bindingHasMap);
    QFETCH(QString, firstLine);
    QFETCH(QString, caption);

    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    // This is the binding message of the table. It gets a map of its own only if the row asks for
    // one.
    const QString agent = f.agent(folder, {.name = "Expense Routing",
                                           .handlerClassId = kRoutingHandlerClassId});
    if (bindingHasMap)
        f.builder().setNamedField(agent, kRouteMapField,
                                  mapOf({{"B", "FromBinding", "0", {}}}));
    for (int i = 0; i < subjects.size(); ++i) {
        const QString id = f.message(folder, subjects.at(i), "IPM.Note", true);
        // Untitled messages get a map as well, so choosing the wrong one shows up in the result.
        // The number is in both the activity ID and the action: message 1 reads back as
        // "1\t1\tMap1\t0".
        f.builder().setNamedField(id, kRouteMapField,
                                  mapOf({{QString::number(i), "Map" + QString::number(i), "0", {}}}));
        // A null text leaves the field out; an empty one stores it empty.
        if (!routeTypes.at(i).isNull())
            f.builder().setNamedField(id, kRouteTypeField, routeTypes.at(i));
    }
    // Hidden messages of other classes are no map notes.
    f.message(folder, "Routing Map Message", "IPM.Post", true);
    logon(f);

    // Folder and binding message are each passed with the identifier of their store, which is the
    // same store here.
    const MapSource source = defaultMapSource(m_session, folder, s.id, agent, s.id);
    const auto map = readMapRows(source.message);
    // Without a map there is no first row to look at, so the test has to end before the
    // comparisons below.
    if (firstLine.isEmpty()) {
        QVERIFY(!map);
        return;
    }
    QVERIFY(map);
    QCOMPARE(rowText(map->rows.first()), firstLine);
    QCOMPARE(mapWindowCaption(source.routeType), caption);
}

void TestRoutingRules::rowsAreNumberedFromOne()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    const QString item = f.message(folder, "Expense report");
    f.builder().setNamedField(item, kRouteMapField, mapOf(kThreeRows));
    logon(f);

    int busyCalls = 0;
    // The callback must get true first and false second. A failed QCOMPARE leaves only the lambda,
    // but it also skips the increment, so the count of 2 checked afterwards fails too.
    const auto map = readMapRows(m_session.GetMessage(item, s.id), [&](bool on) {
        QCOMPARE(on, busyCalls == 0);
        ++busyCalls;
    });
    QVERIFY(map);
    QCOMPARE(busyCalls, 2);
    // The first cell is the position in the map, 1 to 3, and is independent of the activity IDs
    // 10, 20 and 30.
    QCOMPARE(rowTexts(map->rows), (QStringList{"1\t10\tSendVote\t0\tApprove;Reject",
                                               "2\t20\tWaitForVotes\t1", "3\t30\tFinish\t0\ta\tb"}));
    QCOMPARE(map->mostArguments, 2);
}

void TestRoutingRules::workItemWithoutMap()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    const QString item = f.message(folder, "Expense report");
    logon(f);
    bool busy = false;
    QVERIFY(!readMapRows(m_session.GetMessage(item, s.id), [&](bool) { busy = true; }));
    QVERIFY2(!busy, "no wait cursor for a map that is not there");
    // An empty Message gives the same answer as one without the field, so a caller can pass on
    // what it found without testing it first.
    QVERIFY(!readMapRows(Message()));
}

void TestRoutingRules::emptyFolderHasNoListing()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    // Hidden messages do not count: the list shows the folder's contents.
    f.message(folder, "Routing Map Message", "IPM.Note", true);
    logon(f);
    // The result is no listing at all, not a listing with zero rows. A folder identifier that
    // leads nowhere gives the same.
    QVERIFY(!processInstanceRows(m_session, folder, s.id));
    QVERIFY(!processInstanceRows(m_session, QString(48, QLatin1Char('A')), s.id));
}

void TestRoutingRules::newestFirstOneLinePerMessage()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    QStringList ids;
    // Created in the order 10, 9, 11, so neither the order of creation nor its reverse is newest
    // first.
    for (const int hour : {10, 9, 11}) {
        const QString id = f.message(folder, QStringLiteral("At %1").arg(hour), "IPM.Note", false,
                                     QStringLiteral("Sender %1").arg(hour),
                                     QDateTime(kDay, QTime(hour, 0)));
        // Each message gets its own values: the one from 11 o'clock has RUI 11 and current row 11
        // - 8 = 3.
        f.builder().setNamedField(id, kProcessInstanceField,
                                  encodeProcessInstance({hour, "Running", hour - 8}));
        ids << id;
    }
    // Another class is listed too.
    f.message(folder, "Policy", "IPM.Post", false, "Admin", QDateTime(kDay, QTime(8, 0)));
    logon(f);

    // processInstanceRows() takes no locale, so the expected date is built with the system's. A
    // fixed date text would fail on machines with other settings.
    const QLocale locale = QLocale::system();
    const auto rows = processInstanceRows(m_session, folder, s.id);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 4);
    QStringList subjects;
    for (const GridRow &row : *rows)
        subjects << cellTexts(row).first();
    QCOMPARE(subjects, (QStringList{"At 11", "At 10", "At 9", "Policy"}));
    const QStringList first = cellTexts(rows->first());
    QCOMPARE(first.size(), procinst::Count);
    QCOMPARE(first.at(procinst::From), QStringLiteral("Sender 11"));
    QCOMPARE(first.at(procinst::Received), generalDateText(QDateTime(kDay, QTime(11, 0)), locale));
    QCOMPARE(first.at(procinst::Rui), QStringLiteral("11"));
    QCOMPARE(first.at(procinst::Status), QStringLiteral("Running"));
    QCOMPARE(first.at(procinst::CurrentRow), QStringLiteral("3"));
    // The message's identifiers are the row's object, in no column.
    QCOMPARE(rows->first().object, (RowObject{ids.at(2), s.id}));

    const QList<GridColumn> columns = processInstanceColumns();
    QCOMPARE(columns.size(), procinst::Count);
    QCOMPARE(columns.at(procinst::CurrentRow), (GridColumn{"Current Row", 2159}));
    // No column is hidden, so the identifiers cannot be travelling in one; they are found in the
    // row's object alone.
    for (const GridColumn &column : columns)
        QVERIFY(!column.isHidden());
}

void TestRoutingRules::unreadableItemsShowEmptyCells()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    const QString good = f.message(folder, "Readable", "IPM.Note", false, "Ann",
                                   QDateTime(kDay, QTime(11, 0)));
    f.builder().setNamedField(good, kProcessInstanceField, encodeProcessInstance({7, "Running", 2}));
    const QString bad = f.message(folder, "Damaged", "IPM.Note", false, "Bob",
                                  QDateTime(kDay, QTime(10, 0)));
    // The text breaks off after its first value, 8, so the object cannot be read as a whole.
    f.builder().setNamedField(bad, kProcessInstanceField, QStringLiteral("PROCINST 1\r\n8\t"));
    logon(f);

    const auto rows = processInstanceRows(m_session, folder, s.id);
    // The size is checked before at(1) is used. The damaged item is second because it is an hour
    // older.
    QVERIFY(rows && rows->size() == 2);
    const QStringList damaged = cellTexts(rows->at(1));
    QCOMPARE(damaged.at(procinst::Subject), QStringLiteral("Damaged"));
    QCOMPARE(damaged.at(procinst::From), QStringLiteral("Bob"));
    // The 8 was present in the text but is not shown: a partly readable object leaves all three of
    // its cells empty. Subject and sender are still filled.
    QCOMPARE(damaged.at(procinst::Rui), QString());
    QCOMPARE(damaged.at(procinst::Status), QString());
    QCOMPARE(damaged.at(procinst::CurrentRow), QString());
    // The row keeps its identifier, so it still leads to its message.
    QCOMPARE(rows->at(1).object.entryId, bad);
}

void TestRoutingRules::mapCaptions()
{
    // The captions are made from the row's cells in the order of the procinst columns, so this
    // test needs neither a store nor a logon.
    const GridRow row{{"Expense report", "Ann", "3/4/24 9:00:00 AM", "7", "Running", "2"},
                      {"AAAA", "BBBB"}};
    QCOMPARE(mapCaptionForRow(row), QStringLiteral("Expense report - RUI 7 - Current Row 2"));
    QCOMPARE(shortMapCaptionForRow(row), QStringLiteral("Expense report - RUI 7"));
    // A subject over two lines names the map on one.
    const GridRow twoLines{{"Expense\nreport", "Ann", "", "7", "Running", "2"}, {}};
    QCOMPARE(mapCaptionForRow(twoLines), QStringLiteral("Expense report - RUI 7 - Current Row 2"));
}

void TestRoutingRules::voteCounts_data()
{
    QTest::addColumn<QStringList>("responses");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("approvals");
    QTest::addColumn<int>("rejections");
    // The empty answer is shown as "No response" and adds to neither count, so the two counts can
    // sum to less than the number of rows.
    QTest::newRow("two approvals, a rejection and no answer")
        << QStringList{"Approve", "Reject", "Approve", ""}
        << QStringList{"Approve", "Reject", "Approve", "No response"} << 2 << 1;
    QTest::newRow("blanks only") << QStringList{"   "} << QStringList{"No response"} << 0 << 0;
    // Only the exact words "Approve" and "Reject" count. Near matches keep their spelling on
    // display and leave both counts at 0.
    QTest::newRow("letter case and a longer word are shown as they are")
        << QStringList{"approve", "Approved", "REJECT"} << QStringList{"approve", "Approved", "REJECT"}
        << 0 << 0;
    // Blanks at the ends are removed before the comparison, and the shown text lacks them too.
    QTest::newRow("blanks around a rejection") << QStringList{" Reject "} << QStringList{"Reject"} << 0 << 1;
    QTest::newRow("free text") << QStringList{"Need a second quote first"}
                               << QStringList{"Need a second quote first"} << 0 << 0;
    // Trimming leaves the tab in place, so the answer differs from "Approve" and is not counted.
    // On display the tab turns into a space, which explains the leading blank.
    QTest::newRow("a tab is no blank") << QStringList{"\tApprove"} << QStringList{" Approve"} << 0 << 0;
}

void TestRoutingRules::voteCounts()
{
    QFETCH(QStringList, responses);
    QFETCH(QStringList, shown);
    QFETCH(int, approvals);
    QFETCH(int, rejections);

    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    const QString item = f.message(folder, "Expense report");
    QList<VoteData> votes;
    // The number goes into both voter and time, so a vote moved to another row, or mixed with its
    // neighbour, fails the comparison at the end.
    for (int i = 0; i < responses.size(); ++i)
        votes << VoteData{QStringLiteral("Voter %1").arg(i), responses.at(i), QStringLiteral("9:0%1").arg(i)};
    f.builder().setNamedField(item, kVoteTableField, encodeVoteTable(votes));
    logon(f);

    const VoteListing listing = voteListing(m_session, item, s.id);
    QCOMPARE(listing.subject, QStringLiteral("Expense report"));
    QCOMPARE(listing.approvals, approvals);
    QCOMPARE(listing.rejections, rejections);
    QCOMPARE(listing.rows.size(), responses.size());
    for (int i = 0; i < responses.size(); ++i)
        QCOMPARE(cellTexts(listing.rows.at(i)),
                 (QStringList{QStringLiteral("Voter %1").arg(i), shown.at(i), QStringLiteral("9:0%1").arg(i)}));
}

void TestRoutingRules::workItemWithoutVotes()
{
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Expenses");
    const QString item = f.message(folder, "No votes yet");
    logon(f);
    // The subject is filled in even when there are no votes; the rows are empty and both counts
    // are 0.
    QCOMPARE(voteListing(m_session, item, s.id), (VoteListing{{}, 0, 0, "No votes yet"}));
    // An identifier that leads nowhere reads as a work item without votes.
    QCOMPARE(voteListing(m_session, QString(), QString()), VoteListing{});
    QCOMPARE(voteColumns(), (QList<GridColumn>{{"Recipient", 4995}, {"Status", 3493}, {"At", 3704}}));
}

void TestRoutingRules::pageTexts()
{
    const QDateTime now(kDay, QTime(14, 5, 9));
    // The locale is passed in here, so the page texts do not depend on the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const PageSetup list = listPageTexts("\\Public Folders\\Expenses", now, us);
    QCOMPARE(list.marginInches, 0.5);
    QCOMPARE(list.header, QStringLiteral("\\Public Folders\\Expenses\t"));
    // The expected date comes from generalDateText() itself, so this checks where the date stands
    // and which moment it shows, not how it is written.
    QCOMPARE(list.footer, "\tBrightfen Quillon - " + generalDateText(now, us));
    // The counts go in as text and appear unchanged in the footer. Here the tab comes before the
    // header text, while the list has it after the folder path.
    const PageSetup votes = trackingPageTexts("Tracking - Expense report", "\\Public Folders\\Expenses",
                                                  "2", "1");
    QCOMPARE(votes, (PageSetup{1.5, "\tTracking - Expense report - \\Public Folders\\Expenses",
                                   "\tApprove: 2 - Reject: 1"}));
}

// Supplies main() and runs the slots. The moc include after it is needed because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRoutingRules)
#include "tst_routingrules.moc"
