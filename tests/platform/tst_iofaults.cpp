// SPDX-License-Identifier: Apache-2.0
// The store against real I/O errors and kills. An installation's steps
// (a binding added and saved, then the script written into its message) and
// the first-run store creation fail at every write, sync and open they make;
// a process saving scripts is killed at random points. After each: the file
// passes its check, everything acknowledged is there, nothing half-written
// is, and the caller got an error that says why.
#include "platform/store/events.h"
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"
#include "tests/testlib/faultyvfs.h"
#include "tests/testlib/storefixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <sqlite3.h>
#include <csignal>
#include <cstdio>

using namespace quillon;

namespace {

const QString kAgent = QStringLiteral("Installed Agent");
constexpr int kCrashRounds = 20;
constexpr quint32 kCrashSeed = 20261218;

struct Sweep
{
    FaultyVfs::Operation operation;
    int code;
};

qint64 rows(const QString &path, const QString &table)
{
    auto db = StoreDb::open(path, QString());
    QSqlQuery q(db->connection());
    // `table` is one of the fixed names of the callers below.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The child of the crash loop: saves "Round N" into the agent's script,
// counting on from what is stored, and prints N once the save returned.
int runSaver(const QString &profile, const QString &folderId, const QString &agentId)
{
    try {
        Session s;
        s.Logon(profile);
        auto events = EventsConfig::create();
        events->AttachSession(s);
        int round = s.GetMessage(agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString()
                        .section(QLatin1Char(' '), 1).toInt();
        for (;;) {
            ++round;
            Bindings bindings = events->OpenBoundFolder(s.GetFolder(folderId, {}), true).bindings();
            Binding binding = bindings.Item(1);
            binding.PrepareSave();
            Message message = s.GetMessage(agentId);
            message.fields().Item(PR_EVENT_SCRIPT).SetValue(QStringLiteral("Round %1").arg(round));
            binding.SaveCustomChanges(message);
            std::printf("%d\n", round);
            std::fflush(stdout);
        }
    } catch (const MapiError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
}

} // namespace

class TestIoFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FaultyVfs::install(); }
    void cleanup() { FaultyVfs::disarm(); }

    void installationSteps_data();
    void installationSteps();
    void firstRunStoreCreation_data();
    void firstRunStoreCreation();
    void killedSaverLosesNothingAcknowledged();
};

void TestIoFaults::installationSteps_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("code");
    QTest::newRow("disk full at a write") << int(FaultyVfs::Write) << SQLITE_FULL;
    QTest::newRow("device error at a write") << int(FaultyVfs::Write) << SQLITE_IOERR;
    QTest::newRow("device error at a sync") << int(FaultyVfs::Sync) << SQLITE_IOERR;
    QTest::newRow("a file that cannot be opened") << int(FaultyVfs::Open) << SQLITE_IOERR;
}

// AddBinding, SaveChanges, then the script into the new binding message
// and SaveCustomChanges, as an installation does for each target.
void TestIoFaults::installationSteps()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    const QString script = StoreFixture::script(QStringLiteral("Sub Installed\nEnd Sub"));
    for (int n = 1;; ++n) {
        QVERIFY2(n < 200, "the installation never got past its faults");
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
        f.install();
        const QString path = f.storePath();
        const qint64 messagesBefore = rows(path, QStringLiteral("messages"));

        int acknowledged = 0; // steps that returned
        QString error;
        QString entryId;
        FaultyVfs::arm(FaultyVfs::Operation(operation), n, code, true, QFileInfo(path).fileName());
        try {
            Session s;
            s.Logon();
            auto events = EventsConfig::create();
            events->AttachSession(s);
            Binding b = events->OpenBoundFolder(s.GetFolder(sales, {}), true).bindings().Add();
            b.SetName(kAgent);
            b.SetEventMask(2);
            b.SetHandlerClassID(kScriptHandlerClassId);
            b.SaveChanges();
            acknowledged = 1;
            entryId = b.EntryID();
            Message m = s.GetMessage(entryId);
            m.fields().Item(PR_EVENT_SCRIPT).SetValue(script);
            b.SaveCustomChanges(m);
            acknowledged = 2;
        } catch (const MapiError &e) {
            error = e.description();
        }
        const bool fired = FaultyVfs::fired();
        FaultyVfs::disarm();

        QCOMPARE(StoreDb::open(path, QString())->integrityReport(), QStringList());
        QCOMPARE(fired, acknowledged < 2);
        if (fired)
            QVERIFY2(!error.isEmpty(), "a failed step said nothing");
        Session check;
        check.Logon();
        if (acknowledged == 0) {
            // Nothing of the binding nor of its message.
            QCOMPARE(rows(path, QStringLiteral("bindings")), 0);
            QCOMPARE(rows(path, QStringLiteral("messages")), messagesBefore);
        } else {
            QCOMPARE(rows(path, QStringLiteral("bindings")), 1);
            const QString stored =
                check.GetMessage(entryId).fields().Item(PR_EVENT_SCRIPT).Value().toString();
            QCOMPARE(stored, acknowledged == 2 ? script : QString());
        }
        if (!fired)
            break;
    }
}

void TestIoFaults::firstRunStoreCreation_data()
{
    installationSteps_data();
}

// The demo store of a first start: on failure no store, no partial file and
// no profile; on success a store that passes its check.
void TestIoFaults::firstRunStoreCreation()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    const QString store = Profiles::demoStorePath();
    int failures = 0;
    for (int n = 1;; ++n) {
        QVERIFY2(n < 500, "the store creation never got past its faults");
        for (const QString &name : Profiles::names())
            Profiles::remove(name);
        QFile::remove(store);
        QString error;
        FaultyVfs::arm(FaultyVfs::Operation(operation), n, code, true, QStringLiteral("demo-store"));
        try {
            Profiles::createFirstRunDefault();
        } catch (const MapiError &e) {
            error = e.description();
        }
        const bool fired = FaultyVfs::fired();
        FaultyVfs::disarm();
        if (!fired) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(StoreDb::open(store, QString())->integrityReport(), QStringList());
            QCOMPARE(Profiles::names().size(), 1);
            break;
        }
        ++failures;
        QVERIFY2(error.contains(store), qPrintable(error));
        QVERIFY(Profiles::names().isEmpty());
        for (const QString &suffix : QStringList{QString(), StoreBuilder::kPartialSuffix}
                                         + StoreDb::kJournalSuffixes
                                         + QStringList{StoreBuilder::kPartialSuffix + QStringLiteral("-wal"),
                                                       StoreBuilder::kPartialSuffix + QStringLiteral("-shm")})
            QVERIFY2(!QFileInfo::exists(store + suffix), qPrintable(store + suffix));
    }
    QVERIFY(failures > 0);
}

// A process saving scripts in a loop, killed at random points; every round
// it printed as saved is in the file, and the file passes its check.
void TestIoFaults::killedSaverLosesNothingAcknowledged()
{
    StoreFixture f;
    const auto pub = f.store(QStringLiteral("Public Folders"));
    const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
    const QString agent = f.agent(sales, {.name = kAgent, .script = QStringLiteral("Round 0")});
    f.install(QStringLiteral("Saver"));
    QRandomGenerator random(kCrashSeed);
    int lastAcknowledged = 0;
    for (int round = 0; round < kCrashRounds; ++round) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--saver", "Saver", sales, agent});
        QVERIFY(child.waitForStarted());
        QThread::msleep(20 + random.bounded(180));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.isEmpty())
                lastAcknowledged = qMax(lastAcknowledged, line.toInt());
        }
        QCOMPARE(StoreDb::open(f.storePath(), QString())->integrityReport(), QStringList());
        Session s;
        s.Logon(QStringLiteral("Saver"));
        const int stored = s.GetMessage(agent).fields().Item(PR_EVENT_SCRIPT).Value().toString()
                               .section(QLatin1Char(' '), 1).toInt();
        // The round being saved at the kill may have been committed unprinted.
        QVERIFY2(stored == lastAcknowledged || stored == lastAcknowledged + 1,
                 qPrintable(QStringLiteral("stored %1, acknowledged %2").arg(stored).arg(lastAcknowledged)));
        lastAcknowledged = stored;
    }
    QVERIFY2(lastAcknowledged > kCrashRounds, "the saver hardly ever saved before it was killed");
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--saver") == 0)
        return runSaver(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    TestIoFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_iofaults.moc"
