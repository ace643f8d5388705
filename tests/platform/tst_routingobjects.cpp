// SPDX-License-Identifier: Apache-2.0
// The routing objects stand-in: its field format written and read back,
// strict reading of damaged fields, the objects over messages of a real
// store file, and a fixed-seed run of random and truncated field contents
// that must read as nothing or as rows that survive a second round trip.
#include "platform/profiles.h"
#include "platform/routing/processinstance.h"
#include "platform/routing/routemap.h"
#include "platform/routing/votetable.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace quillon;
using namespace quillon::routing;

// Checks the routing formats in three layers: the encode and decode functions on bare text, then
// RouteMap, ProcessInstance and VoteTable reading the same text from named fields of stored
// messages, then the store that a logon without a profile makes. Tests over a store fill a
// StoreFixture first and call logon last, since the session has to find the finished store. One
// Session is shared by the class, with init clearing the profiles before each test and cleanup
// logging off after it. rowsOf and votesOf turn the objects back into plain data, so that whole
// lists can be compared at once.
Q_DECLARE_METATYPE(QList<quillon::routing::MapRowData>)

namespace {

// The semicolon in the second row is part of one argument, so that row must come back with a
// single argument. Three rows also make index 3 the first one outside the map.
const QList<MapRowData> kApprovalMap = {
    {"0", "SetVotingRecipients", "0", {"Manager", "Finance"}},
    {"1", "SendVote", "0", {"Approve;Reject"}},
    {"2", "Finish", "0", {}},
};

// Reads the map through its zero-based rows. When GetArgs reports a count that differs from the
// list it fills, the result is a marker row showing that count, which makes a comparison with the
// expected rows fail. QCOMPARE is no option here, because it returns without a value.
QList<MapRowData> rowsOf(const RouteMap &map)
{
    QList<MapRowData> rows;
    for (qint32 i = 0; i < map.RowCount(); ++i) {
        const MapRow row = map.Row(i);
        // No list has a size of -1, so a GetArgs that leaves the count untouched is noticed below.
        qint32 count = -1;
        QVariantList args;
        row.GetArgs(count, args);
        if (count != args.size())
            return {{"count", "differs", "from", {QString::number(count)}}};
        QStringList texts;
        for (const QVariant &a : args)
            texts << a.toString();
        rows << MapRowData{row.ActivityID().toString(), row.Action().toString(),
                           row.Flags().toString(), texts};
    }
    return rows;
}

// Vote entries run from 1 to Count, unlike map rows, which start at 0.
QList<VoteData> votesOf(const VoteTable &table)
{
    QList<VoteData> votes;
    for (qint32 i = 1; i <= table.Count(); ++i) {
        const VoteEntry e = table.Item(i);
        votes << VoteData{e.Recipient(), e.Response(), e.Time()};
    }
    return votes;
}

// Random text from a small alphabet rich in the format's own characters,
// so that random fields now and then come close to readable ones.
QString noise(QRandomGenerator &rng, int length)
{
    // The backslash is followed by t, r, n, a and b, so pairs that look like escapes turn up by
    // chance. The last two characters cover text inside and beyond Latin-1.
    static const QString alphabet =
        QStringLiteral("ROUTEMAPVOTESPROCINST 0123456789-\t\r\n\\trnab\u00e9\u20ac");
    QString out;
    for (int i = 0; i < length; ++i)
        out += alphabet.at(rng.bounded(int(alphabet.size())));
    return out;
}

// The bound is exclusive, so a value has 0 to 5 characters and empty values are part of the mix.
QString randomValue(QRandomGenerator &rng)
{
    return noise(rng, rng.bounded(6));
}

// Gives 1 to 8 rows with 0 to 9 arguments each. There is always at least one row, so an empty
// result after reading a generated map means that the field was refused.
QList<MapRowData> randomMap(QRandomGenerator &rng)
{
    QList<MapRowData> rows;
    const int n = rng.bounded(1, 9);
    for (int i = 0; i < n; ++i) {
        MapRowData r{randomValue(rng), randomValue(rng), randomValue(rng), {}};
        const int args = rng.bounded(10);
        for (int a = 0; a < args; ++a)
            r.args << randomValue(rng);
        rows << r;
    }
    return rows;
}

// Gives 1 to 5 votes, never none, for the same reason as in randomMap.
QList<VoteData> randomVotes(QRandomGenerator &rng)
{
    QList<VoteData> votes;
    const int n = rng.bounded(1, 6);
    for (int i = 0; i < n; ++i)
        votes << VoteData{randomValue(rng), randomValue(rng), randomValue(rng)};
    return votes;
}

// One fuzz case: the texts stored in the three fields, and for a truncated
// or damaged copy of a valid field what it was before.
struct FuzzCase
{
    QString map, instance, votes;
    // These three are set only for cut fields. A replaced character may leave a field readable
    // with a different value, so there is nothing to compare it with.
    std::optional<QList<MapRowData>> mapBefore;
    std::optional<QList<VoteData>> votesBefore;
    std::optional<InstanceData> instanceBefore;
};

// Returns a changed copy of the valid text. How many numbers it draws depends on the kind and on
// the text length, so a change here shifts every later case of the fixed-seed run.
QString damaged(QRandomGenerator &rng, const QString &valid, int kind)
{
    switch (kind) {
    case 0: // cut anywhere
        // The + 1 lets the cut fall after the last character too: a text of 20 characters keeps 0
        // to 20 of them, so both the empty and the whole text can occur.
        return valid.left(rng.bounded(int(valid.size()) + 1));
    case 1: { // one character replaced
        QString s = valid;
        // An empty text has no position to replace. The new character may equal the old one, which
        // leaves the text as it was.
        if (!s.isEmpty())
            s[rng.bounded(int(s.size()))] = noise(rng, 1).at(0);
        return s;
    }
    default: // pure noise
        // The valid text plays no part here; the result has 0 to 79 random characters.
        return noise(rng, rng.bounded(80));
    }
}

// A public store with one folder, where each case puts its messages.
std::pair<StoreFixture::Store, QString> expensesFolder(StoreFixture &f)
{
    const auto s = f.store("Public Folders");
    // The store is returned with the folder because GetMessage needs the store's ID besides the
    // message's.
    return {s, f.folder(s.rootId, "Expenses")};
}

} // namespace

// Qt Test runs the private slots as tests, a _data slot supplies the rows for the slot of the same
// name, and init and cleanup run around each row.
class TestRoutingObjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void mapRoundTrip_data();
    void mapRoundTrip();
    void unreadableFieldsReadAsNothing_data();
    void unreadableFieldsReadAsNothing();
    void instanceAndVotesRoundTrip();

    void mapObjectOverAStoredMessage();
    void mapReadsOnlyWhenOpenedWithZero();
    void missingOrOtherTypeFieldsReadAsNothing();
    void reusedInstanceForgetsTheLastWorkItem();
    void voteEntriesAreOneBased();

    void randomAndTruncatedFields();
    void demoStoreHoldsTheApprovalRoute();

private:
    // To be called once the messages and fields are written. The install must come before Logon,
    // which makes the demo store when there is no profile.
    void logon(StoreFixture &f)
    {
        f.install();
        m_session.Logon();
    }
    Session m_session;
};

// Profiles left by an earlier test would change which stores a logon opens, and
// demoStoreHoldsTheApprovalRoute depends on there being none.
void TestRoutingObjects::init()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
}

void TestRoutingObjects::cleanup()
{
    // This also runs after the tests of bare text, which never log on.
    m_session.Logoff();
}

void TestRoutingObjects::mapRoundTrip_data()
{
    QTest::addColumn<QList<MapRowData>>("rows");
    // The decoder answers an empty list both for a map without rows and for text it refuses.
    QTest::newRow("no rows") << QList<MapRowData>{};
    QTest::newRow("rows with 2, 1 and 0 arguments") << kApprovalMap;
    QTest::newRow("ten arguments")
        << QList<MapRowData>{{"7", "Branch", "1", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}}};
    // One empty argument is not the same as no argument, so empty values at the end of a row must
    // be counted and not dropped.
    QTest::newRow("empty values and an empty last argument")
        << QList<MapRowData>{{"", "", "", {""}}, {"1", "", "0", {"x", ""}}};
    // Tabs and line ends separate values and rows, so inside a value they have to be escaped. The
    // third value is a backslash and a letter t, which must not come back as a tab.
    QTest::newRow("tabs, line ends and backslashes inside values")
        << QList<MapRowData>{{"1\t2", "Send\r\nNotice", "\\t", {"C:\\Route\\", "\n", "\r"}}};
    QTest::newRow("text beyond Latin-1") << QList<MapRowData>{{"1", "Envoyer", "0", {"Zoë", "€"}}};
}

void TestRoutingObjects::mapRoundTrip()
{
    QFETCH(QList<MapRowData>, rows);
    const QString text = encodeRouteMap(rows);
    QCOMPARE(decodeRouteMap(text), rows);
    // A file whose line ends were turned into bare LFs still reads.
    QString lf = text;
    // This touches only the ends of lines, as long as the encoder escapes line ends within values.
    // If it left them raw, the "Send\r\nNotice" row would come back changed.
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(decodeRouteMap(lf), rows);
}

void TestRoutingObjects::unreadableFieldsReadAsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("rows without a header") << "0\tSend\t0\r\n";
    QTest::newRow("another version") << "ROUTEMAP 2 1\r\n0\tSend\t0\r\n";
    QTest::newRow("header word in lower case") << "routemap 1 1\r\n0\tSend\t0\r\n";
    // The second number in the header is the row count. Three are announced and two follow, so the
    // map counts as cut short and even its two good rows are not returned.
    QTest::newRow("fewer rows than counted") << "ROUTEMAP 1 3\r\n0\tSend\t0\r\n1\tFinish\t0\r\n";
    QTest::newRow("more rows than counted") << "ROUTEMAP 1 1\r\n0\tSend\t0\r\n1\tFinish\t0\r\n";
    QTest::newRow("negative count") << "ROUTEMAP 1 -1\r\n";
    QTest::newRow("count beyond the limit") << "ROUTEMAP 1 99999999\r\n";
    // A row needs at least three values; only the arguments after them may be absent.
    QTest::newRow("row of two values") << "ROUTEMAP 1 1\r\n0\tSend\r\n";
    QTest::newRow("unknown escape") << "ROUTEMAP 1 1\r\n0\tSe\\nd\\x\t0\r\n";
    // The backslash stands directly before the line end, so it has nothing to escape.
    QTest::newRow("backslash at the end") << "ROUTEMAP 1 1\r\n0\tSend\t0\\\r\n";
    // Without its line end a last value could be cut and still look complete, as 10 cut to 1
    // would.
    QTest::newRow("last line end missing") << "ROUTEMAP 1 1\r\n0\tSend\t0";
    // A bare LF ends a line, but a bare CR does not.
    QTest::newRow("cut between CR and LF") << "ROUTEMAP 1 1\r\n0\tSend\t0\r";
    QTest::newRow("raw CR inside a row") << "ROUTEMAP 1 1\r\n0\tSe\rnd\t0\r\n";
    QTest::newRow("blank line after the rows") << "ROUTEMAP 1 1\r\n0\tSend\t0\r\n\r\n";
    QTest::newRow("vote table in the map field") << "VOTES 1 1\r\nAnn\tApprove\t9:00\r\n";
}

void TestRoutingObjects::unreadableFieldsReadAsNothing()
{
    QFETCH(QString, text);
    QCOMPARE(decodeRouteMap(text).size(), 0);
}

void TestRoutingObjects::instanceAndVotesRoundTrip()
{
    // The lowest and highest 32-bit numbers must survive. The lowest is written as a subtraction
    // because 2147483648 does not fit an int before the minus is applied.
    for (const InstanceData &i : {InstanceData{7, "Running", 2}, InstanceData{-2147483647 - 1, "", 2147483647},
                                  InstanceData{0, "Waiting\tfor\\votes", -1}})
        QCOMPARE(decodeProcessInstance(encodeProcessInstance(i)), std::optional(i));
    // One more than the highest 32-bit number must be refused, not wrapped round to a negative
    // one.
    QCOMPARE(decodeProcessInstance("PROCINST 1\r\n2147483648\tRunning\t2\r\n"), std::nullopt);
    QCOMPARE(decodeProcessInstance("PROCINST 1\r\n7\tRunning\r\n"), std::nullopt);
    QCOMPARE(decodeProcessInstance("PROCINST 1\r\n+7\tRunning\t2\r\n"), std::nullopt);

    const QList<VoteData> votes{{"Manager", " Reject ", "2024-03-04 10:00"}, {"Finance", "", ""}};
    QCOMPARE(decodeVoteTable(encodeVoteTable(votes)), votes);
    // A vote has exactly three values, so a fourth makes the table unreadable, whereas a map row
    // may go on with arguments.
    QCOMPARE(decodeVoteTable("VOTES 1 1\r\nAnn\tApprove\t9:00\textra\r\n").size(), 0);
}

void TestRoutingObjects::mapObjectOverAStoredMessage()
{
    StoreFixture f;
    const auto [s, folder] = expensesFolder(f);
    const QString id = f.message(folder, "Routing Map Message", "IPM.Note", true);
    f.builder().setNamedField(id, kRouteMapField, encodeRouteMap(kApprovalMap));
    logon(f);

    RouteMap map;
    QCOMPARE(map.RowCount(), 0);
    map.AttachMessage(m_session.GetMessage(id, s.id));
    QCOMPARE(map.RowCount(), 0); // nothing read before Open
    map.Open(0);
    QCOMPARE(rowsOf(map), kApprovalMap);
    // Outside the map: an empty row, not a failure.
    for (const qint32 index : {-1, 3, 1 << 30}) {
        // Both variables start with wrong contents, so the check passes only if GetArgs overwrites
        // the count and clears the list.
        qint32 count = -1;
        QVariantList args{"stale"};
        map.Row(index).GetArgs(count, args);
        QCOMPARE(count, 0);
        QVERIFY(args.isEmpty());
        QCOMPARE(map.Row(index).Action().toString(), QString());
    }
}

void TestRoutingObjects::mapReadsOnlyWhenOpenedWithZero()
{
    StoreFixture f;
    const auto [s, folder] = expensesFolder(f);
    const QString id = f.message(folder, "Work item");
    f.builder().setNamedField(id, kRouteMapField, encodeRouteMap(kApprovalMap));
    logon(f);

    RouteMap map;
    map.AttachMessage(m_session.GetMessage(id, s.id));
    // Opening with a value other than 0 reads nothing, yet the same object can still be opened
    // with 0 afterwards.
    map.Open(1);
    QCOMPARE(map.RowCount(), 0);
    map.Open(0);
    QCOMPARE(map.RowCount(), 3);
    // Attaching another message forgets the map read before.
    map.AttachMessage(Message());
    QCOMPARE(map.RowCount(), 0);
    // Opening over a null message leaves the map empty and does not fail.
    map.Open(0);
    QCOMPARE(map.RowCount(), 0);
}

void TestRoutingObjects::missingOrOtherTypeFieldsReadAsNothing()
{
    StoreFixture f;
    const auto [s, folder] = expensesFolder(f);
    const QString bare = f.message(folder, "No routing fields");
    const QString numbers = f.message(folder, "Numbers instead of text");
    // The field exists under each of the three names but holds a number, which must be treated
    // like a missing field.
    for (const QString &name : {kRouteMapField, kProcessInstanceField, kVoteTableField})
        f.builder().setNamedField(numbers, name, 42);
    logon(f);

    for (const QString &id : {bare, numbers}) {
        const Message m = m_session.GetMessage(id, s.id);
        RouteMap map;
        map.AttachMessage(m);
        map.Open(0);
        QCOMPARE(map.RowCount(), 0);
        ProcessInstance instance;
        instance.AttachMessage(m);
        instance.Open();
        QVERIFY(!instance.isOpen());
        QCOMPARE(instance.RUI(), 0);
        QCOMPARE(instance.Status(), QString());
        VoteTable votes;
        // The vote table is used straight after the attach, with no Open call as the other two
        // objects have.
        votes.AttachMessage(m);
        QCOMPARE(votes.Count(), 0);
    }
}

void TestRoutingObjects::reusedInstanceForgetsTheLastWorkItem()
{
    StoreFixture f;
    const auto [s, folder] = expensesFolder(f);
    const QString first = f.message(folder, "Travel to Oslo");
    f.builder().setNamedField(first, kProcessInstanceField,
                              encodeProcessInstance({7, "Running", 2}));
    const QString damagedItem = f.message(folder, "Damaged");
    // This row has two values where three are needed. Its 8 and "Finished" could be read on their
    // own, but must not reach the object.
    f.builder().setNamedField(damagedItem, kProcessInstanceField,
                              QStringLiteral("PROCINST 1\r\n8\tFinished\r\n"));
    logon(f);

    ProcessInstance instance;
    instance.AttachMessage(m_session.GetMessage(first, s.id));
    instance.Open();
    QVERIFY(instance.isOpen());
    QCOMPARE(instance.RUI(), 7);
    QCOMPARE(instance.Status(), QStringLiteral("Running"));
    QCOMPARE(instance.CurrentRow(), 2);

    instance.AttachMessage(m_session.GetMessage(damagedItem, s.id));
    QVERIFY(!instance.isOpen()); // forgotten at the attach already
    instance.Open();
    QVERIFY(!instance.isOpen());
    // Neither the 7 of the first item nor the 8 of the damaged one may show here.
    QCOMPARE(instance.RUI(), 0);
    QCOMPARE(instance.Status(), QString());
    QCOMPARE(instance.CurrentRow(), 0);
}

void TestRoutingObjects::voteEntriesAreOneBased()
{
    StoreFixture f;
    const auto [s, folder] = expensesFolder(f);
    const QString id = f.message(folder, "Travel to Oslo");
    const QList<VoteData> votes{{"Manager", "Approve", "9:00"}, {"Finance", " Reject ", "10:00"}};
    f.builder().setNamedField(id, kVoteTableField, encodeVoteTable(votes));
    logon(f);

    VoteTable table;
    table.AttachMessage(m_session.GetMessage(id, s.id));
    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Item(1).Recipient(), QStringLiteral("Manager"));
    QCOMPARE(table.Item(2).Response(), QStringLiteral(" Reject "));
    // Positions 0 and 3 lie just outside the two entries and give empty ones, not a failure.
    QCOMPARE(table.Item(0).Recipient(), QString());
    QCOMPARE(table.Item(3).Time(), QString());
}

void TestRoutingObjects::randomAndTruncatedFields()
{
    // The fixed seed gives the same cases on every run. All draws come from this one generator, so
    // adding or reordering a draw changes the cases that follow.
    QRandomGenerator rng(20261218);
    QList<FuzzCase> cases;
    for (int i = 0; i < 400; ++i) {
        FuzzCase c;
        // The kinds take turns, so 400 cases give 134 cuts, 133 replaced characters and 133 fields
        // of pure noise. The three fields of a case share one kind.
        const int kind = i % 3;
        const auto map = randomMap(rng);
        const auto votes = randomVotes(rng);
        // Using all 32 generated bits brings in negative numbers as well.
        const InstanceData instance{qint32(rng.generate()), randomValue(rng),
                                    qint32(rng.bounded(100))};
        c.map = damaged(rng, encodeRouteMap(map), kind);
        c.votes = damaged(rng, encodeVoteTable(votes), kind);
        c.instance = damaged(rng, encodeProcessInstance(instance), kind);
        if (kind == 0) {
            c.mapBefore = map;
            c.votesBefore = votes;
            c.instanceBefore = instance;
        }
        cases << c;
    }

    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString folder = f.folder(s.rootId, "Fuzz");
    // Kept in step with cases: the ID at position i belongs to case i.
    QStringList ids;
    for (const FuzzCase &c : cases) {
        const QString id = f.message(folder, "case");
        f.builder().setNamedField(id, kRouteMapField, c.map);
        f.builder().setNamedField(id, kVoteTableField, c.votes);
        f.builder().setNamedField(id, kProcessInstanceField, c.instance);
        ids << id;
    }
    logon(f);

    // Counts readable maps only; votes and instances do not add to it.
    int readable = 0;
    ProcessInstance instance; // one object for every case, as a listing uses it
    for (int i = 0; i < cases.size(); ++i) {
        const FuzzCase &c = cases.at(i);
        const Message m = m_session.GetMessage(ids.at(i), s.id);

        RouteMap map;
        map.AttachMessage(m);
        map.Open(0);
        const auto rows = rowsOf(map);
        QVERIFY(map.RowCount() >= 0);
        // An empty result is a valid answer for any damaged field, so only maps with rows are
        // checked further.
        if (!rows.isEmpty()) {
            ++readable;
            QCOMPARE(decodeRouteMap(encodeRouteMap(rows)), rows);
            // A cut map is the whole map or nothing, never a shorter one.
            if (c.mapBefore)
                QCOMPARE(rows, *c.mapBefore);
        }

        VoteTable table;
        table.AttachMessage(m);
        const auto votes = votesOf(table);
        if (!votes.isEmpty()) {
            QCOMPARE(decodeVoteTable(encodeVoteTable(votes)), votes);
            if (c.votesBefore)
                QCOMPARE(votes, *c.votesBefore);
        }

        instance.AttachMessage(m);
        instance.Open();
        // isOpen has to decide here, because a readable instance may itself have an empty status.
        if (instance.isOpen()) {
            const InstanceData read{instance.RUI(), instance.Status(), instance.CurrentRow()};
            QCOMPARE(decodeProcessInstance(encodeProcessInstance(read)), std::optional(read));
            if (c.instanceBefore)
                QCOMPARE(read, *c.instanceBefore);
        } else {
            QCOMPARE(instance.RUI(), 0);
            QCOMPARE(instance.Status(), QString());
        }
    }
    // The run is only worth something if some damaged fields still read.
    QVERIFY2(readable > 20, qPrintable(QString::number(readable)));
}

void TestRoutingObjects::demoStoreHoldsTheApprovalRoute()
{
    m_session.Logon(); // no profile yet: the demo store is made
    Folder expenses, purchases;
    // A lambda cannot call itself by an auto name, hence the std::function. The search does not
    // stop at a match, so with several folders of one name the last one found is kept.
    std::function<void(const Folder &)> find = [&](const Folder &f) {
        for (const Folder sub : f.SubFolders()) {
            if (sub.Name() == "Expenses Approval")
                expenses = sub;
            if (sub.Name() == "Purchase Orders")
                purchases = sub;
            find(sub);
        }
    };
    for (const InfoStore &store : m_session.InfoStores())
        find(store.RootFolder());
    QVERIFY(!expenses.isNull() && !purchases.isNull());

    Messages notes = expenses.HiddenMessages();
    notes.Filter("IPM.Note");
    // Items are counted from 1 after the filter, so the routing map must be the first hidden note.
    QCOMPARE(notes.Item(1).Subject(), QStringLiteral("Routing Map Message"));
    RouteMap map;
    map.AttachMessage(notes.Item(1));
    map.Open(0);
    const auto rows = rowsOf(map);
    QVERIFY(rows.size() >= 5);
    QSet<qsizetype> argCounts;
    for (const MapRowData &r : rows)
        argCounts.insert(r.args.size());
    QVERIFY(argCounts.contains(0) && argCounts.contains(2));
    // The set cannot be empty here, since at least five rows were required above, so the result of
    // max_element may be dereferenced.
    QVERIFY(*std::max_element(argCounts.begin(), argCounts.end()) > 7);

    QSet<QString> senders, states, responses;
    QSet<QDateTime> times;
    int workItems = 0, withoutMap = 0, withoutVotes = 0;
    ProcessInstance instance;
    for (const Message m : expenses.messages()) {
        // One object serves all messages. Attaching forgets the previous item, so a message
        // without a readable instance is skipped and not counted with old values.
        instance.AttachMessage(m);
        instance.Open();
        if (!instance.isOpen())
            continue;
        ++workItems;
        senders.insert(m.fields().Item(PR_SENDER_NAME).Value().toString());
        times.insert(m.TimeReceived());
        states.insert(instance.Status());
        RouteMap itemMap;
        itemMap.AttachMessage(m);
        itemMap.Open(0);
        // The comparison adds 1 for an item whose map is missing or unreadable, and 0 otherwise.
        withoutMap += itemMap.RowCount() == 0;
        VoteTable votes;
        votes.AttachMessage(m);
        withoutVotes += votes.Count() == 0;
        for (const VoteData &v : votesOf(votes))
            responses.insert(v.response);
    }
    QVERIFY(workItems >= 6);
    // A set drops duplicates, so equal sizes mean that no two work items share a sender; the next
    // check does the same for the time received.
    QCOMPARE(senders.size(), workItems);
    QCOMPARE(times.size(), workItems);
    QVERIFY(states.size() >= 3);
    QCOMPARE(withoutMap, 1);
    QCOMPARE(withoutVotes, 1);
    // Blank, padded and lower-case responses must be found exactly as written, so nothing on the
    // way may trim them or change their case.
    for (const char *response : {"Approve", "Reject", "   ", " Reject ", "approve",
                                 "Need a second quote first"})
        QVERIFY2(responses.contains(QString::fromLatin1(response)), response);

    // The second route has hidden notes, but no default map among them.
    Messages other = purchases.HiddenMessages();
    other.Filter("IPM.Note");
    QVERIFY(other.Count() > 0);
    for (const Message m : other)
        QVERIFY(m.Subject() != QStringLiteral("Routing Map Message"));
}

QTEST_GUILESS_MAIN(TestRoutingObjects)
#include "tst_routingobjects.moc"
