// SPDX-License-Identifier: Apache-2.0
// The files SQLite keeps for an open store are its alone. When another
// program takes them away (removes the write-ahead log or the index,
// replaces the file), the session refuses its next change with the reason
// instead of acknowledging what nobody would see, says so once, writes
// nothing more and leaves the files of that name alone when it closes. And
// nothing else in the program reads or writes them, whatever a user names.
#include "platform/os/heldfiles.h"
#include "platform/os/safefile.h"
#include "platform/store/db/storeconnection.h"
#include "platform/store/session.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/storelocks.h"
#include "tests/testlib/systemlog.h"
#include "tests/testlib/testfiles.h"

#include <QFile>
#include <QTest>

#include <cstdio>

#include <sys/stat.h>

using namespace quillon;

namespace {

enum class TakenAway { Log, Index, StoreFile };

// What stat() says of a file, which opening it to compare its bytes would
// change: this process's locks on it.
QString statOf(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("inode %1, %2 bytes, changed %3.%4")
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec));
}

} // namespace

class TestStoreOwnFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filesTakenAwayStopWrites_data();
    void filesTakenAwayStopWrites();
    void heldFilesAreNeitherReadNorWritten();

private:
    std::unique_ptr<StoreFixture> m_fixture;
    QString m_store;
    QString m_note;
    ScriptedPrompter m_prompter;
};

void TestStoreOwnFiles::init()
{
    setPrompter(&m_prompter);
    m_prompter.clear();
    testlib::systemLogRecords().clear();
    OneMessageStore made = oneMessageStore();
    m_fixture = std::move(made.fixture);
    m_note = made.messageId;
    m_store = m_fixture->storePath();
}

void TestStoreOwnFiles::cleanup()
{
    m_fixture.reset();
    setPrompter(nullptr);
}

void TestStoreOwnFiles::filesTakenAwayStopWrites_data()
{
    QTest::addColumn<int>("taken");
    QTest::addColumn<QString>("reason");
    QTest::newRow("its write-ahead log removed")
        << int(TakenAway::Log) << QStringLiteral("its write-ahead log \"%1-wal\" was removed");
    QTest::newRow("its index removed")
        << int(TakenAway::Index) << QStringLiteral("its index \"%1-shm\" was removed");
    QTest::newRow("the store file replaced")
        << int(TakenAway::StoreFile)
        << QStringLiteral("the store file \"%1\" was replaced by another file");
}

void TestStoreOwnFiles::filesTakenAwayStopWrites()
{
    QFETCH(int, taken);
    QFETCH(QString, reason);
    Session session;
    session.Logon();
    renameMessage(session, m_note, QStringLiteral("second"));

    // What another program does, the last user as it believes: the log
    // written into the file, then the files removed; or a copy of the
    // store moved over it.
    QCOMPARE(sqliteShell(m_store, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).size(), 1);
    switch (TakenAway(taken)) {
    case TakenAway::Log:
        QVERIFY(QFile::remove(m_store + QStringLiteral("-wal")));
        QVERIFY(QFile::remove(m_store + QStringLiteral("-shm")));
        break;
    case TakenAway::Index:
        QVERIFY(QFile::remove(m_store + QStringLiteral("-shm")));
        break;
    case TakenAway::StoreFile: {
        const QString copy = m_fixture->dir() + QStringLiteral("/copy.qdb");
        sqliteShell(m_store, QStringLiteral(".backup '%1'").arg(copy));
        QVERIFY(std::rename(QFile::encodeName(copy).constData(),
                            QFile::encodeName(m_store).constData())
                == 0);
        break;
    }
    }

    const QString told =
        kStoreChangedUnderUs.arg(m_store, reason.arg(m_store), kChangeNotSaved);
    m_prompter.expectMessage(PromptAnswer::Ok);
    try {
        renameMessage(session, m_note, QStringLiteral("third"));
        QFAIL("the change was acknowledged");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::DiskError);
        QCOMPARE(e.description(), told);
    }
    QCOMPARE(m_prompter.messageTexts(), QStringList{told});
    QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);
    QCOMPARE(testlib::systemLogRecords().size(), 1);
    QCOMPARE(testlib::systemLogRecords().first().text, told);
    // Stopped: the next change fails at once, without a second box.
    QCOMPARE(errorOf([&] { renameMessage(session, m_note, QStringLiteral("fourth")); }), err::DiskError);
    QCOMPARE(m_prompter.prompts().size(), 1);
    QVERIFY(m_prompter.verifyAllConsumed());

    // Another program's log by then: closing leaves it as it is, instead
    // of writing the session's old log into the file and removing it.
    const QString log = m_store + QStringLiteral("-wal");
    const QByteArray theirs = QByteArrayLiteral("another program's log");
    if (TakenAway(taken) == TakenAway::Log)
        QVERIFY(writeFileBytes(log, theirs));
    session.Logoff();
    if (TakenAway(taken) == TakenAway::Log) {
        QCOMPARE(fileBytes(log), theirs);
        QVERIFY(QFile::remove(log));
    }
    QCOMPARE(sqliteShell(m_store, QStringLiteral("SELECT subject FROM messages")),
             QStringList{QStringLiteral("second")});
    QCOMPARE(sqliteShell(m_store, QStringLiteral("PRAGMA integrity_check")),
             QStringList{QStringLiteral("ok")});
}

// A script source, a Save As target, a log: whatever a user names, the
// store's own files are refused untouched while it is open, and its locks
// stay.
void TestStoreOwnFiles::heldFilesAreNeitherReadNorWritten()
{
    Session session;
    session.Logon();
    renameMessage(session, m_note, QStringLiteral("second"));
    QVERIFY(storeLocked(m_store));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString path = m_store + suffix;
        const QString before = statOf(path);
        QVERIFY2(isHeldStoreFile(path), qPrintable(path));
        const FileContents read = readRegularFile(path, 1 << 30);
        QCOMPARE(int(read.status), int(FileContents::Status::HeldStoreFile));
        QCOMPARE(read.problem, kHeldStoreFileText);
        for (const std::optional<FileError> &refused :
             {saveFileSafely(path, "x"), createFileExclusively(path, "x"),
              appendFileSafely(path, "x")}) {
            QVERIFY(refused);
            QCOMPARE(refused->number, 75);
            QVERIFY(refused->description.endsWith(kHeldStoreFileText));
        }
        QCOMPARE(statOf(path), before);
    }
    QVERIFY(storeLocked(m_store));
    renameMessage(session, m_note, QStringLiteral("third"));
    QCOMPARE(sqliteShell(m_store, QStringLiteral("SELECT subject FROM messages")),
             QStringList{QStringLiteral("third")});
    // Closed, the store is a file like any other again.
    session.Logoff();
    QVERIFY(!isHeldStoreFile(m_store));
    QCOMPARE(int(readRegularFile(m_store, 1 << 30).status), int(FileContents::Status::Ok));
}

QTEST_GUILESS_MAIN(TestStoreOwnFiles)
#include "tst_storeownfiles.moc"
