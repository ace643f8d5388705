// SPDX-License-Identifier: Apache-2.0
// The store file itself: its connection settings, the schema version, the
// consistency rules `check` relies on, how text is kept, and several
// processes writing one store at once without losing or corrupting data.
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testfiles.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace quillon;

namespace {

// Serves as two programs in one binary: normally a Qt Test run, and, when main sees --writer, a
// child process that only raises counters through runWriter. The tests build a store with
// StoreFixture or StoreBuilder, reach it through Session or StoreDb, and use RawFile to read or
// damage the same SQLite file underneath that layer. Inner scopes close one connection before the
// test goes on through the other layer. Profiles outlive a test, so init clears them and a Logon
// without a name finds the profile the current test installed.
const QString kCounter = QStringLiteral("Counter");
// With 4 writers of 40 rounds each, every own counter must end at 40 and the shared one at 160.
constexpr int kWriters = 4;
constexpr int kRounds = 40;

// Raw access to a store file, as a damaged or foreign writer would have.
class RawFile
{
public:
    // The object's address makes the connection name unique among the RawFile objects alive at one
    // time, as Qt keeps connections in a global table by name. A file that cannot be opened ends
    // the whole run, since qFatal does not return.
    explicit RawFile(const QString &path)
        : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~RawFile()
    {
        // The temporary handle is gone at the end of this statement. removeDatabase needs that: Qt
        // warns and leaves queries unusable if a QSqlDatabase or QSqlQuery on the connection still
        // exists, which is why the class stores only the name.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Runs one statement with its values bound by position, the first ? being index 0. A failure
    // marks the running test as failed and shows the SQL, but QVERIFY2 returns only from this
    // method, not from the test that called it.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        QVERIFY2(q.prepare(sql), qPrintable(sql));
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        QVERIFY2(q.exec(), qPrintable(sql));
    }
    // Gives the first column of the first row. A statement that fails and one that finds no row
    // both give an invalid QVariant, so compare the result with a definite value rather than
    // testing it for emptiness.
    QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        if (!q.exec() || !q.next())
            return {};
        return q.value(0);
    }

private:
    QString m_name;
};

// One writer process: adds one to its own message's counter and to the
// shared one, kRounds times; a write that loses a race is retried.
int runWriter(const QString &profile, const QString &ownId, const QString &sharedId)
{
    try {
        // The session lives in this process alone, so the writers share nothing but the store and
        // compete for it as separate programs would.
        Session s;
        s.Logon(profile);
        const auto increment = [&s](const QString &id) {
            for (;;) {
                // The message is fetched again on every try. If two writers both read 7 and one
                // stores 8, the other gets ObjectChanged, reads 8 here and stores 9; retrying with
                // the old copy would keep failing or lose a count.
                Message m = s.GetMessage(id);
                Field f = m.fields().Item(kCounter);
                f.SetValue(f.Value().toInt() + 1);
                try {
                    m.Update();
                    return;
                } catch (const MapiError &e) {
                    // Only a lost race is worth another try. Any other error leaves the loop for
                    // the outer handler, which ends the process with code 1, so the parent test
                    // fails instead of waiting on an endless loop.
                    if (e.number() != err::ObjectChanged)
                        throw;
                }
            }
        };
        for (int i = 0; i < kRounds; ++i) {
            // Own and shared writes alternate, so conflicts on the shared message are mixed with
            // writes to messages that no other writer touches.
            increment(ownId);
            increment(sharedId);
        }
    } catch (const MapiError &e) {
        std::fprintf(stderr, "writer failed: %s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}

} // namespace

class TestStoreFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void connectionSettings();
    void newerSchemaIsRefused();
    void demoAndBuiltStoresAreConsistent();
    void damageIsReported_data();
    void damageIsReported();
    void textIsKeptAsUtf8();
    void seededIdsRepeat();
    void processesWritingAtOnce();
    void storeBehindALink_data();
    void storeBehindALink();
};

void TestStoreFile::init()
{
    // Qt Test calls init before each test and each data row, so a profile left by an earlier one,
    // even by a run that was aborted, cannot be picked up by Logon.
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
}

void TestStoreFile::connectionSettings()
{
    StoreFixture f;
    f.store("Store");
    f.install();
    Session s;
    s.Logon();
    QSqlQuery q(s.handle()->connection());
    QVERIFY(q.exec("PRAGMA journal_mode") && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    QVERIFY(q.exec("PRAGMA busy_timeout") && q.next());
    // The timeout is in milliseconds, so a write that meets a lock waits at least five seconds
    // before SQLite reports the store as busy.
    QVERIFY(q.value(0).toInt() >= 5000);
    QVERIFY(q.exec("PRAGMA foreign_keys") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

void TestStoreFile::newerSchemaIsRefused()
{
    StoreFixture f;
    f.store("Store");
    f.install();
    {
        RawFile raw(f.storePath());
        // One above the version this build knows is the smallest value that counts as newer. The
        // scope closes the raw connection before the session opens the file.
        raw.exec("UPDATE meta SET value = ? WHERE key = 'schema_version'", {kSchemaVersion + 1});
    }
    Session s;
    try {
        s.Logon();
        QFAIL("opened a store of a newer schema");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::LogonFailed);
        QVERIFY2(e.description().contains("newer"), qPrintable(e.description()));
    }
}

void TestStoreFile::demoAndBuiltStoresAreConsistent()
{
    QTemporaryDir dir;
    const QString demo = dir.filePath("demo.qdb");
    StoreBuilder::createDemo(demo, "Dana Demo");
    // A store is consistent when the report is an empty list, as each problem found adds text to
    // it.
    QCOMPARE(StoreDb::open(demo, "Dana Demo")->integrityReport(), QStringList());

    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString sales = f.folder(s.rootId, "Sales");
    f.agent(sales, {.name = "With Log", .log = "a log"});
    f.install();
    Session session;
    session.Logon();
    // Writes through the session keep the rules too.
    auto events = EventsConfig::create();
    events->AttachSession(session);
    Bindings bindings = events->OpenBoundFolder(session.GetFolder(sales, {}), true).bindings();
    Binding b = bindings.Add();
    b.SetName("Added");
    b.SetHandlerClassID(kRoutingHandlerClassId);
    b.SaveChanges();
    // The second save changes a binding that is already stored, both its name and its handler
    // class, so the report also covers an update and not just a first save.
    b.SetName("Renamed");
    b.SetHandlerClassID(kScriptHandlerClassId);
    b.SaveChanges();
    QCOMPARE(session.handle()->integrityReport(), QStringList());
}

void TestStoreFile::damageIsReported_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expected");
    QTest::newRow("binding message deleted")
        << "DELETE FROM messages WHERE class = 'IPC.Microsoft.EventBinding'"
        << "has no binding message";
    QTest::newRow("companion message deleted")
        << "DELETE FROM messages WHERE class = 'IPC.Microsoft.ICS.EventBinding'"
        << "companion message";
    QTest::newRow("orphan folder")
        << "UPDATE folders SET parent = 999999 WHERE name = 'Sales'" << "orphan";
    // North lies under Sales, so making it the parent of Sales closes a loop of two folders. Both
    // have a parent that exists, yet neither leads up to the root, and the report calls that an
    // orphan too.
    QTest::newRow("folder cycle")
        << "UPDATE folders SET parent = (SELECT id FROM folders WHERE name = 'North') "
           "WHERE name = 'Sales'"
        << "orphan";
    QTest::newRow("handler field changed")
        << "UPDATE fields SET value = 'FFFF' WHERE tag = 2013528094" << "handler class";
    // The ID is taken from the stores table and put on a folder, so the duplicate spans two tables
    // and a check within one table would miss it.
    QTest::newRow("entry ID used twice")
        << "UPDATE folders SET entry_id = (SELECT entry_id FROM stores LIMIT 1) WHERE name = 'North'"
        << "more than once";
    QTest::newRow("store without root")
        << "UPDATE stores SET root_folder = NULL" << "no root folder";
}

void TestStoreFile::damageIsReported()
{
    QFETCH(QString, damage);
    QFETCH(QString, expected);
    StoreFixture f;
    const auto s = f.store("Public Folders");
    const QString sales = f.folder(s.rootId, "Sales");
    f.folder(sales, "North");
    f.agent(sales, {.name = "Auto Reply", .log = "log"});
    f.commit();
    // The store must be free of findings before the damage; otherwise a match further down could
    // come from the way the store was built.
    QCOMPARE(StoreDb::open(f.storePath(), QString())->integrityReport(), QStringList());
    {
        RawFile raw(f.storePath());
        raw.exec(damage);
    }
    const QStringList report = StoreDb::open(f.storePath(), QString())->integrityReport();
    // Other findings may stand beside the expected one, since a single damage can break several
    // rules. One line containing the expected text is enough.
    QVERIFY2(!report.filter(expected).isEmpty(), qPrintable(report.join('\n')));
}

void TestStoreFile::textIsKeptAsUtf8()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "Grüße");
    f.install();
    // The sample mixes a quote with characters that take two and three bytes in UTF-8, so a wrong
    // encoding or careless quoting would change the bytes.
    const QString text = QStringLiteral("' Zoë → 日本 €");
    {
        Session session;
        session.Logon();
        Message m = session.GetMessage(id);
        m.fields().Item(PR_EVENT_SCRIPT).SetValue(text);
        m.Update();
    }
    RawFile raw(f.storePath());
    QCOMPARE(raw.value("SELECT typeof(value) FROM fields WHERE tag = ?", {qint64(PR_EVENT_SCRIPT)})
                 .toString(),
             QStringLiteral("text"));
    // Comparing hex shows the bytes in the file without any decoding on the way. SQLite's hex()
    // writes capitals, hence toUpper: "Grüße" further down must read 4772C3BCC39F65.
    QCOMPARE(raw.value("SELECT hex(value) FROM fields WHERE tag = ?", {qint64(PR_EVENT_SCRIPT)})
                 .toString(),
             QString::fromLatin1(text.toUtf8().toHex().toUpper()));
    QCOMPARE(raw.value("SELECT hex(subject) FROM messages WHERE entry_id = ?", {id}).toString(),
             QString::fromLatin1(QStringLiteral("Grüße").toUtf8().toHex().toUpper()));
}

void TestStoreFile::seededIdsRepeat()
{
    QTemporaryDir dir;
    QStringList ids[2];
    for (int run = 0; run < 2; ++run) {
        StoreBuilder b(dir.filePath(QStringLiteral("s%1.qdb").arg(run)));
        // The seed is set before anything is added, and both runs make the same calls in the same
        // order, each on a file of its own.
        b.seedEntryIds(42);
        QString root;
        // addStore fills root through the pointer, and the next two operands use it. This relies
        // on the C++17 rule that the operands of << are evaluated from left to right.
        ids[run] << b.addStore("Store", kExchangeProvider, &root) << root
                 << b.addFolder(root, "Folder");
    }
    QCOMPARE(ids[0], ids[1]);
    // Equal lists alone would also pass if the generator kept giving one ID, so the store, its
    // root and the folder must have three different ones.
    QCOMPARE(QSet<QString>(ids[0].begin(), ids[0].end()).size(), 3);
}

void TestStoreFile::processesWritingAtOnce()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Counters");
    QStringList own;
    for (int i = 0; i < kWriters; ++i) {
        own << f.message(folder, QStringLiteral("own %1").arg(i));
        f.builder().setNamedField(own.last(), kCounter, 0);
    }
    const QString shared = f.message(folder, "shared");
    f.builder().setNamedField(shared, kCounter, 0);
    f.install("Writers");

    QList<QProcess *> writers;
    for (int i = 0; i < kWriters; ++i) {
        auto *p = new QProcess(this);
        // A writer's message on stderr goes straight to the test's own output, where the reason
        // for a non-zero exit code can be read.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The test starts its own executable again. With the program name, these four arguments
        // make the argc of 5 that main looks for.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--writer", "Writers", own.at(i), shared});
        writers << p;
    }
    for (QProcess *p : writers) {
        // All writers were started before the first wait, so they overlap. Each wait allows up to
        // a minute, and a writer that has already finished by then may make waitForFinished return
        // false.
        QVERIFY(p->waitForFinished(60000));
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);
    }
    qDeleteAll(writers);

    Session session;
    session.Logon();
    for (const QString &id : own)
        QCOMPARE(session.GetMessage(id).fields().Item(kCounter).Value().toInt(), kRounds);
    // No increment was lost: each race's loser was told and tried again.
    QCOMPARE(session.GetMessage(shared).fields().Item(kCounter).Value().toInt(), kWriters * kRounds);
    QCOMPARE(session.handle()->integrityReport(), QStringList());
}

void TestStoreFile::storeBehindALink_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("usable");
    QTest::newRow("link to own store") << "own" << true;
    QTest::newRow("dangling link") << "nothing" << false;
    QTest::newRow("link to another user's store") << "other user's" << false;
}

void TestStoreFile::storeBehindALink()
{
    QFETCH(QString, target);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    const QString real = dir.filePath("elsewhere.qdb");
    const QString link = dir.filePath("store.qdb");
    if (target != "nothing")
        StoreBuilder::createDemo(real, "Dana Demo");
    // Handing the file over must come after createDemo, which writes it, and needs the superuser;
    // elsewhere the row is skipped rather than failed.
    if (target == "other user's") {
        if (::geteuid() != 0)
            QSKIP("only the superuser may give a file to another user");
        QVERIFY(::chown(QFile::encodeName(real).constData(), 65534, 65534) == 0);
    }
    QVERIFY(QFile::link(real, link));
    // Taken before the attempts, so that the comparison at the end shows whether any of them
    // touched the link's target, or created it where the link dangles.
    const QString before = entryDescription(real);

    if (usable) {
        QCOMPARE(StoreDb::open(link, "Dana Demo")->integrityReport(), QStringList());
        return;
    }
    // True only for a DiskError whose text names the link, the path the caller gave. A step that
    // succeeds or fails with another number counts as not refused.
    const auto refused = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const MapiError &e) {
            return e.number() == err::DiskError && e.description().contains(link);
        }
        return false;
    };
    QVERIFY(refused([&] { StoreDb::open(link, "Dana Demo"); }));
    QVERIFY(refused([&] { StoreDb::create(link, "host"); }));
    QVERIFY(refused([&] { StoreBuilder::createDemo(link, "Dana Demo"); }));
    QCOMPARE(entryDescription(real), before);
    QVERIFY(QFileInfo(link).isSymLink());
    // A leftover file beside the link would show up in this list. QDir::System is needed because
    // Qt leaves out links with a missing target without it, and the default order by name puts
    // "elsewhere.qdb" first.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (target == "nothing" ? QStringList{"store.qdb"}
                                  : QStringList{"elsewhere.qdb", "store.qdb"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Decided before Qt Test sees the arguments, as it would reject --writer as an unknown option.
    // The application object comes first in both modes.
    if (argc == 5 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QString::fromLocal8Bit(argv[4]));
    TestStoreFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storefile.moc"
