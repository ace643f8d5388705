// SPDX-License-Identifier: Apache-2.0
// quillon-store run as a program of its own beside a session that has the
// store open. Its reading commands leave the session's write-ahead log
// alone even when the session's locks are gone (they open the store
// read-only, and a reader never removes the log on its way out); its
// commands that write a store refuse to replace one a session has open.
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/storelocks.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace quillon;

namespace {

struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run storeTool(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-store"), args);
    Run r;
    if (!p.waitForFinished(120000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

quint64 inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

} // namespace

class TestStoreToolBeside : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void readingLeavesTheSessionsLogAlone_data();
    void readingLeavesTheSessionsLogAlone();
    void replacingAnOpenStoreIsRefused_data();
    void replacingAnOpenStoreIsRefused();

private:
    std::unique_ptr<StoreFixture> m_fixture;
    QString m_store;
    QString m_note; // a message of the store's one folder
};

void TestStoreToolBeside::init()
{
    OneMessageStore made = oneMessageStore();
    m_fixture = std::move(made.fixture);
    m_note = made.messageId;
    m_store = m_fixture->storePath();
}

void TestStoreToolBeside::cleanup()
{
    m_fixture.reset();
}

void TestStoreToolBeside::readingLeavesTheSessionsLogAlone_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("check") << QStringList{QStringLiteral("check")};
    QTest::newRow("dump") << QStringList{QStringLiteral("dump"), QStringLiteral("--ids")};
    QTest::newRow("copy, the source") << QStringList{QStringLiteral("copy")};
}

void TestStoreToolBeside::readingLeavesTheSessionsLogAlone()
{
    QFETCH(QStringList, command);
    Session session;
    session.Logon();
    renameMessage(session, m_note, QStringLiteral("second"));
    const QString log = m_store + QStringLiteral("-wal");
    const quint64 logInode = inodeOf(log);
    QVERIFY(logInode != 0);
    // The session's locks dropped, as a file list opening the store's
    // files once did: the tool now finds the store unlocked.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        QFile file(m_store + suffix);
        QVERIFY(file.open(QIODevice::ReadOnly));
        file.close();
    }
    QVERIFY(!storeLocked(m_store));

    QStringList args = command << m_store;
    if (command.first() == QLatin1String("copy"))
        args << m_fixture->dir() + QStringLiteral("/copy.qdb");
    const Run r = storeTool(args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(inodeOf(log), logInode);

    // The session's next change still reaches the store.
    renameMessage(session, m_note, QStringLiteral("third"));
    QCOMPARE(sqliteShell(m_store, QStringLiteral("SELECT subject FROM messages")),
             QStringList{QStringLiteral("third")});
}

void TestStoreToolBeside::replacingAnOpenStoreIsRefused_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::newRow("generate --force")
        << QStringList{QStringLiteral("generate"), QStringLiteral("--folders"), QStringLiteral("20"),
                       QStringLiteral("--agents"), QStringLiteral("2"), QStringLiteral("--force")};
    QTest::newRow("create --demo --force")
        << QStringList{QStringLiteral("create"), QStringLiteral("--demo"), QStringLiteral("--force")};
    QTest::newRow("copy --force onto it") << QStringList{QStringLiteral("copy"), QStringLiteral("--force")};
}

void TestStoreToolBeside::replacingAnOpenStoreIsRefused()
{
    QFETCH(QStringList, command);
    const QString other = m_fixture->dir() + QStringLiteral("/other.qdb");
    QCOMPARE(storeTool({QStringLiteral("create"), QStringLiteral("--demo"), other}).code, 0);
    QStringList args = command;
    if (command.first() == QLatin1String("copy"))
        args << other;
    args << m_store;

    {
        Session session;
        session.Logon();
        const Run r = storeTool(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("is open in another program")), qPrintable(r.err));
        QVERIFY2(r.err.contains(m_store), qPrintable(r.err));
        // The session's store is the one in the file, and its change lands.
        renameMessage(session, m_note, QStringLiteral("second"));
        QCOMPARE(sqliteShell(m_store, QStringLiteral("SELECT subject FROM messages")),
                 QStringList{QStringLiteral("second")});
    }
    // With the session closed the same command replaces the store.
    const Run r = storeTool(args);
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QVERIFY(sqliteShell(m_store, QStringLiteral("SELECT subject FROM messages WHERE subject = "
                                                "'second'"))
                .isEmpty());
}

QTEST_GUILESS_MAIN(TestStoreToolBeside)
#include "tst_storetoolbeside.moc"
