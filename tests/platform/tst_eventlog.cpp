// SPDX-License-Identifier: Apache-2.0
// The application event log stand-in: both entry types reach the file with
// their texts, one line each, in order, and a log that cannot be written
// says so.
#include "platform/os/eventlog.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/testlib/systemlog.h"
#include "tests/testlib/testfiles.h"

#include <sys/stat.h>

using namespace quillon;

// Sends entries through WriteEventLog and checks them through readEventLog, the raw file and the
// testlib's list of system log records. Qt Test runs init before each test function and data row.
// It points XDG_STATE_HOME at a new directory, and eventLogFile builds its path from that
// variable, so no case finds another's entries. The tests that need a failing write first put a
// plain file, a FIFO or a link in the log's way, then expect false.
class TestEventLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fileIsUnderStateHome();
    void entriesRoundTrip_data();
    void entriesRoundTrip();
    void bothTypesInOrder();
    void systemLogGetsEveryEntryEvenWhenTheFileFails();
    void unwritableLogReportsFailure();
    void logThatIsNoFileIsLeftAlone_data();
    void logThatIsNoFileIsLeftAlone();

private:
    // Parent of every state directory that init names; it is deleted with its contents when the
    // test object goes.
    QTemporaryDir m_dir;
};

void TestEventLog::init()
{
    // Static, so the count runs on from case to case: the first gets state1, the next state2. Only
    // the variable is set here; the directory does not exist yet.
    static int round = 0;
    qputenv("XDG_STATE_HOME",
            QFile::encodeName(m_dir.path() + QStringLiteral("/state%1").arg(++round)));
}

void TestEventLog::fileIsUnderStateHome()
{
    QCOMPARE(eventLogFile(),
             qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/quillon/eventlog.txt"));
}

void TestEventLog::entriesRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");

    QTest::newRow("information")
        << "18/12/2026 09:05:31 Auto Reply installed in \\Public Folders\\Sales" << 4;
    QTest::newRow("error with description")
        << "Auto Reply installation failure. Events Error#: -2147221233 Description: Not found"
        << 1;
    // The text must come back with its CR and LF intact although the file may hold just one
    // newline, so the breaks cannot be stored as they are.
    QTest::newRow("line breaks stay in one entry") << "first\r\nsecond\nthird" << 1;
    // Tabs separate the fields in the file, so one inside the text must not end it early. The
    // backslash before the n and the one at the end must come back as plain characters, not as
    // part of a break.
    QTest::newRow("tabs and backslashes") << "a\tb\\n is not a break \\" << 4;
    QTest::newRow("non-ASCII") << "Grüße € installed" << 4;
    QTest::newRow("empty text") << "" << 4;
}

void TestEventLog::entriesRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(int, type);

    // A time kept in whole seconds can lie before the call: 09:05:31.700 would read back as
    // 09:05:31.000. The second of slack at either end allows for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    QVERIFY(WriteEventLog(text, static_cast<EventType>(type)));
    const QList<EventLogEntry> entries = readEventLog();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().text, text);
    QCOMPARE(int(entries.first().type), type);
    const QDateTime at = QDateTime::fromString(entries.first().time, Qt::ISODate);
    QVERIFY2(at.isValid(), qPrintable(entries.first().time));
    QVERIFY(at >= before && at <= QDateTime::currentDateTime().addSecs(1));

    QFile file(eventLogFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 1);
}

void TestEventLog::bothTypesInOrder()
{
    QVERIFY(WriteEventLog(QStringLiteral("one installed"), EventType::Information));
    QVERIFY(WriteEventLog(QStringLiteral("two installation failure."), EventType::Error));
    QVERIFY(WriteEventLog(QStringLiteral("three installed"), EventType::Information));

    const QList<EventLogEntry> entries = readEventLog();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(0).text, QStringLiteral("one installed"));
    QCOMPARE(entries.at(0).type, EventType::Information);
    QCOMPARE(entries.at(1).text, QStringLiteral("two installation failure."));
    QCOMPARE(entries.at(1).type, EventType::Error);
    QCOMPARE(entries.at(2).text, QStringLiteral("three installed"));

    // The file is plain text a person can read: time, type, text.
    QFile file(eventLogFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // value() yields an empty array for a field that is not there, so a badly split line fails the
    // comparison instead of indexing out of range.
    QCOMPARE(lines.at(1).split('\t').value(1), QByteArray("1"));
    QCOMPARE(lines.at(1).split('\t').value(2), QByteArray("two installation failure."));
}

void TestEventLog::systemLogGetsEveryEntryEvenWhenTheFileFails()
{
    // The suites' sink stands where syslog is; the program's own run has
    // none and writes to syslog.
    QList<testlib::SystemLogRecord> &records = testlib::systemLogRecords();
    // The list is shared and may hold records of earlier tests; the counts below start from this
    // point. Being a reference, it shows later records without being fetched again.
    records.clear();
    QVERIFY(WriteEventLog(QStringLiteral("Sales: installed"), EventType::Information));
    // A file where the log's directory belongs: the file write fails.
    QVERIFY(QDir(QFileInfo(eventLogFile()).absolutePath()).removeRecursively());
    // The directory had to go first, since a plain file can only take its name once that is free.
    QFile blocker(QFileInfo(eventLogFile()).absolutePath());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!WriteEventLog(QStringLiteral("HR: installation failure.\nAccess denied."), EventType::Error));

    // Two records, though the second write returned false: the system log's copy does not depend
    // on the file's success.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).text, QStringLiteral("Sales: installed"));
    QCOMPARE(records.at(0).type, EventType::Information);
    QCOMPARE(records.at(1).text, QStringLiteral("HR: installation failure.\nAccess denied."));
    QCOMPARE(records.at(1).type, EventType::Error);
    // Removing it also proves that a plain file still stands there, as QFile::remove does not
    // delete directories.
    QVERIFY(QFile::remove(QFileInfo(eventLogFile()).absolutePath()));
}

void TestEventLog::unwritableLogReportsFailure()
{
    // A file where the log's directory belongs.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Makes the state directory only, leaving the name quillon below it free for the blocker.
    QVERIFY(QDir().mkpath(state));
    QFile blocker(state + QStringLiteral("/quillon"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!WriteEventLog(QStringLiteral("lost"), EventType::Error));
    // A log that cannot be read gives an empty list.
    QVERIFY(readEventLog().isEmpty());
}

void TestEventLog::logThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    QTest::newRow("link to a device node") << "link to device";
}

void TestEventLog::logThatIsNoFileIsLeftAlone()
{
    // A FIFO with no reader would block an ordinary open for good, in
    // both directions; a device would take the entries.
    QFETCH(QString, kind);
    const QString log = eventLogFile();
    QVERIFY(QDir().mkpath(QFileInfo(log).path()));
    // Target for the two link rows. In the FIFO row nothing is created here.
    const QString other = QFileInfo(log).path() + QStringLiteral("/elsewhere");
    QString whyNot;
    if (kind == "fifo") {
        // Mode 0600 lets the owner read and write, so the refusal comes from the kind of entry and
        // not from its permissions.
        QVERIFY(::mkfifo(QFile::encodeName(log).constData(), 0600) == 0);
    } else if (kind == "link to fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(other).constData(), 0600) == 0);
        QVERIFY(QFile::link(other, log));
    } else {
        // Creating a device node usually needs privileges, so the row is skipped with the reason
        // when it cannot be made.
        if (!makeNullDeviceNode(other, &whyNot))
            QSKIP(qPrintable(whyNot));
        QVERIFY(QFile::link(other, log));
    }
    // Taken after the setup and before the write, for link and target alike, since either could be
    // replaced or changed.
    const QString before = entryDescription(log);
    const QString otherBefore = entryDescription(other);

    QVERIFY(!WriteEventLog(QStringLiteral("lost"), EventType::Error));
    QVERIFY(readEventLog().isEmpty());
    QCOMPARE(entryDescription(log), before);
    QCOMPARE(entryDescription(other), otherBefore);
}

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
