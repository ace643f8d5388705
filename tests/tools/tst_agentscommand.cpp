// SPDX-License-Identifier: Apache-2.0
// quillon-store agents, in-process: an export applied onto a copy of the
// store with every agent removed gives the same store (the listings equal
// but for entry IDs, times, and the script versions the apply's own writes
// keep); a second apply changes nothing; --prune removes what the files do
// not list; a script name in agents.json that leaves its directory, a line
// that cannot be applied and bad arguments are refused with one error line
// and nothing written.
#include "platform/store/db/storedb.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"
#include "tests/tools/storetoolrun.h"
#include "tools/quillon-store/storetool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

using Result = ToolResult;
// A function pointer keeps the parameter type, so calls can pass a braced list that becomes the
// QStringList.
const auto tool = runStoreTool;

// Passed as --user to export, plan and apply; aFailingLineWritesNothing() lowers this same user's
// rights on a folder.
const QString kUser = StoreFixture::kDefaultUser;

// Puts --user in front of the rest, so a caller can begin `rest` with a further option such as
// --prune and end it with the two places.
QStringList agents(const QString &sub, const QStringList &rest)
{
    return QStringList{QStringLiteral("agents"), sub, QStringLiteral("--user"), kUser} + rest;
}

// The listing as the round trip keeps it: every row but the stamps' times
// and the script versions a new agent's first script leaves.
QString listing(const QString &store)
{
    // Works on the text of the tool's own dump, so two stores are compared by what a user would
    // see of them.
    const Result r = tool({QStringLiteral("dump"), store});
    // A failed dump returns its error text, so the comparison that follows shows the reason.
    if (r.code != storetool::kExitOk)
        return r.err;
    // Group 1 is the indent with "created" and group 2 the quoted name; the two times stand
    // outside the groups and get lost. A line `  created T1 "N" modified T2 x` becomes `  created
    // "N" modified x`, so who made the entry is still compared.
    static const QRegularExpression stamp(QStringLiteral("^(\\s+created) \\S+ (\".*\") modified \\S+ "));
    QStringList kept;
    bool inVersion = false;
    // Drops a kept script version as a block: its heading, indented by four, sets the flag, and
    // the lines indented by six or more that follow are skipped with it.
    for (const QString &line : r.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("    hidden ") + kScriptVersionClass)) {
            inVersion = true;
            continue;
        }
        if (inVersion && line.startsWith(QStringLiteral("      ")))
            continue;
        // The first line with less indent ends the block and is kept itself. Without this reset,
        // details of the next ordinary entry would be dropped too.
        inVersion = false;
        // replace() changes the string in place and `line` is const, so it works on a copy.
        QString copy = line;
        kept << copy.replace(stamp, QStringLiteral("\\1 \\2 modified "));
    }
    return kept.join(QLatin1Char('\n'));
}

void sql(const QString &store, const QString &statement)
{
    {
        // The inner block destroys the query and the database handle before removeDatabase() runs.
        // Qt requires that; otherwise it warns that the connection is still in use. The name "raw"
        // is then free for the next call.
        QSqlDatabase db = openRawStore(store, QStringLiteral("raw"));
        QSqlQuery q(db);
        QVERIFY2(q.exec(statement), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Every agent of the store gone, with its binding message, its log and its
// kept versions, as if none had ever been installed.
void removeEveryAgent(const QString &store)
{
    // The three quoted class names in parentheses, ready to stand behind IN in both statements
    // below.
    const QString classes = QStringLiteral("('%1', '%2', '%3')").arg(kBindingClass, kCompanionClass, kScriptVersionClass);
    sql(store, QStringLiteral("DELETE FROM bindings"));
    // Fields go before messages, because the subselect finds them through the message rows. With
    // the messages deleted first it would match nothing and the fields would stay behind.
    sql(store, QStringLiteral("DELETE FROM fields WHERE message IN (SELECT id FROM messages WHERE class IN %1)").arg(classes));
    sql(store, QStringLiteral("DELETE FROM messages WHERE class IN %1").arg(classes));
}

// Sets only what the agents here have in common; what is left keeps the BindingDef defaults, and
// callers set a schedule or another handler on the result.
StoreBuilder::BindingDef def(const QString &name, qint16 mask, const QString &text)
{
    StoreBuilder::BindingDef d;
    d.name = name;
    d.eventMask = mask;
    d.script = text;
    return d;
}

} // namespace

// The temporary directory is shared by all tests of the class, so each test that writes there uses
// a name of its own. The stores come from a StoreFixture local to the test.
class tst_AgentsCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void exportApplyRoundTripListsAlike();
    void pruneRemovesWhatTheFilesDoNotList();
    void aScriptNameLeavingTheDirectoryIsRefused();
    void aFailingLineWritesNothing();
    void help();
    void badArguments_data();
    void badArguments();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void tst_AgentsCommand::initTestCase()
{
    // When a check in initTestCase() fails, Qt Test skips the tests that follow, so none of them
    // runs without a usable directory.
    QVERIFY(m_dir.isValid());
}

void tst_AgentsCommand::exportApplyRoundTripListsAlike()
{
    StoreFixture store;
    const auto pub = store.store(QStringLiteral("Public Folders"));
    const QString sales = store.folder(pub.rootId, QStringLiteral("Sales"));
    // The colon, quotes and umlaut have to survive the way out to the files and back, as this
    // folder must be found again by its name.
    const QString west = store.folder(sales, QStringLiteral("West: \"8-bit\" Ümlaut"));
    const auto mailbox = store.store(QStringLiteral("Mailbox - Test User"));
    const QString inbox = store.folder(mailbox.rootId, QStringLiteral("Inbox"));
    store.folder(pub.rootId, QStringLiteral("Empty"));
    // The script mixes CR LF with a lone CR; the equal listings below then cover line ends that
    // are not plain LF.
    store.agent(sales, def(QStringLiteral("Auto Reply"), 2, StoreFixture::script(QStringLiteral("Sub A\r\nEnd Sub\r"))));
    // The tab in the name shows up as \t in the apply output checked below.
    StoreBuilder::BindingDef weekly = def(QStringLiteral("Weekly\tReport"), 1, QStringLiteral("' weekly\n"));
    weekly.scheduleType = 3;
    // 2 | 8 is 10, two separate days; the apply output names them Tue and Thu.
    weekly.days = 2 | 8;
    // Only the time of day appears in the apply output, as "at 06:15"; the date is the fixed day
    // zero.
    weekly.at = QDateTime(kScheduleDayZero, QTime(6, 15));
    store.agent(west, weekly);
    StoreBuilder::BindingDef hourly = def(QStringLiteral("Hourly"), 1, QString());
    // An inactive agent with an empty script, an interval and a start and end time, none of which
    // the weekly one has.
    hourly.active = false;
    hourly.scheduleType = 1;
    hourly.interval = 30;
    hourly.startTime = QDateTime(QDate(2027, 1, 2), QTime(8, 0), Qt::UTC);
    hourly.endTime = QDateTime(QDate(2027, 1, 2), QTime(18, 0), Qt::UTC);
    store.agent(west, hourly);
    StoreBuilder::BindingDef routing = def(QStringLiteral("Route"), 15, QStringLiteral("route\n"));
    // The one agent here with another handler class, so apply must restore that as well.
    routing.handlerClassId = kRoutingHandlerClassId;
    store.agent(west, routing);
    // Mask 0 means no event at all; such an agent still has to be exported and added again.
    store.agent(inbox, def(QStringLiteral("Inbox Assistant"), 0, QStringLiteral("x")));
    store.commit();

    const QString dir = file(QStringLiteral("roundtrip"));
    const Result exported = tool(agents(QStringLiteral("export"), {store.storePath(), dir}));
    QCOMPARE(exported.err, QString());
    QCOMPARE(exported.code, storetool::kExitOk);
    QVERIFY2(exported.out.endsWith(QStringLiteral(": 5 agents of %1 written\n").arg(store.storePath())),
             qPrintable(exported.out));

    const QString copy = newTestStoreLocation(file(QStringLiteral("copy.qdb")));
    // The copy has the same folders, so apply only has to put the agents back.
    QCOMPARE(tool({QStringLiteral("copy"), QStringLiteral("--force"), store.storePath(), copy}).code,
             storetool::kExitOk);
    removeEveryAgent(copy);
    // Guards the comparison further down: if listing() left the agents out, the two would already
    // be equal here and the later check would prove nothing.
    QVERIFY(listing(copy) != listing(store.storePath()));

    const Result applied = tool(agents(QStringLiteral("apply"), {dir, copy}));
    QCOMPARE(applied.err, QString());
    QCOMPARE(applied.code, storetool::kExitOk);
    // Follows the weekly agent through: mask 1 reads "scheduled", type 3 "weekly", days 10 "Tue
    // Thu", and its text counts as one line.
    QVERIFY2(applied.out.contains(QStringLiteral(
                 "add    \\Public Folders\\Sales\\West: \"8-bit\" Ümlaut \"Weekly\\tReport\": events "
                 "scheduled; schedule weekly at 06:15 on Tue Thu; script 1 line\n")),
             qPrintable(applied.out));
    QVERIFY2(applied.out.endsWith(QStringLiteral("%1: applied: 5 added, 0 changed, 0 removed\n").arg(copy)),
             qPrintable(applied.out));
    QCOMPARE(listing(copy), listing(store.storePath()));
    QCOMPARE(tool({QStringLiteral("check"), copy}).code, storetool::kExitOk);

    // A second apply finds nothing to do and writes nothing.
    const QString before = tool({QStringLiteral("dump"), copy}).out;
    const Result again = tool(agents(QStringLiteral("apply"), {dir, copy}));
    QCOMPARE(again.code, storetool::kExitOk);
    // arg() fills both %1 with the store. No add or change line comes first, as all five agents
    // match the files.
    QCOMPARE(again.out, QStringLiteral("%1: 0 to add, 0 to change, 0 to remove, 5 unchanged\n"
                                       "%1: nothing to change\n").arg(copy));
    // Compares the full dump, times and script versions included, which listing() would hide. Even
    // a rewrite with equal content would show.
    QCOMPARE(tool({QStringLiteral("dump"), copy}).out, before);
    dropTestStore(copy);
}

void tst_AgentsCommand::pruneRemovesWhatTheFilesDoNotList()
{
    StoreFixture store;
    const auto pub = store.store(QStringLiteral("Public Folders"));
    const QString sales = store.folder(pub.rootId, QStringLiteral("Sales"));
    store.agent(sales, def(QStringLiteral("Listed"), 2, QStringLiteral("a")));
    store.commit();
    const QString dir = file(QStringLiteral("prune"));
    QCOMPARE(tool(agents(QStringLiteral("export"), {store.storePath(), dir})).code, storetool::kExitOk);
    // Added after the export, so the files know nothing of it while the store holds it.
    store.agent(sales, def(QStringLiteral("Unlisted"), 2, QStringLiteral("b")));
    store.commit();

    // Without --prune an agent missing from the files is neither removed nor counted: the summary
    // speaks of the one listed agent only.
    const Result kept = tool(agents(QStringLiteral("plan"), {dir, store.storePath()}));
    QCOMPARE(kept.code, storetool::kExitOk);
    QCOMPARE(kept.out, QStringLiteral("%1: 0 to add, 0 to change, 0 to remove, 1 unchanged\n").arg(store.storePath()));
    // The same directory and store, now with --prune, turn the unlisted agent into a remove line.
    const Result pruned = tool(agents(QStringLiteral("apply"), {QStringLiteral("--prune"), dir, store.storePath()}));
    QCOMPARE(pruned.err, QString());
    QCOMPARE(pruned.out,
             QStringLiteral("remove \\Public Folders\\Sales \"Unlisted\"\n"
                            "%1: 0 to add, 0 to change, 1 to remove, 1 unchanged\n"
                            "%1: applied: 0 added, 0 changed, 1 removed\n").arg(store.storePath()));
    const QString dump = tool({QStringLiteral("dump"), store.storePath()}).out;
    QVERIFY(!dump.contains(QStringLiteral("Unlisted")));
    // contains() heeds case, so the "listed" within "Unlisted" could not satisfy this check.
    QVERIFY(dump.contains(QStringLiteral("Listed")));
}

// agents.json names a script outside its directory: plan and apply refuse
// the directory with the entry named, and the store stays as it was.
void tst_AgentsCommand::aScriptNameLeavingTheDirectoryIsRefused()
{
    StoreFixture store;
    const auto pub = store.store(QStringLiteral("Public Folders"));
    store.folder(pub.rootId, QStringLiteral("Sales"));
    store.commit();
    // One level down, so that "../secret.vbs" leads to a file still inside the temporary
    // directory.
    const QString dir = file(QStringLiteral("escape/agents"));
    QDir().mkpath(dir);
    // The file exists and can be read. The refusal therefore comes from the name, not from a
    // missing script.
    QFile outside(file(QStringLiteral("escape/secret.vbs")));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.write("secret");
    outside.close();
    // Store and folder exist in the fixture, which leaves the script name as the reason to refuse
    // the entry.
    const QJsonObject agent{{"store", "Public Folders"}, {"folder", "\\Sales"}, {"name", "Stolen"},
                            {"events", QJsonArray{"new"}}, {"active", true}, {"script", "../secret.vbs"}};
    QFile list(dir + QStringLiteral("/agents.json"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write(QJsonDocument(QJsonObject{{"format", "Quillon agents"}, {"version", 1},
                                         {"agents", QJsonArray{agent}}}).toJson());
    list.close();
    const QString before = tool({QStringLiteral("dump"), store.storePath()}).out;
    for (const QString &sub : {QStringLiteral("plan"), QStringLiteral("apply")}) {
        const Result r = tool(agents(sub, {dir, store.storePath()}));
        QCOMPARE(r.code, storetool::kExitFailed);
        QCOMPARE(r.out, QString());
        // Entries are counted from 1 in the message, so the first of the array is "agent 1".
        QCOMPARE(r.err, QStringLiteral("quillon-store: agents.json, agent 1 (\"Stolen\"): the script file "
                                       "name \"../secret.vbs\" leaves the directory with \"..\".\n"));
    }
    QCOMPARE(tool({QStringLiteral("dump"), store.storePath()}).out, before);
}

// A line the user may not apply (an agent for a folder without rights):
// plan says so and fails, apply writes none of the other lines either.
void tst_AgentsCommand::aFailingLineWritesNothing()
{
    StoreFixture store;
    const auto pub = store.store(QStringLiteral("Public Folders"));
    const QString sales = store.folder(pub.rootId, QStringLiteral("Sales"));
    const QString board = store.folder(pub.rootId, QStringLiteral("Board"));
    store.agent(sales, def(QStringLiteral("A"), 2, QStringLiteral("a")));
    store.agent(board, def(QStringLiteral("B"), 2, QStringLiteral("b")));
    store.commit();
    const QString dir = file(QStringLiteral("failing"));
    QCOMPARE(tool(agents(QStringLiteral("export"), {store.storePath(), dir})).code, storetool::kExitOk);
    QFile list(dir + QStringLiteral("/agents.json"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QString json = QString::fromUtf8(list.readAll());
    list.close();
    // Both agents were exported with mask 2, written as "new". Changing each occurrence gives two
    // change lines, one for Sales and one for Board.
    json.replace(QStringLiteral("\"new\""), QStringLiteral("\"update\""));
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(json.toUtf8());
    list.close();
    // Lowered only after the export, so the files list both agents and just the Board line fails.
    store.builder().setAccess(board, kUser, kRightRead);
    store.commit();
    const QString before = tool({QStringLiteral("dump"), store.storePath()}).out;

    const Result plan = tool(agents(QStringLiteral("plan"), {dir, store.storePath()}));
    QCOMPARE(plan.code, storetool::kExitFailed);
    // The failing line still counts among the 2 to change and is counted once more at the end.
    // Board comes before Sales although Sales was created first.
    QCOMPARE(plan.out,
             QStringLiteral("change \\Public Folders\\Board \"B\": FAILS: you do not hold all six "
                            "access rights on the folder\n"
                            "change \\Public Folders\\Sales \"A\": events new -> update\n"
                            "%1: 0 to add, 2 to change, 0 to remove, 0 unchanged; 1 line fails\n")
                 .arg(store.storePath()));
    QCOMPARE(plan.err, QStringLiteral("quillon-store: a line of the plan would fail; apply would write nothing\n"));
    const Result apply = tool(agents(QStringLiteral("apply"), {dir, store.storePath()}));
    QCOMPARE(apply.code, storetool::kExitFailed);
    QCOMPARE(apply.err, QStringLiteral("quillon-store: Nothing was written: change \\Public Folders\\Board \"B\": "
                                       "FAILS: you do not hold all six access rights on the folder\n"));
    // The Sales line could have been applied alone; the unchanged dump shows that it was held back
    // too.
    QCOMPARE(tool({QStringLiteral("dump"), store.storePath()}).out, before);
}

void tst_AgentsCommand::help()
{
    const Result overview = tool({QStringLiteral("--help")});
    QVERIFY2(overview.out.contains(QStringLiteral("\n  agents apply DIR TARGET ")), qPrintable(overview.out));
    const Result agentsHelp = tool({QStringLiteral("agents"), QStringLiteral("--help")});
    QCOMPARE(agentsHelp.code, storetool::kExitOk);
    QVERIFY(agentsHelp.out.startsWith(QStringLiteral("Usage: quillon-store agents export")));
    for (const QString &sub : {QStringLiteral("export"), QStringLiteral("plan"), QStringLiteral("apply")}) {
        const Result r = tool({QStringLiteral("agents"), sub, QStringLiteral("--help")});
        QCOMPARE(r.code, storetool::kExitOk);
        QVERIFY2(r.out.startsWith(QStringLiteral("Usage: quillon-store agents %1 [options] ").arg(sub)),
                 qPrintable(r.out));
        QVERIFY(r.out.contains(QStringLiteral("--user")));
        // Comparing two bools also checks absence: export must not offer --prune, and the next
        // line keeps --force away from plan and apply.
        QCOMPARE(r.out.contains(QStringLiteral("--prune")), sub != QLatin1String("export"));
        QCOMPARE(r.out.contains(QStringLiteral("--force")), sub == QLatin1String("export"));
    }
}

void tst_AgentsCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("error");
    // Code 2 stands for arguments that are wrong in themselves, code 1 for well-formed ones that
    // fail on what they name.
    QTest::newRow("no subcommand") << QStringList{"agents"} << 2 << "agents needs export, plan or apply";
    QTest::newRow("unknown subcommand") << QStringList{"agents", "sync", "a", "b"} << 2
                                        << "agents has no subcommand \"sync\"";
    QTest::newRow("one place") << QStringList{"agents", "plan", "dir"} << 2 << "agents plan needs DIR TARGET";
    QTest::newRow("an unknown option") << QStringList{"agents", "export", "--prune", "a", "b"} << 2
                                       << "Unknown option 'prune'";
    // A single space counts as empty.
    QTest::newRow("an empty user") << QStringList{"agents", "plan", "--user", " ", "a", "b"} << 2
                                   << "--user must not be empty";
    // "." is the shared temporary directory, where the other tests put their agents.json only in
    // subdirectories.
    QTest::newRow("no agents.json") << QStringList{"agents", "plan", ".", "b"} << 1 << "holds no agents.json";
    QTest::newRow("no store") << QStringList{"agents", "export", "/nonexistent/store.qdb", "out"} << 1
                              << "cannot be logged on";
}

void tst_AgentsCommand::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, error);
    // Makes the relative names "." and "out" in the rows refer to the temporary directory. This
    // holds for the whole process and is not set back.
    QDir::setCurrent(m_dir.path());
    const Result r = tool(args);
    QCOMPARE(r.code, code);
    // One line end in all means one line of error, so a usage text printed after it would fail
    // here.
    QVERIFY2(r.err.startsWith(QStringLiteral("quillon-store: ")) && r.err.count(QLatin1Char('\n')) == 1,
             qPrintable(r.err));
    QVERIFY2(r.err.contains(error), qPrintable(r.err));
    // A failed export must not leave its target directory behind.
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("out"))));
}

QTEST_GUILESS_MAIN(tst_AgentsCommand)
#include "tst_agentscommand.moc"
