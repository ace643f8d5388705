// SPDX-License-Identifier: Apache-2.0
// InstallScript on real store files: what one installation writes (binding,
// schedule, binding message), the log entry of a success and of a failure,
// a folder without rights, sources that cannot be used (refused before
// anything is written), and source files read whole, as UTF-8 or as
// Windows-1252, with nothing replaced.
#include "agents/installer.h"
#include "agents/scriptsource.h"
#include "platform/os/eventlog.h"
#include "platform/store/events.h"
#include "platform/faults.h"
#include "platform/generaldate.h"
#include "platform/store/session.h"
#include "platform/os/heldfiles.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/storelocks.h"
#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillon;

namespace {

// The installer's clock is set to this moment, so the date that opens a log entry can be compared
// exactly.
const QDateTime kWhen(QDate(2026, 12, 18), QTime(13, 5, 9));

// Opens the bound folder afresh through the store and returns its last binding. Items count from
// 1, so the last one is Item(Count()). A folder without bindings gives a null Binding, which the
// caller can test with isNull().
Binding onlyNewBinding(EventsConfig &events, const Session &session, const QString &folderId)
{
    const Bindings bindings = events.OpenBoundFolder(session.GetFolder(folderId, {}), true).bindings();
    return bindings.Count() > 0 ? bindings.Item(qint16(bindings.Count())) : Binding();
}

int bindingCount(EventsConfig &events, const Session &session, const QString &folderId)
{
    return events.OpenBoundFolder(session.GetFolder(folderId, {}), true).bindings().Count();
}

} // namespace

// Every test and data row runs on a new store with its own session and installer, set up by
// init(). Tests call install(), check the returned 0 or -1, then read the store and the event log
// back to see what was really written.
class tst_Installer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eventMask_data();
    void eventMask();
    void installsAScriptAgent();
    void scheduledWithTheDefaultsWritesWhatTheDialogShows();
    void scheduledWritesTheEditedSchedule();
    void noEventsGivesAnInactiveAgent();
    void routingAgent();
    void aFaultIsLoggedWithSourceNumberAndDescription();
    void aFolderWithoutRightsIsLoggedAndGetsNoBinding();
    void anUnreadableSourceWritesNothing();
    void unusableSourcesAreRefusedBeforeAnyWrite_data();
    void unusableSourcesAreRefusedBeforeAnyWrite();
    void aTenMegabyteScriptIsInstalled();
    void sourceIsReadWholeAsUtf8();
    void eightBitSourcesKeepEveryByte_data();
    void eightBitSourcesKeepEveryByte();

private:
    QString writeSource(const QByteArray &bytes, const QString &name = "agent.vbs");
    // Without a path the script written by init() is installed.
    qint16 install(const InstallChoice &choice, const QString &folderId,
                   const QString &path = {});

    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<EventsConfig> m_events;
    std::unique_ptr<AgentInstaller> m_installer;
    // Lives as long as the test object, not just for one test, so files made by earlier tests and
    // rows are still there. Names have to differ where a file must not exist yet.
    QTemporaryDir m_files;
    QString m_source;
    QString m_storeId, m_sales, m_orders, m_hr;
    // The installer works on this object, not on a copy: tests change it after init() and see the
    // installer's own change to it afterwards.
    ScheduleSpec m_schedule;
};

// The order matters: folders are created before the fixture is installed, the session logs on
// after that, and the installer comes last because it needs the session, the events object and the
// schedule.
void tst_Installer::init()
{
    Faults::clearAll();
    // Tests count the log entries, so each has to start without those of the one before.
    QFile::remove(eventLogFile());
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store("Public Folders");
    m_storeId = pub.id;
    m_sales = m_fixture->folder(pub.rootId, "Sales");
    m_orders = m_fixture->folder(m_sales, "Orders");
    // The zero is the rights value: this is the folder
    // aFolderWithoutRightsIsLoggedAndGetsNoBinding tries to install into.
    m_hr = m_fixture->folder(pub.rootId, "HR", 0);
    m_fixture->install();
    m_session = std::make_unique<Session>();
    m_session->Logon();
    m_events = EventsConfig::create();
    m_events->AttachSession(*m_session);
    m_schedule = defaultSchedule();
    m_installer = std::make_unique<AgentInstaller>(*m_session, *m_events, m_schedule);
    m_installer->setClock([] { return kWhen; });
    m_source = writeSource(StoreFixture::script("Sub Folder_OnMessageCreated\nEnd Sub").toUtf8());
}

// Released in the reverse order of init(), so that nothing outlives an object it refers to. Faults
// are cleared first, so an armed fault cannot strike during the teardown.
void tst_Installer::cleanup()
{
    Faults::clearAll();
    m_installer.reset();
    m_events.reset();
    m_session.reset();
    m_fixture.reset();
}

QString tst_Installer::writeSource(const QByteArray &bytes, const QString &name)
{
    const QString path = m_files.filePath(name);
    QFile file(path);
    // QVERIFY cannot be used in a function that returns a value, so a failed write ends the whole
    // run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the source file");
    return path;
}

qint16 tst_Installer::install(const InstallChoice &choice, const QString &folderId,
                              const QString &path)
{
    // The folder's display path is the same text for every call, also for Orders and HR. It only
    // ends up in the log text; the folder written to is chosen by folderId.
    return m_installer->InstallScript(path.isNull() ? m_source : path, choice.agentNameText,
                                      folderId, m_storeId, "\\Public Folders\\Sales", choice);
}

// The mask adds 1 for scheduled, 2 for new, 4 for updated and 8 for deleted items. New and deleted
// together give 2 + 8 = 10, and all four give 15.
void tst_Installer::eventMask_data()
{
    QTest::addColumn<bool>("scheduled");
    QTest::addColumn<bool>("onNew");
    QTest::addColumn<bool>("onUpdate");
    QTest::addColumn<bool>("onDelete");
    QTest::addColumn<bool>("routing");
    QTest::addColumn<int>("mask");
    QTest::newRow("none") << false << false << false << false << false << 0;
    QTest::newRow("scheduled") << true << false << false << false << false << 1;
    QTest::newRow("new and deleted") << false << true << false << true << false << 10;
    QTest::newRow("all four") << true << true << true << true << false << 15;
    // A routing agent needs every event, so its mask is 15 even with no box ticked.
    QTest::newRow("routing, whatever the boxes") << false << false << false << false << true << 15;
}

void tst_Installer::eventMask()
{
    QFETCH(bool, scheduled);
    QFETCH(bool, onNew);
    QFETCH(bool, onUpdate);
    QFETCH(bool, onDelete);
    QFETCH(bool, routing);
    QFETCH(int, mask);
    QCOMPARE(int(eventMaskFor({scheduled, onNew, onUpdate, onDelete, routing, {}})), mask);
}

void tst_Installer::installsAScriptAgent()
{
    // The flags stand in the order scheduled, new, updated, deleted, routing. New and updated give
    // the mask 2 + 4 = 6 checked below.
    const InstallChoice choice{false, true, true, false, false, "Auto Reply"};
    QCOMPARE(install(choice, m_sales), qint16(0));

    const Binding b = onlyNewBinding(*m_events, *m_session, m_sales);
    QVERIFY(!b.isNull());
    QCOMPARE(b.Name(), QString("Auto Reply"));
    QVERIFY(b.Active());
    QCOMPARE(b.EventMask(), qint16(6));
    QCOMPARE(b.HandlerClassID(), kScriptHandlerClassId);
    // The schedule kind stays 0 when the agent is not scheduled, whatever the schedule record
    // holds.
    QCOMPARE(b.schedule().Type(), qint16(0));
    // The binding's entry id leads to a message in the folder that carries the script, so both
    // halves of the installation are checked from one binding.
    const Message m = m_session->GetMessage(b.EntryID());
    QCOMPARE(m.Subject(), QString("Auto Reply"));
    QCOMPARE(m.Type(), kBindingClass);
    QCOMPARE(m.fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             StoreFixture::script("Sub Folder_OnMessageCreated\nEnd Sub"));

    const QList<EventLogEntry> log = readEventLog();
    // A success writes exactly one entry; a second one would mean a step was logged on its own.
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].type, EventType::Information);
    QCOMPARE(log[0].text, generalDateText(kWhen) + " Auto Reply installed in \\Public Folders\\Sales");
}

// The schedule dialog shows a kind not yet chosen as every hour all day;
// that is what the binding gets, not every minute from 6:00 AM to 6:00 PM.
void tst_Installer::scheduledWithTheDefaultsWritesWhatTheDialogShows()
{
    // m_schedule is still as defaultSchedule() made it, as if the schedule dialog had never been
    // opened.
    const InstallChoice choice{true, false, false, false, false, "Ticker"};
    QCOMPARE(install(choice, m_sales), qint16(0));
    const Schedule s = onlyNewBinding(*m_events, *m_session, m_sales).schedule();
    QCOMPARE(s.Type(), qint16(1));
    QCOMPARE(s.interval(), qint16(60));
    QCOMPARE(s.StartTime().time(), QTime(0, 0));
    QCOMPARE(s.EndTime().time(), QTime(23, 59));
    QCOMPARE(s.At().time(), QTime(0, 0));
    // 127 has all seven day bits set: 1 + 2 + 4 + 8 + 16 + 32 + 64.
    QCOMPARE(s.Days(), qint16(127));
    // The record itself no longer says "not chosen".
    QCOMPARE(m_schedule.intScheduleType, schedule::Hourly);
    QCOMPARE(onlyNewBinding(*m_events, *m_session, m_sales).EventMask(), qint16(1));
}

void tst_Installer::scheduledWritesTheEditedSchedule()
{
    // Weekly at 9:00, which is 540 minutes after midnight, on the days 1 + 16 = 17. Start and end
    // are fractions of a day: 0.25 is 6:00 and 0.75 is 18:00.
    m_schedule = {timeValue(9 * 60), 17, 0.25, 0.75, 1, schedule::Weekly};
    QCOMPARE(install({true, true, false, false, false, "Weekly"}, m_sales), qint16(0));
    const Schedule s = onlyNewBinding(*m_events, *m_session, m_sales).schedule();
    QCOMPARE(s.Type(), qint16(3));
    QCOMPARE(s.Days(), qint16(17));
    // A time without a date has day number 0, which is 30 December 1899 in this date format, so
    // that date comes with the time.
    QCOMPARE(s.At(), QDateTime(QDate(1899, 12, 30), QTime(9, 0)));
}

void tst_Installer::noEventsGivesAnInactiveAgent()
{
    // Choosing no event is not an error: the installation succeeds, but the binding has nothing to
    // react to and is stored as inactive.
    QCOMPARE(install({false, false, false, false, false, "Idle"}, m_sales), qint16(0));
    const Binding b = onlyNewBinding(*m_events, *m_session, m_sales);
    QVERIFY(!b.Active());
    QCOMPARE(b.EventMask(), qint16(0));
}

void tst_Installer::routingAgent()
{
    // No event is ticked, yet the agent has to come out active with the full mask. This is the
    // same installation path as for a script, with another handler class.
    QCOMPARE(install({false, false, false, false, true, "Routing Agent"}, m_orders), qint16(0));
    const Binding b = onlyNewBinding(*m_events, *m_session, m_orders);
    QVERIFY(b.Active());
    QCOMPARE(b.EventMask(), qint16(15));
    QCOMPARE(b.HandlerClassID(), kRoutingHandlerClassId);
    QCOMPARE(m_session->GetMessage(b.EntryID()).fields().Item(PR_EVENT_HANDLER_CLASS).Value().toString(),
             QString("5141E66971B3D011BCD900AA00C1AB1C"));
}

void tst_Installer::aFaultIsLoggedWithSourceNumberAndDescription()
{
    // Makes saving the bound folder fail with a known source, number and text, so each of the
    // three can be found again in the log entry.
    Faults::set("BoundFolder.SaveChanges",
                MapiError(err::CallFailed, "MSExchange.Events", "The server refused the change."), 1);
    QCOMPARE(install({false, true, false, false, false, "Auto Reply"}, m_sales), qint16(-1));
    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].type, EventType::Error);
    QCOMPARE(log[0].text, generalDateText(kWhen)
                              + " Auto Reply installation failure. MSExchange.Events Error#: "
                                "-2147467259 Description: The server refused the change.");
    // What was saved before the failure stays saved.
    const Binding b = onlyNewBinding(*m_events, *m_session, m_sales);
    QCOMPARE(b.Name(), QString("Auto Reply"));
}

// Counts the folder's hidden messages before and after, so a message left behind without a
// finished binding would be noticed too.
void tst_Installer::aFolderWithoutRightsIsLoggedAndGetsNoBinding()
{
    const int messagesBefore = m_session->GetFolder(m_hr, {}).HiddenMessages().Count();
    QCOMPARE(install({false, true, false, false, false, "Auto Reply"}, m_hr), qint16(-1));
    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].type, EventType::Error);
    // Only the fixed parts and the error number are compared here, not the whole entry.
    QVERIFY2(log[0].text.contains(" installation failure. ") && log[0].text.contains(" Error#: 70 "),
             qPrintable(log[0].text));
    QCOMPARE(m_session->GetFolder(m_hr, {}).HiddenMessages().Count(), messagesBefore);
}

// The file is read before anything is written: one that cannot be read
// leaves no binding without its script behind.
void tst_Installer::anUnreadableSourceWritesNothing()
{
    // The name lies in the temporary folder but no such file is ever written there.
    const QString missing = m_files.filePath("gone.vbs");
    QCOMPARE(install({false, true, false, false, false, "Auto Reply"}, m_sales, missing), qint16(-1));
    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    // The entry names the full path and the system's own reason, so a reader of the log can tell
    // which file was meant and why it failed.
    QCOMPARE(log[0].text, generalDateText(kWhen) + " Auto Reply installation failure. Quillon Error#: 75 "
                                                   "Description: Path/File access error: " + missing
                              + ": No such file or directory");
    QCOMPARE(bindingCount(*m_events, *m_session, m_sales), 0);
}

// The kind tells the test what to create at the path; the reason is the exact text the log entry
// has to end with, after the path.
void tst_Installer::unusableSourcesAreRefusedBeforeAnyWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO nobody writes to")
        << QStringLiteral("fifo") << QStringLiteral("it is a FIFO (a named pipe), not a regular file");
    // A link is judged by what it points to, so it gets the same reason as the FIFO itself.
    QTest::newRow("a link to a FIFO")
        << QStringLiteral("link to fifo")
        << QStringLiteral("it is a FIFO (a named pipe), not a regular file");
    QTest::newRow("a device") << QStringLiteral("device")
                              << QStringLiteral("it is a device, not a regular file");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << QStringLiteral("it is a folder, not a regular file");
    QTest::newRow("one byte over 10 MB")
        << QStringLiteral("large")
        << QStringLiteral("it is larger than 10,485,760 bytes (10 MB), more than a script can be");
    QTest::newRow("the store file itself") << QStringLiteral("store") << kHeldStoreFileText;
}

// A FIFO read inside the install's commit group hung the program with the
// store's write lock held. Now the file is looked at first, and whatever is
// not a regular script file is refused, with its reason, before the store
// is touched; every other program may write meanwhile.
void tst_Installer::unusableSourcesAreRefusedBeforeAnyWrite()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The kind is part of the file name because all rows share one temporary folder and mkfifo
    // fails on a name that exists.
    QString path = m_files.filePath(QStringLiteral("source ") + kind);
    if (kind == QLatin1String("fifo")) {
        // Nobody opens the other end for writing, so simply opening this file for reading would
        // block forever. The test ending at all is part of what it proves.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == QLatin1String("link to fifo")) {
        const QString fifo = m_files.filePath(QStringLiteral("the fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QFile::link(fifo, path));
    } else if (kind == QLatin1String("device")) {
        QString whyNot;
        // Creating a device node may not be possible for the user running the test; the row is
        // then skipped with the reason and not failed.
        if (!makeNullDeviceNode(path, &whyNot))
            QSKIP(qPrintable(whyNot));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("large")) {
        // One byte above the limit; aTenMegabyteScriptIsInstalled covers the limit itself, so the
        // two pin down the exact boundary.
        path = writeSource(QByteArray(int(kMaxScriptFileSize) + 1, 'x'), QStringLiteral("huge.vbs"));
    } else {
        path = m_fixture->storePath();
        // Makes sure the row really tests the held store file and does not pass because of some
        // other refusal.
        QVERIFY(isHeldStoreFile(path));
    }
    QCOMPARE(install({false, true, false, false, false, "Auto Reply"}, m_sales, path), qint16(-1));
    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].type, EventType::Error);
    QCOMPARE(log[0].text, generalDateText(kWhen) + " Auto Reply installation failure. Quillon Error#: 75 "
                                                   "Description: Path/File access error: " + path
                              + ": " + reason);
    QCOMPARE(bindingCount(*m_events, *m_session, m_sales), 0);
    // No lock was left behind for other writers to wait on.
    QCOMPARE(sqliteShell(m_fixture->storePath(),
                         QStringLiteral("BEGIN IMMEDIATE; SELECT count(*) FROM bindings; ROLLBACK;")),
             QStringList{QStringLiteral("0")});
}

void tst_Installer::aTenMegabyteScriptIsInstalled()
{
    const QByteArray head = StoreFixture::script(QStringLiteral("Sub X\nEnd Sub")).toUtf8();
    // Fills up with apostrophes, which start a comment in VBScript, until the file has exactly the
    // largest size allowed.
    const QByteArray bytes = head + QByteArray(int(kMaxScriptFileSize) - head.size(), '\'');
    const QString path = writeSource(bytes, QStringLiteral("ten.vbs"));
    QCOMPARE(install({false, true, false, false, false, "Big"}, m_sales, path), qint16(0));
    const Binding b = onlyNewBinding(*m_events, *m_session, m_sales);
    // Comparing the whole text, not just its length, shows that a long script is neither cut nor
    // changed on its way into the store.
    QCOMPARE(m_session->GetMessage(b.EntryID()).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             QString::fromLatin1(bytes));
}

void tst_Installer::sourceIsReadWholeAsUtf8()
{
    // Multi-byte characters: the text has fewer characters than the file
    // has bytes, and none may be cut or mangled.
    const QString text = StoreFixture::script(QString::fromUtf8(
        "' Grüße, Ærøskøbing – 東京 ✓\r\nSub Folder_OnTimer\r\nEnd Sub\r\n"));
    const QString path = writeSource(text.toUtf8(), "utf8.vbs");
    // Guards the test data: if the text held only plain ASCII, bytes and characters would be equal
    // in number and the test would prove nothing.
    QVERIFY(text.toUtf8().size() > text.size());
    // The reader is checked on its own first, so a failure here points to reading and one further
    // down to storing.
    QCOMPARE(readScriptSource(path).text, text);
    QCOMPARE(install({false, true, false, false, false, "Unicode"}, m_sales, path), qint16(0));
    const Binding b = onlyNewBinding(*m_events, *m_session, m_sales);
    QCOMPARE(m_session->GetMessage(b.EntryID()).fields().Item(PR_EVENT_SCRIPT).Value().toString(), text);
}

void tst_Installer::eightBitSourcesKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoding"); // as stored with the agent
    // The bytes FC, DF and F6 are no valid UTF-8 in these places, so the file is taken as
    // Windows-1252. The literal is split after \xDF because the following e would otherwise be
    // read as a further hex digit.
    QTest::newRow("Latin-1 letters") << QByteArray("' Gr\xFC\xDF" "e aus K\xF6ln")
                                     << QStringLiteral("' Grüße aus Köln")
                                     << QStringLiteral("windows-1252");
    // 93, 80 and 94 are the opening quote, the euro sign and the closing quote. 81 stands for
    // nothing in Windows-1252 and is kept as the character U+0081, so the byte can still be
    // recovered.
    QTest::newRow("Windows-1252's quotes, euro and an undefined byte")
        << QByteArray("' \x93\x80 5\x94 \x81") << QStringLiteral("' “€ 5” \u0081")
        << QStringLiteral("windows-1252");
    // The mark is taken off the text and remembered in the encoding instead, so the stored script
    // starts with its first real character.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF' K\xC3\xB6ln") << QStringLiteral("' Köln")
        << QStringLiteral("utf-8-bom");
    // Plain UTF-8 is the normal case and stores no encoding at all, hence the empty value.
    QTest::newRow("UTF-8") << QByteArray("' K\xC3\xB6ln") << QStringLiteral("' Köln") << QString();
}

// Read as "as many characters as bytes" in the 8-bit code page when the
// file is not UTF-8: stored as the characters the bytes stand for, none
// replaced, with the encoding kept beside the script and a line in the
// event log.
void tst_Installer::eightBitSourcesKeepEveryByte()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, encoding);
    // Plain ASCII reads the same in both encodings, so it has no say in which one is chosen; only
    // the body decides.
    const QByteArray tail = "\r\n<SCRIPT RunAt=Server Language=VBScript>\r\n</SCRIPT>\r\n";
    const QString path = writeSource(body + tail, QStringLiteral("greeting.vbs"));
    QCOMPARE(install({false, true, false, false, false, "Greeting"}, m_sales, path), qint16(0));
    const Message m = m_session->GetMessage(onlyNewBinding(*m_events, *m_session, m_sales).EntryID());
    const QString stored = m.fields().Item(PR_EVENT_SCRIPT).Value().toString();
    QCOMPARE(stored, text + QString::fromLatin1(tail));
    // The replacement character is what a decoder puts in place of bytes it cannot read, so
    // finding one would mean lost content.
    QVERIFY(!stored.contains(QChar::ReplacementCharacter));
    const Field kept = m.fields().Item(PR_SCRIPT_ENCODING);
    // A message without the encoding field counts as an empty encoding, which is what the plain
    // UTF-8 row expects.
    QCOMPARE(kept.exists() ? kept.Value().toString() : QString(), encoding);
    const QList<EventLogEntry> log = readEventLog();
    const bool eightBit = encoding == QLatin1String("windows-1252");
    // The note about reading the file as Windows-1252 comes first and the success entry after it,
    // so an 8-bit file gives two entries and the others one.
    QCOMPARE(log.size(), eightBit ? 2 : 1);
    if (eightBit)
        QCOMPARE(log[0].text, kReadAsWindows1252Text.arg(path));
    QCOMPARE(log.last().text, generalDateText(kWhen) + " Greeting installed in \\Public Folders\\Sales");
}

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(tst_Installer)
#include "tst_installer.moc"
