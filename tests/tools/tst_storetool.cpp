// SPDX-License-Identifier: Apache-2.0
// quillon-store in-process: check passes on what create and generate write
// and fails on files damaged behind the store's back; generate and dump are
// deterministic; bad arguments and files that are no store end in one error
// line and a non-zero exit.
#include "platform/profiles.h"
#include "platform/store/db/storedb.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "platform/version.h"
#include "tests/testlib/faultyvfs.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/storelocks.h"
#include "tests/testlib/testbackend.h"
#include "tests/testlib/testfiles.h"
#include "tests/tools/storetoolrun.h"
#include "tools/quillon-store/storedump.h"
#include "tools/quillon-store/storetool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

using Result = ToolResult;
const auto tool = runStoreTool;

// Changes a store file with plain SQL, as a careless script or a crash of
// another program would, without the store's own checks.
void damage(const QString &path, const QString &sql, const QVariantList &values = {})
{
    {
        QSqlDatabase db = openRawStore(path, QStringLiteral("damage"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(sql), qPrintable(q.lastError().text()));
            for (const QVariant &v : values)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QVERIFY2(q.numRowsAffected() > 0, qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
}

StoreBuilder::BindingDef agent(const QString &name, const QString &handler = kScriptHandlerClassId,
                                const QString &log = {})
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.handlerClassId = handler;
    def.log = log;
    return def;
}

bool oneErrorLine(const Result &r)
{
    return r.err.startsWith(QStringLiteral("quillon-store: ")) && r.err.endsWith(QLatin1Char('\n'))
        && r.err.count(QLatin1Char('\n')) == 1;
}

} // namespace

class TestStoreTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void help();
    void commandUsageNamesCommand_data();
    void commandUsageNamesCommand();
    void version_data();
    void version();
    void demoOwnerIsTheFirstStartsUser();
    void badArguments_data();
    void badArguments();
    void checkPassesOnCreatedDemo();
    void checkPassesOnGenerated();
    void generateIsDeterministic();
    void generateWorkItemsPerRoutingFolder();
    void dumpDecodesRoutingFields();
    void refusesToReplaceWithoutForce();
    void neverReplacesWhatIsNoFile_data();
    void neverReplacesWhatIsNoFile();
    void checkFailsOnDamage_data();
    void checkFailsOnDamage();
    void checkNamesValuesOfTheWrongKind_data();
    void checkNamesValuesOfTheWrongKind();
    void filesThatAreNoStore_data();
    void filesThatAreNoStore();
    void dumpListsBySortedPath();
    void dumpShowsBrokenBinding();
    void scriptVersionsAreDumpedAndChecked();
    void interruptedGenerateKeepsTheOldStore_data();
    void interruptedGenerateKeepsTheOldStore();
    void generateThroughLinks();
    void killedGenerateLeavesAWholeStore();
    void checkCallsAStoreWithoutStoresSuspicious();
    void dumpFailsOnARowItCannotRead();
    void storeInAFolderNotWritableIsRead();
    void dumpQuoting_data();
    void dumpQuoting();
    void copyThereAndBackListsAlike();
    void copyRefusesAnExistingStoreAndItself();
    void serverConnectionStrings_data();
    void serverConnectionStrings();
    void copyComparesEveryRowsBytes_data();
    void copyComparesEveryRowsBytes();
    void checkScriptsOnTheDemo();
    void checkScriptsFindsABrokenAgent();
    void checkScriptFile_data();
    void checkScriptFile();

private:
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }
};

void TestStoreTool::help()
{
    Result r = tool({QStringLiteral("--help")});
    QCOMPARE(r.code, storetool::kExitOk);
    for (const char *command : {"create", "generate", "dump", "check", "check-scripts", "check-script"})
        QVERIFY2(r.out.contains(QLatin1String(command)), command);
    QVERIFY(r.err.isEmpty());

    r = tool({QStringLiteral("generate"), QStringLiteral("--help")});
    QCOMPARE(r.code, storetool::kExitOk);
    QVERIFY(r.out.contains(QStringLiteral("--folders")));
    QVERIFY(r.out.contains(QStringLiteral("--seed")));
}

void TestStoreTool::commandUsageNamesCommand_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"create", "generate", "dump", "check", "check-scripts", "check-script"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void TestStoreTool::commandUsageNamesCommand()
{
    QFETCH(QString, command);
    const Result r = tool({command, QStringLiteral("--help")});
    QCOMPARE(r.code, storetool::kExitOk);
    const QString usage = QStringLiteral("Usage: quillon-store %1 [options] FILE\n").arg(command);
    QVERIFY2(r.out.startsWith(usage), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("--help")));
}

void TestStoreTool::version_data()
{
    QTest::addColumn<QString>("argument");
    QTest::newRow("--version") << QStringLiteral("--version");
    QTest::newRow("-v") << QStringLiteral("-v");
    QTest::newRow("version") << QStringLiteral("version");
}

void TestStoreTool::version()
{
    QFETCH(QString, argument);
    const Result r = tool({argument});
    QCOMPARE(r.code, storetool::kExitOk);
    QCOMPARE(r.out, QStringLiteral("quillon-store ") + programVersion() + QLatin1Char('\n'));
    QVERIFY(r.err.isEmpty());
}

void TestStoreTool::demoOwnerIsTheFirstStartsUser()
{
    // The demo store quillon-store writes must belong to the same mailbox
    // owner as the one the program's first start makes, or the program's
    // user would find no mailbox of theirs in it.
    const Profile first = Profiles::createFirstRunDefault();
    QVERIFY(!first.userName.isEmpty());
    const QString demo = file(QStringLiteral("own.qdb"));
    Result r = tool({QStringLiteral("create"), QStringLiteral("--demo"), demo});
    QCOMPARE(r.code, storetool::kExitOk);
    QCOMPARE(r.out, demo + QStringLiteral(": demo server for ") + first.userName + QStringLiteral(" written\n"));
    r = tool({QStringLiteral("dump"), demo});
    QVERIFY(r.out.contains(QStringLiteral("store \"Mailbox - %1\"").arg(first.userName)));
}

void TestStoreTool::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    const QString f = QStringLiteral("x.qdb");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"repair", f};
    QTest::newRow("create without --demo") << QStringList{"create", f};
    QTest::newRow("create without a file") << QStringList{"create", "--demo"};
    QTest::newRow("create with an empty user") << QStringList{"create", "--demo", "--user", " ", f};
    QTest::newRow("generate without --agents") << QStringList{"generate", f, "--folders", "10"};
    QTest::newRow("generate with a word for a number")
        << QStringList{"generate", f, "--folders", "many", "--agents", "1"};
    QTest::newRow("generate with no folders") << QStringList{"generate", f, "--folders", "0", "--agents", "1"};
    QTest::newRow("generate with negative agents")
        << QStringList{"generate", f, "--folders", "5", "--agents", "-1"};
    QTest::newRow("generate with depth 0")
        << QStringList{"generate", f, "--folders", "5", "--agents", "1", "--depth", "0"};
    QTest::newRow("generate with a huge number")
        << QStringList{"generate", f, "--folders", "99999999999999999999", "--agents", "1"};
    QTest::newRow("generate with negative work items")
        << QStringList{"generate", f, "--folders", "5", "--agents", "1", "--work-items", "-3"};
    QTest::newRow("generate with too many work items")
        << QStringList{"generate", f, "--folders", "5", "--agents", "1", "--work-items", "1000001"};
    QTest::newRow("option without its value") << QStringList{"generate", f, "--agents", "1", "--folders"};
    QTest::newRow("unknown option") << QStringList{"check", "--fix", f};
    QTest::newRow("two files") << QStringList{"check", f, f};
    QTest::newRow("dump without a file") << QStringList{"dump"};
    QTest::newRow("check-scripts without a file") << QStringList{"check-scripts"};
    QTest::newRow("check-script with an event that is none")
        << QStringList{"check-script", "x.vbs", "--events", "N,X"};
}

void TestStoreTool::badArguments()
{
    QFETCH(QStringList, args);
    const Result r = tool(args);
    QCOMPARE(r.code, storetool::kExitUsage);
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QVERIFY2(!QFile::exists(QStringLiteral("x.qdb")), "a refused command wrote nothing");
}

void TestStoreTool::checkPassesOnCreatedDemo()
{
    const QString demo = file(QStringLiteral("demo.qdb"));
    Result r = tool({QStringLiteral("create"), QStringLiteral("--demo"), demo, QStringLiteral("--user"),
                     QStringLiteral("Ann Admin")});
    QCOMPARE(r.code, storetool::kExitOk);
    r = tool({QStringLiteral("check"), demo});
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.out + r.err));
    QVERIFY(r.out.contains(QStringLiteral(": ok (3 stores,")));
    QVERIFY(r.err.isEmpty());

    r = tool({QStringLiteral("dump"), demo});
    QCOMPARE(r.code, storetool::kExitOk);
    QVERIFY(r.out.contains(QStringLiteral("store \"Mailbox - Ann Admin\"")));
    QVERIFY(r.out.contains(QStringLiteral("  folder \\All Public Folders\n")));
    QVERIFY2(!r.out.contains(QStringLiteral("MISSING")), "the demo's bindings all have their messages");
}

void TestStoreTool::checkPassesOnGenerated()
{
    const QString path = file(QStringLiteral("gen.qdb"));
    Result r = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("500"),
                     QStringLiteral("--agents"), QStringLiteral("80"), QStringLiteral("--depth"),
                     QStringLiteral("4")});
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.err));
    QVERIFY(r.out.contains(QStringLiteral("500 public folders")));
    QVERIFY(r.out.contains(QStringLiteral("80 agents")));
    r = tool({QStringLiteral("check"), path});
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.out + r.err));
    // 500 public, 8 mailbox folders and the two roots.
    QVERIFY2(r.out.contains(QStringLiteral("510 folders")), qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral("80 bindings")));

    // Four levels below "All Public Folders" at most, and no deeper.
    r = tool({QStringLiteral("dump"), path});
    int deepest = 0;
    for (const QString &line : r.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("  folder \\All Public Folders")))
            deepest = qMax(deepest, int(line.count(QLatin1Char('\\'))) - 1);
    }
    QCOMPARE(deepest, 4);
}

void TestStoreTool::generateIsDeterministic()
{
    const auto generated = [&](const QString &name, const QString &seed) {
        const QString path = file(name);
        const Result g = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"),
                               QStringLiteral("300"), QStringLiteral("--agents"), QStringLiteral("40"),
                               QStringLiteral("--seed"), seed});
        if (g.code != storetool::kExitOk)
            return g.err;
        return tool({QStringLiteral("dump"), QStringLiteral("--ids"), path}).out;
    };
    const QString first = generated(QStringLiteral("a.qdb"), QStringLiteral("7"));
    const QString again = generated(QStringLiteral("b.qdb"), QStringLiteral("7"));
    const QString other = generated(QStringLiteral("c.qdb"), QStringLiteral("8"));
    QVERIFY(first.contains(QStringLiteral("binding ")));
    QVERIFY2(first == again, "the same seed gives the same store, IDs included");
    QVERIFY(first != other);
}

void TestStoreTool::generateWorkItemsPerRoutingFolder()
{
    const QString path = file(QStringLiteral("routes.qdb"));
    const Result r = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("40"),
                           QStringLiteral("--agents"), QStringLiteral("40"), QStringLiteral("--work-items"),
                           QStringLiteral("25")});
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.err));
    QVERIFY(tool({QStringLiteral("check"), path}).code == storetool::kExitOk);

    // Every folder with a routing agent holds the map message and exactly
    // the asked number of work items, received at different times.
    const QString dump = tool({QStringLiteral("dump"), path}).out;
    int routingFolders = 0;
    for (const QString &folder : dump.split(QStringLiteral("\n  folder "))) {
        if (!folder.contains(QStringLiteral(" handler ") + kRoutingHandlerClassId))
            continue;
        ++routingFolders;
        QCOMPARE(folder.count(QStringLiteral("hidden IPM.Note \"Routing Map Message\"")), 1);
        QCOMPARE(folder.count(QStringLiteral("message IPM.Note \"Work item ")), 25);
        QCOMPARE(folder.count(QStringLiteral("field \"ProcessInstance\" instance RUI ")), 25);
        QSet<QString> times;
        for (const QString &line : folder.split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("      field 0x0E060040 ")))
                times.insert(line);
        QCOMPARE(times.size(), 25);
    }
    QVERIFY(routingFolders > 0);
    QVERIFY2(r.out.contains(QStringLiteral("%1 work items in %2 routing folders")
                                .arg(25 * routingFolders)
                                .arg(routingFolders)),
             qPrintable(r.out));
}

void TestStoreTool::dumpDecodesRoutingFields()
{
    StoreFixture fixture;
    const auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString folder = fixture.folder(pub.rootId, QStringLiteral("Expenses"));
    const QString item = fixture.message(folder, QStringLiteral("Travel"));
    StoreBuilder &b = fixture.builder();
    b.setNamedField(item, QStringLiteral("RouteMap"),
                    QStringLiteral("ROUTEMAP 1 2\r\n0\tSendVote\t0\tApprove;Reject\r\n1\tFinish\t0\r\n"));
    b.setNamedField(item, QStringLiteral("ProcessInstance"), QStringLiteral("PROCINST 1\r\n7\tRunning\t2\r\n"));
    b.setNamedField(item, QStringLiteral("VoteTable"), QStringLiteral("VOTES 1 2\r\nAnn\tApprove\t9:00\r\n"));
    fixture.commit();

    const Result r = tool({QStringLiteral("dump"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitOk);
    QVERIFY2(r.out.contains(QStringLiteral("      field \"RouteMap\" map of 2 rows\n"
                                           "        row 1 \"0\" \"SendVote\" \"0\" args 1 \"Approve;Reject\"\n"
                                           "        row 2 \"1\" \"Finish\" \"0\" args 0\n")),
             qPrintable(r.out));
    QVERIFY(r.out.contains(QStringLiteral(
        "      field \"ProcessInstance\" instance RUI 7 status \"Running\" current row 2\n")));
    // A vote table that promises two votes and holds one is shown raw.
    QVERIFY2(r.out.contains(QStringLiteral("      field \"VoteTable\" unreadable \"VOTES 1 2\\r\\n")),
             qPrintable(r.out));
}

void TestStoreTool::refusesToReplaceWithoutForce()
{
    const QString path = file(QStringLiteral("keep.qdb"));
    QVERIFY(tool({QStringLiteral("create"), QStringLiteral("--demo"), path}).code == storetool::kExitOk);
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Result r = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("5"),
                     QStringLiteral("--agents"), QStringLiteral("1")});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY(oneErrorLine(r));
    QVERIFY(r.err.contains(QStringLiteral("--force")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();

    r = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("5"),
              QStringLiteral("--agents"), QStringLiteral("1"), QStringLiteral("--force")});
    QCOMPARE(r.code, storetool::kExitOk);
}

void TestStoreTool::neverReplacesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("command");
    const QStringList create{QStringLiteral("create"), QStringLiteral("--demo"), QStringLiteral("--force")};
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--folders"), QStringLiteral("3"),
                               QStringLiteral("--agents"), QStringLiteral("1"), QStringLiteral("--force")};
    // A device such as /dev/null stands for what a FIFO shows here.
    QTest::newRow("create over a FIFO") << "fifo" << create;
    QTest::newRow("generate over a FIFO") << "fifo" << generate;
    QTest::newRow("create over a folder") << "folder" << create;
    QTest::newRow("generate over a folder") << "folder" << generate;
}

void TestStoreTool::neverReplacesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, command);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString path = file(QStringLiteral("target-") + tag);
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QDir().mkdir(path));
    const Result r = tool(command << path);
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
    const QFileInfo after(path);
    QVERIFY(after.exists());
    QVERIFY(!after.isFile());
    QCOMPARE(after.isDir(), kind == QLatin1String("folder"));
}

void TestStoreTool::checkFailsOnDamage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("problem");
    QTest::newRow("binding message deleted")
        << "DELETE FROM messages WHERE entry_id = (SELECT entry_id FROM bindings WHERE name = ?)"
        << "has no binding message";
    QTest::newRow("companion ID that resolves to nothing")
        << "UPDATE bindings SET companion_id = '" + QString(48, QLatin1Char('C')) + "' WHERE name = ?"
        << "companion message";
    QTest::newRow("orphan folder")
        << "UPDATE folders SET parent = 987654 WHERE id = (SELECT folder FROM bindings WHERE name = ?)"
        << "orphan";
    QTest::newRow("handler field out of step")
        << "UPDATE bindings SET handler_class = '{69E64151-B371-11D0-BCD9-00AA00C1AB1C}' WHERE name = ?"
        << "handler class";
    QTest::newRow("no event handlers")
        << "DELETE FROM handlers WHERE ? <> ''" << "The store has no event handlers";
}

void TestStoreTool::checkNamesValuesOfTheWrongKind_data()
{
    // Each entry is one program run on the store, "?" the agent's name.
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a folder without a name")
        << QStringList{"PRAGMA writable_schema = ON; "
                       "UPDATE sqlite_schema SET sql = replace(sql, 'name TEXT NOT NULL, creator', "
                       "'name TEXT, creator') WHERE name = 'folders';",
                       "UPDATE folders SET name = NULL WHERE id = (SELECT folder FROM bindings "
                       "WHERE name = ?)"}
        << "Column folders.name holds null in 1 row (it must hold text).";
    QTest::newRow("text in an event mask")
        << QStringList{"UPDATE bindings SET event_mask = 'every day' WHERE name = ?"}
        << "Column bindings.event_mask holds text in 1 row (it must hold a whole number).";
    QTest::newRow("text in rights")
        << QStringList{"INSERT INTO access (folder, \"user\", rights) SELECT id, ?, 'all' FROM folders"}
        << "Column access.rights holds text in 2 rows (it must hold a whole number).";
    QTest::newRow("text in a date")
        << QStringList{"UPDATE messages SET created = 'yesterday' WHERE subject = ?"}
        << "Column messages.created holds text in 2 rows (it must hold a time in milliseconds).";
    QTest::newRow("a fraction in a schedule's interval")
        << QStringList{"UPDATE bindings SET schedule_interval = 1.5 WHERE name = ?"}
        << "Column bindings.schedule_interval holds real in 1 row (it must hold a whole number).";
}

// SQLite keeps any value in any column: what the program reads as a name,
// a number or a time is checked to be one. Each of these once passed.
void TestStoreTool::checkNamesValuesOfTheWrongKind()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, problem);
    if (testOnServer())
        QSKIP("The server's columns keep their types themselves.");
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    fixture.agent(sales, agent(QStringLiteral("Auto Reply"), kScriptHandlerClassId, QStringLiteral("ran")));
    fixture.release();
    QCOMPARE(tool({QStringLiteral("check"), fixture.storePath()}).code, storetool::kExitOk);
    for (const QString &statement : sql) {
        sqliteShell(fixture.storePath(),
                    QString(statement).replace(QStringLiteral("?"), QStringLiteral("'Auto Reply'")));
        if (QTest::currentTestFailed())
            return;
    }
    const Result r = tool({QStringLiteral("check"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(r.out.contains(problem), qPrintable(r.out));
}

void TestStoreTool::checkFailsOnDamage()
{
    QFETCH(QString, sql);
    QFETCH(QString, problem);
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    fixture.agent(sales, agent(QStringLiteral("Auto Reply"), kScriptHandlerClassId, QStringLiteral("ran")));
    fixture.commit();
    QCOMPARE(tool({QStringLiteral("check"), fixture.storePath()}).code, storetool::kExitOk);

    damage(fixture.storePath(), sql, {QStringLiteral("Auto Reply")});
    if (QTest::currentTestFailed())
        return;
    const Result r = tool({QStringLiteral("check"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(r.out.contains(problem), qPrintable(r.out));
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("failed its check")));
}

void TestStoreTool::filesThatAreNoStore_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a directory") << "directory";
    QTest::newRow("empty") << "empty";
    QTest::newRow("a text file") << "text";
    QTest::newRow("SQLite but no store") << "foreign";
    QTest::newRow("a store cut short") << "truncated";
    QTest::newRow("a store with its pages overwritten") << "scribbled";
}

void TestStoreTool::filesThatAreNoStore()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.qdb"));
    const auto write = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (kind == QLatin1String("directory")) {
        path = dir.path();
    } else if (kind == QLatin1String("empty")) {
        write({});
    } else if (kind == QLatin1String("text")) {
        write("Dear admin,\nthis is no database.\n");
    } else if (kind == QLatin1String("foreign")) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (t TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    } else if (kind == QLatin1String("truncated") || kind == QLatin1String("scribbled")) {
        QVERIFY(tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("400"),
                      QStringLiteral("--agents"), QStringLiteral("50")})
                    .code == storetool::kExitOk);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (kind == QLatin1String("truncated")) {
            QVERIFY(f.resize(f.size() / 2));
        } else {
            f.seek(f.size() / 3);
            f.write(QByteArray(int(f.size() / 3), '\x5A'));
        }
    }

    const auto contents = [&path] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    for (const QString &command : {QStringLiteral("check"), QStringLiteral("dump")}) {
        const Result r = tool({command, path});
        QVERIFY2(r.code == storetool::kExitFailed, qPrintable(command + ": " + r.out + r.err));
        QVERIFY2(oneErrorLine(r), qPrintable(command + ": " + r.err));
    }
    // Looking at a file that is no store never changes it, nor makes one.
    QCOMPARE(contents(), before);
    QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

void TestStoreTool::dumpListsBySortedPath()
{
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString top = fixture.folder(pub.rootId, QStringLiteral("All Public Folders"));
    // Created in the reverse of their sorted order.
    const QString west = fixture.folder(top, QStringLiteral("West"));
    const QString east = fixture.folder(top, QStringLiteral("East"), 0x12);
    fixture.builder().setAccess(east, QString(), 2);
    fixture.message(west, QStringLiteral("Order 2"), QStringLiteral("IPM.Note"), false,
                    QStringLiteral("Bob \"the builder\""),
                    QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    fixture.agent(west, agent(QStringLiteral("Router"), kRoutingHandlerClassId,
                              QStringLiteral("line 1\r\nline 2")));
    fixture.commit();

    const Result r = tool({QStringLiteral("dump"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitOk);
    const QString &out = r.out;
    const qsizetype eastAt = out.indexOf(QStringLiteral("  folder \\All Public Folders\\East\n"));
    const qsizetype westAt = out.indexOf(QStringLiteral("  folder \\All Public Folders\\West\n"));
    QVERIFY(eastAt > 0 && westAt > eastAt);
    QVERIFY(out.contains(QStringLiteral("    access \"\" 2\n    access \"Test User\" 18\n")));
    QVERIFY(out.contains(QStringLiteral("field 0x0C1A001E \"Bob \\\"the builder\\\"\"\n")));
    QVERIFY(out.contains(QStringLiteral("field 0x0E060040 2024-05-01T12:00:00.000Z\n")));
    QVERIFY(out.contains(QStringLiteral("field 0x780C001E \"line 1\\r\\nline 2\"\n")));
    QVERIFY(out.contains(QStringLiteral("binding \"Router\"\n      active 1 events 2 handler "
                                        "{69E64151-B371-11D0-BCD9-00AA00C1AB1C}\n")));
    QVERIFY(out.contains(QStringLiteral("message ok companion ok\n")));
    // Without --ids no random ID appears, so two stores built alike diff clean.
    QVERIFY(!out.contains(west));
    QVERIFY(tool({QStringLiteral("dump"), QStringLiteral("--ids"), fixture.storePath()}).out.contains(west));
}

void TestStoreTool::dumpShowsBrokenBinding()
{
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    const QString bindingMessage = fixture.agent(sales, agent(QStringLiteral("Auto Reply")));
    fixture.commit();
    damage(fixture.storePath(), QStringLiteral("DELETE FROM messages WHERE entry_id = ?"), {bindingMessage});
    if (QTest::currentTestFailed())
        return;
    const Result r = tool({QStringLiteral("dump"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitOk);
    QVERIFY2(r.out.contains(QStringLiteral("message MISSING companion none")), qPrintable(r.out));
}

// A kept script version shows in the dump with its text and hash, and check
// names one whose agent is no longer there.
void TestStoreTool::scriptVersionsAreDumpedAndChecked()
{
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    const QString agentId = fixture.agent(sales, agent(QStringLiteral("Auto Reply"), kScriptHandlerClassId));
    fixture.install();
    {
        Session session;
        session.Logon();
        Message message = session.GetMessage(agentId);
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(QStringLiteral("the second text"));
        message.Update();
    }
    QCOMPARE(tool({QStringLiteral("check"), fixture.storePath()}).code, storetool::kExitOk);
    Result r = tool({QStringLiteral("dump"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitOk);
    QVERIFY2(r.out.contains(QStringLiteral("hidden IPC.Quillon.ScriptVersion \"Auto Reply\"")),
             qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("field 0x6800001E \"%1\"").arg(agentId)), qPrintable(r.out));

    damage(fixture.storePath(), QStringLiteral("UPDATE fields SET value = 'FFFF' WHERE tag = ?"),
           {qint64(PR_VERSION_AGENT)});
    if (QTest::currentTestFailed())
        return;
    r = tool({QStringLiteral("check"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(r.out.contains(QStringLiteral("belongs to no agent")), qPrintable(r.out));
}

void TestStoreTool::interruptedGenerateKeepsTheOldStore_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("code");
    QTest::newRow("disk full at the first write") << int(FaultyVfs::Write) << 1 << SQLITE_FULL;
    QTest::newRow("disk full part-way") << int(FaultyVfs::Write) << 40 << SQLITE_FULL;
    QTest::newRow("device fails at a sync") << int(FaultyVfs::Sync) << 2 << SQLITE_IOERR;
    QTest::newRow("the new file cannot be made") << int(FaultyVfs::Open) << 1 << SQLITE_IOERR;
}

// generate --force over a store, failing where a full disk or a failing
// device would: the old store is still there, whole, and nothing partial
// is left beside it.
void TestStoreTool::interruptedGenerateKeepsTheOldStore()
{
    QFETCH(int, operation);
    QFETCH(int, nth);
    QFETCH(int, code);
    const QString path = file(QStringLiteral("kept.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), QStringLiteral("--force"), path}).code,
             storetool::kExitOk);
    const QString before = tool({QStringLiteral("dump"), QStringLiteral("--ids"), path}).out;
    QVERIFY(before.contains(QStringLiteral("binding ")));

    FaultyVfs::install();
    FaultyVfs::arm(FaultyVfs::Operation(operation), nth, code, true, QStringLiteral("kept.qdb"));
    const Result r = tool({QStringLiteral("generate"), path, QStringLiteral("--folders"), QStringLiteral("300"),
                           QStringLiteral("--agents"), QStringLiteral("40"), QStringLiteral("--force")});
    const bool fired = FaultyVfs::fired();
    FaultyVfs::disarm();
    QVERIFY(fired);
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
    QVERIFY2(r.err.contains(path), qPrintable(r.err));

    QCOMPARE(tool({QStringLiteral("dump"), QStringLiteral("--ids"), path}).out, before);
    QCOMPARE(tool({QStringLiteral("check"), path}).code, storetool::kExitOk);
    const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("kept.qdb*")}, QDir::Files);
    QCOMPARE(left, QStringList{QStringLiteral("kept.qdb")});
}

// A link to a store of ours is followed and kept; a dangling link is
// refused and left alone.
void TestStoreTool::generateThroughLinks()
{
    const QStringList generate{QStringLiteral("generate"), QStringLiteral("--folders"), QStringLiteral("3"),
                               QStringLiteral("--agents"), QStringLiteral("1"), QStringLiteral("--force")};
    const QString store = file(QStringLiteral("real.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), store}).code, storetool::kExitOk);
    const QString link = file(QStringLiteral("link.qdb"));
    QVERIFY(QFile::link(store, link));
    Result r = tool(QStringList(generate) << link);
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.err));
    QCOMPARE(QFileInfo(link).symLinkTarget(), store);
    r = tool({QStringLiteral("check"), store});
    QVERIFY2(r.out.contains(QStringLiteral("13 folders")), qPrintable(r.out));

    const QString dangling = file(QStringLiteral("dangling.qdb"));
    QVERIFY(QFile::link(file(QStringLiteral("nowhere/none.qdb")), dangling));
    r = tool(QStringList(generate) << dangling);
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
    QVERIFY(QFileInfo(dangling).isSymLink());
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("nowhere"))));
}

// generate --force killed at random points: each time the file is the old
// store or the new one, whole, never something between.
void TestStoreTool::killedGenerateLeavesAWholeStore()
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-store");
    const QStringList shape{QStringLiteral("--folders"), QStringLiteral("2000"), QStringLiteral("--agents"),
                            QStringLiteral("200"), QStringLiteral("--force")};
    const QString reference = file(QStringLiteral("reference.qdb"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(tool(QStringList{QStringLiteral("generate"), reference} + shape).code, storetool::kExitOk);
    const int buildMs = int(timer.elapsed());
    const QString generatedDump = tool({QStringLiteral("dump"), reference}).out;

    const QString path = file(QStringLiteral("victim.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), path}).code, storetool::kExitOk);
    QString demoDump = tool({QStringLiteral("dump"), path}).out;
    QRandomGenerator random(20261218);
    int killed = 0;
    for (int round = 0; round < 20; ++round) {
        QProcess child;
        child.start(program, QStringList{QStringLiteral("generate"), path} + shape);
        QVERIFY(child.waitForStarted());
        QThread::msleep(random.bounded(quint32(buildMs + buildMs / 2 + 20)));
        if (child.state() == QProcess::Running) {
            ::kill(pid_t(child.processId()), SIGKILL);
            ++killed;
        }
        QVERIFY(child.waitForFinished(30000));
        const Result check = tool({QStringLiteral("check"), path});
        QVERIFY2(check.code == storetool::kExitOk, qPrintable(check.out + check.err));
        const QString now = tool({QStringLiteral("dump"), path}).out;
        QVERIFY2(now == demoDump || now == generatedDump,
                 qPrintable(QStringLiteral("round %1: the store is neither the old one nor the new:\n%2")
                                .arg(round)
                                .arg(now.left(400))));
        // Back to the old store for the next round when this one finished.
        if (now == generatedDump) {
            QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), QStringLiteral("--force"), path}).code,
                     storetool::kExitOk);
            demoDump = tool({QStringLiteral("dump"), path}).out;
        }
    }
    QVERIFY2(killed >= 5, "hardly any build was caught part-way");
}

// What an interrupted build of the past left: the schema and nothing in it.
void TestStoreTool::checkCallsAStoreWithoutStoresSuspicious()
{
    const QString path = file(QStringLiteral("hollow.qdb"));
    StoreDb::create(path, QStringLiteral("EXCHANGE01"));
    const Result r = tool({QStringLiteral("check"), path});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(r.out.contains(QStringLiteral("holds no store")), qPrintable(r.out));
    QVERIFY2(r.out.contains(QStringLiteral("holds no folder")), qPrintable(r.out));
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
}

void TestStoreTool::dumpFailsOnARowItCannotRead()
{
    StoreFixture fixture;
    auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    for (int i = 0; i < 300; ++i)
        fixture.message(sales, QStringLiteral("A message with a subject long enough to fill pages %1").arg(i));
    fixture.commit();
    QCOMPARE(tool({QStringLiteral("dump"), fixture.storePath()}).code, storetool::kExitOk);
    if (testOnServer())
        QSKIP("A page of the file's own cannot be damaged on a server store.");
    QVERIFY(zeroLastPageOf(fixture.storePath(), QStringLiteral("messages")));

    const Result r = tool({QStringLiteral("dump"), fixture.storePath()});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(oneErrorLine(r), qPrintable(r.err));
}

// Read by a user who may not write the folder: as root, the tool runs as
// nobody, since root may write anywhere.
void TestStoreTool::storeInAFolderNotWritableIsRead()
{
    QTemporaryDir top(QStringLiteral("/tmp/quillon-readonly-XXXXXX"));
    QVERIFY(top.isValid());
    QVERIFY(QFile::setPermissions(top.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
    const QString folder = top.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/store.qdb");
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), path}).code, storetool::kExitOk);
    const QByteArray before = fileBytes(path);
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(folder, readOnly));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-store");
    QStringList command{program, QStringLiteral("dump"), path};
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            QSKIP("running as root without setpriv to drop the rights");
        command = QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--clear-groups")} + command;
    }
    QProcess p;
    p.start(command.first(), command.mid(1));
    QVERIFY(p.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == storetool::kExitOk, qPrintable(err));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("store \"Public Folders\"")));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
}

void TestStoreTool::dumpQuoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain") << "Sales: Daily" << "\"Sales: Daily\"";
    QTest::newRow("quote and backslash") << "a \"b\" \\c" << "\"a \\\"b\\\" \\\\c\"";
    QTest::newRow("line ends and tab") << "1\r\n2\t3" << "\"1\\r\\n2\\t3\"";
    QTest::newRow("other control character") << QString("x") + QChar(0x07) << "\"x\\x07\"";
    QTest::newRow("non-ASCII stays") << "Zoë" << "\"Zoë\"";
}

void TestStoreTool::dumpQuoting()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(dumpQuoted(text), quoted);
}

// A store copied away and back lists exactly as it did, passes its check,
// and each copy goes on numbering its new rows above the copied ones.
void TestStoreTool::copyThereAndBackListsAlike()
{
    StoreFixture fixture;
    const auto pub = fixture.store(QStringLiteral("Public Folders"));
    const QString sales = fixture.folder(pub.rootId, QStringLiteral("Sales"));
    const QString west = fixture.folder(sales, QStringLiteral("West"), kRightRead);
    fixture.agent(west, agent(QStringLiteral("Auto Reply")));
    const QString item = fixture.message(sales, QStringLiteral("Quarterly \"figures\""));
    fixture.builder().setNamedField(item, QStringLiteral("Count"), 1234567);
    fixture.builder().setField(item, PR_MESSAGE_DELIVERY_TIME,
                               QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
    fixture.commit();

    // Away to a file, and back to the kind of store the suite runs on.
    const QString away = file(QStringLiteral("away.qdb"));
    const QString back = newTestStoreLocation(file(QStringLiteral("back.qdb")));
    const Result there = tool({QStringLiteral("copy"), fixture.storePath(), away});
    QCOMPARE(there.err, QString());
    QCOMPARE(there.code, storetool::kExitOk);
    QVERIFY2(there.out.contains(QStringLiteral("check ok, listings identical")), qPrintable(there.out));
    const Result home = tool({QStringLiteral("copy"), QStringLiteral("--force"), away, back});
    QCOMPARE(home.err, QString());
    QCOMPARE(home.code, storetool::kExitOk);

    const Result before = tool({QStringLiteral("dump"), QStringLiteral("--ids"), fixture.storePath()});
    const Result after = tool({QStringLiteral("dump"), QStringLiteral("--ids"), back});
    QCOMPARE(after.code, storetool::kExitOk);
    QCOMPARE(after.out.section(QLatin1Char('\n'), 1), before.out.section(QLatin1Char('\n'), 1));
    QVERIFY(after.out.contains(QStringLiteral("1234567")));
    QCOMPARE(tool({QStringLiteral("check"), away}).code, storetool::kExitOk);

    for (const QString &copy : {away, back}) {
        auto db = StoreDb::open(copy, QString());
        StoreConnection::Transaction t(*db);
        const qint64 rowid = db->insert(
            QStringLiteral("INSERT INTO handlers (name, class_id) VALUES (?, ?)"),
            {QStringLiteral("Another"), QStringLiteral("{00000000-0000-0000-0000-000000000001}")});
        QSqlQuery &q = db->run(QStringLiteral("SELECT count(*) FROM handlers WHERE id < ?"), {rowid});
        QVERIFY(db->next(q));
        QCOMPARE(q.value(0).toInt(), 2);
        q.finish();
    }
    dropTestStore(back);
}

void TestStoreTool::copyRefusesAnExistingStoreAndItself()
{
    StoreFixture fixture;
    fixture.store(QStringLiteral("Public Folders"));
    fixture.commit();
    const QString target = file(QStringLiteral("taken.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), target}).code, storetool::kExitOk);
    const QString demo = tool({QStringLiteral("dump"), target}).out;

    const Result taken = tool({QStringLiteral("copy"), fixture.storePath(), target});
    QCOMPARE(taken.code, storetool::kExitFailed);
    QVERIFY2(taken.err.contains(QStringLiteral("add --force")), qPrintable(taken.err));
    QCOMPARE(tool({QStringLiteral("dump"), target}).out, demo);

    const Result itself = tool({QStringLiteral("copy"), fixture.storePath(), fixture.storePath()});
    QCOMPARE(itself.code, storetool::kExitUsage);
    QCOMPARE(tool({QStringLiteral("check"), fixture.storePath()}).code, storetool::kExitOk);
}

void TestStoreTool::serverConnectionStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("uri"); // empty: refused
    QTest::addColumn<QString>("why"); // part of the refusal

    QTest::newRow("key=value, socket") << "host=/run/pg dbname=team user=ann"
                                       << "postgresql://ann@/team?host=%2Frun%2Fpg" << "";
    QTest::newRow("key=value, TCP") << "host=db.local port=5433 dbname=team"
                                    << "postgresql://db.local:5433/team" << "";
    QTest::newRow("URI") << "postgresql://ann@db.local/team" << "postgresql://ann@db.local/team" << "";
    QTest::newRow("URI with socket") << "postgresql:///team?host=/run/pg"
                                     << "postgresql:///team?host=%2Frun%2Fpg" << "";
    QTest::newRow("password in URI") << "postgresql://ann:secret@db.local/team" << ""
                                     << "names a password";
    QTest::newRow("password key") << "dbname=team password=secret" << "" << "names a password";
    QTest::newRow("unknown key") << "dbname=team options=-cwork_mem=1GB" << "" << "unknown setting";
    // libpq's own quoting: single quotes around blanks, a backslash before
    // a quote or a backslash, blanks around "=".
    QTest::newRow("quoted values") << "host = '/run/my pg' dbname='team store' user=ann"
                                   << "postgresql://ann@/team%20store?host=%2Frun%2Fmy%20pg" << "";
    QTest::newRow("escaped quote") << "dbname='ann\\'s store' user=o\\'brien"
                                   << "postgresql://o%27brien@/ann%27s%20store" << "";
    QTest::newRow("empty quoted value") << "host='' dbname=team" << "postgresql:///team" << "";
    QTest::newRow("unclosed quote") << "dbname='team password=secret" << ""
                                    << "has no closing quote";
    QTest::newRow("TLS settings")
        << "host=db.local dbname=team sslmode=verify-full sslrootcert='/etc/pg ca/root.crt'"
        << "postgresql://db.local/team?sslmode=verify-full&sslrootcert=%2Fetc%2Fpg%20ca%2Froot.crt"
        << "";
    QTest::newRow("TLS in the URI")
        << "postgresql://db.local/team?sslmode=require"
        << "postgresql://db.local/team?sslmode=require" << "";
    QTest::newRow("unknown TLS mode") << "dbname=team sslmode=secure" << "" << "sslmode must be one of";
    QTest::newRow("CA file with a semicolon") << "dbname=team sslrootcert='/a;b.crt'" << ""
                                              << "holds a \";\"";
    // libpq reads such a database name as a connection string of its own.
    QTest::newRow("password hidden in dbname") << "dbname='host=db password=secret'" << ""
                                               << "database name is a connection string";
    QTest::newRow("URI hidden in dbname") << "dbname=postgresql://ann:secret@db/team" << ""
                                          << "database name is a connection string";
    QTest::newRow("password hidden in a URI's database")
        << "postgresql://db.local/host%3Ddb%20password%3Dsecret" << ""
        << "database name is a connection string";
    QTest::newRow("password in the URI's query") << "postgresql://db.local/team?password=secret"
                                                 << "" << "names a password";
    QTest::newRow("secret in a string that is no connection") << "password secret dbname=team"
                                                              << "" << "is not of the form";
    QTest::newRow("no database") << "host=db.local user=ann" << "" << "names no database";
    QTest::newRow("not key=value") << "team" << "" << "is not of the form";
    QTest::newRow("bad port") << "dbname=team port=70000" << "" << "no valid port";
}

void TestStoreTool::serverConnectionStrings()
{
    QFETCH(QString, text);
    QFETCH(QString, uri);
    QFETCH(QString, why);
    QString error;
    const ServerLocation server = ServerLocation::parse(text, &error);
    if (uri.isEmpty()) {
        QVERIFY2(error.contains(why), qPrintable(error));
        // The tool refuses it as a bad argument, before connecting anywhere.
        const Result r = tool({QStringLiteral("check"), QStringLiteral("--server"), text});
        QCOMPARE(r.code, storetool::kExitUsage);
        QVERIFY2(!r.err.contains(QStringLiteral("secret")), qPrintable(r.err));
        return;
    }
    QCOMPARE(error, QString());
    QCOMPARE(server.toUri(), uri);
    const ServerLocation again = ServerLocation::parse(server.toUri(), &error);
    QCOMPARE(again.toUri(), uri);
}

void TestStoreTool::copyComparesEveryRowsBytes_data()
{
    QTest::addColumn<QString>("damage");   // done to a store file, the copy's source
    QTest::addColumn<QString>("onFile");   // part of the refusal copying to a file; empty: copied
    QTest::addColumn<QString>("onServer"); // the same to a server
    const QString script = QString::number(PR_EVENT_SCRIPT);
    const QString delivered = QString::number(PR_MESSAGE_DELIVERY_TIME);
    QTest::newRow("text that is not UTF-8")
        << "UPDATE messages SET subject = CAST(X'5175617274e972ff' AS TEXT) WHERE subject = 'Figures'"
        << "column subject holds text that is not valid UTF-8"
        << "column subject holds text that is not valid UTF-8";
    // The copy writes a time field in its own form: a fraction would go.
    QTest::newRow("a time field with a fraction")
        << "UPDATE fields SET value = 1709251198000.5 WHERE tag = " + delivered
        << "fields row 1, column value: 1709251198000.5 in the source"
        << "fields row 1, column value: 1709251198000.5 in the source";
    // A file holds a fraction in a time column as it is; a server's
    // column holds whole numbers only.
    QTest::newRow("a message time with a fraction")
        << "UPDATE messages SET created = created + 0.5 WHERE subject = 'Figures'"
        << "" << "messages";
    QTest::newRow("a NUL in a script")
        << "UPDATE fields SET value = 'a' || char(0) || 'b' WHERE tag = " + script << ""
        << "cannot hold text with a NUL character";
}

// A copy is the same as its source, row for row and byte for byte, or it
// fails, saying where, and leaves no target behind.
void TestStoreTool::copyComparesEveryRowsBytes()
{
    QFETCH(QString, damage);
    QFETCH(QString, onFile);
    QFETCH(QString, onServer);
    const QString source = file(QStringLiteral("source %1.qdb").arg(QTest::currentDataTag()));
    {
        StoreBuilder b(source);
        QString root;
        b.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &root);
        const QString folder = b.addFolder(root, QStringLiteral("Sales"));
        const QString item = b.addMessage(folder, QStringLiteral("IPM.Note"),
                                          QStringLiteral("Figures"), false);
        b.setField(item, PR_MESSAGE_DELIVERY_TIME,
                   QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58), Qt::UTC));
        StoreBuilder::BindingDef def;
        def.name = QStringLiteral("Agent");
        def.script = StoreFixture::script(QStringLiteral("Sub A\nEnd Sub"));
        b.addBinding(folder, def);
        b.commit();
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(source);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(damage), qPrintable(q.lastError().text()));
        QVERIFY(q.numRowsAffected() > 0);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const QString target = newTestStoreLocation(file(QStringLiteral("target.qdb")));
    const QString why = testOnServer() ? onServer : onFile;
    const Result r = tool({QStringLiteral("copy"), QStringLiteral("--force"), source, target});
    if (why.isEmpty()) {
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, storetool::kExitOk);
        QCOMPARE(tool({QStringLiteral("check"), target}).code, storetool::kExitOk);
        dropTestStore(target);
        return;
    }
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY(oneErrorLine(r));
    QVERIFY2(r.err.contains(why), qPrintable(r.err));
    QVERIFY2(!r.out.contains(QStringLiteral("listings identical")), qPrintable(r.out));
    // Nothing is left that could pass for the copy.
    const Result left = tool({QStringLiteral("dump"), target});
    QCOMPARE(left.code, storetool::kExitFailed);
    QVERIFY(!QFileInfo::exists(target));
    dropTestStore(target);
}

// The demo's scripts have no error; one agent binds an event its script
// has no procedure for, and the agent of another handler is left out.
void TestStoreTool::checkScriptsOnTheDemo()
{
    const QString demo = file(QStringLiteral("scripts.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), demo}).code, storetool::kExitOk);
    const Result r = tool({QStringLiteral("check-scripts"), demo});
    QVERIFY2(r.code == storetool::kExitOk, qPrintable(r.out + r.err));
    QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{
                 "Public Folders\\All Public Folders\\Sales\\South\\Large Order Alert:1:1: warning: "
                 "The agent is bound to Item Changed, but the script has no Folder_OnMessageUpdated "
                 "procedure",
                 demo + ": 1 agent of another handler left out",
                 demo + ": 1 warning in 11 scripts"}));
    QVERIFY(r.err.isEmpty());
}

void TestStoreTool::checkScriptsFindsABrokenAgent()
{
    const QString demo = file(QStringLiteral("broken-scripts.qdb"));
    QCOMPARE(tool({QStringLiteral("create"), QStringLiteral("--demo"), demo}).code, storetool::kExitOk);
    damage(demo,
           QStringLiteral("UPDATE fields SET value = ? WHERE tag = ? AND message = "
                          "(SELECT m.id FROM messages m JOIN bindings b ON b.entry_id = m.entry_id "
                          "WHERE b.name = 'Auto Reply')"),
           {QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                           "Sub Folder_OnMessageCreated\r\n"
                           "  If True Then\r\n"
                           "End Sub\r\n"
                           "</SCRIPT>\r\n"),
            qint64(PR_EVENT_SCRIPT)});
    // A line break in the agent's name stays out of the finding's line.
    damage(demo, QStringLiteral("UPDATE bindings SET name = ? WHERE name = 'Auto Reply'"),
           {QStringLiteral("Auto\nReply")});
    const Result r = tool({QStringLiteral("check-scripts"), demo});
    QCOMPARE(r.code, storetool::kExitFailed);
    QVERIFY2(r.out.contains(QStringLiteral("Public Folders\\All Public Folders\\Sales\\Auto Reply:3:3: "
                                           "error: This If has no End If\n")),
             qPrintable(r.out));
    QCOMPARE(r.err, QStringLiteral("quillon-store: %1: 1 error, 1 warning in 11 scripts\n").arg(demo));
}

void TestStoreTool::checkScriptFile_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("lines"); // "F" stands for the file's path
    const QByteArray created = "<SCRIPT RunAt=Server Language=VBScript>\r\n"
                               "Sub Folder_OnMessageCreated\r\n"
                               "  Script.Response = \"done\"\r\n"
                               "End Sub\r\n"
                               "</SCRIPT>\r\n";
    QTest::newRow("a clean script") << created << QStringList{} << 0
                                    << QStringList{"F: No errors in 1 script"};
    QTest::newRow("for an agent on New Item and Scheduled")
        << created << QStringList{"--events", "n,S"} << 0
        << QStringList{"F:1:1: warning: The agent is bound to Scheduled, but the script has no "
                       "Folder_OnTimer procedure",
                       "F: 1 warning in 1 script"};
    QTest::newRow("for an agent on Item Deleted")
        << created << QStringList{"--events", "D"} << 0
        << QStringList{"F:1:1: warning: The agent is bound to Item Deleted, but the script has no "
                       "Folder_OnMessageDeleted procedure",
                       "F:2:5: warning: Folder_OnMessageCreated never runs: the agent is not bound "
                       "to New Item",
                       "F: 2 warnings in 1 script"};
    QTest::newRow("a script with an error")
        << QByteArray("x = \"open\r\nNext\r\n") << QStringList{} << 1
        << QStringList{"F:1:5: error: This string has no closing quote",
                       "F:2:1: error: Next without a For"};
    // Latin-1 bytes that are no UTF-8 are read as Latin-1.
    QTest::newRow("an 8-bit file") << QByteArray("s = \"Gr\xfc\xdf\"\r\n") << QStringList{} << 0
                                   << QStringList{"F: No errors in 1 script"};
}

void TestStoreTool::checkScriptFile()
{
    QFETCH(QByteArray, script);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QStringList, lines);
    const QString path = file(QStringLiteral("check.vbs"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(script);
    out.close();
    const Result r = tool(QStringList{QStringLiteral("check-script"), path} + options);
    QCOMPARE(r.code, code);
    lines.replaceInStrings(QRegularExpression(QStringLiteral("^F")), path);
    QCOMPARE(r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    if (code == 0)
        QVERIFY(r.err.isEmpty());
    else
        QVERIFY2(oneErrorLine(r), qPrintable(r.err));

    const Result missing = tool({QStringLiteral("check-script"), file(QStringLiteral("none.vbs"))});
    QCOMPARE(missing.code, storetool::kExitFailed);
    QCOMPARE(missing.err, QStringLiteral("quillon-store: %1: no such file\n").arg(file(QStringLiteral("none.vbs"))));
}

QTEST_MAIN(TestStoreTool)
#include "tst_storetool.moc"
