// SPDX-License-Identifier: Apache-2.0
// The agents as files: an export writes each script as the store's bytes
// and reads back to the same agents; every name agents.json gives a script
// file stays inside its directory (no absolute name, no "..", no link out,
// no NUL, no FIFO that would hang the read); what agents.json holds is
// checked before anything is used, each refusal naming the entry.
#include "fleet/agentfiles.h"
#include "fleet/settingswords.h"
#include "platform/store/db/storedb.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quillon;

namespace {

// Makes the missing folders on the way, so callers can name nested files at once. A QVERIFY2 in a
// helper marks the test as failed but returns from the helper alone; the test that called it runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // The marker keeps a file that is missing or can't be opened apart from one that is empty, so
    // a comparison with empty bytes fails for the former.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// An entry that is read without complaint as long as its script file is there. Each table row then
// spoils one thing, so that a refusal can be put down to that one thing. The name "A" comes back
// in the refusals.
QJsonObject entry(const QString &scriptFile)
{
    return QJsonObject{{"store", "Public Folders"}, {"folder", "\\Sales"}, {"name", "A"},
                       {"events", QJsonArray{"new"}}, {"active", true}, {"script", scriptFile}};
}

// Also creates `dir` when it is missing, through writeFile. The format and version are the
// reader's own constants, so the head of the list is not what gets refused.
void writeList(const QString &dir, const QJsonArray &agents)
{
    const QJsonObject top{{"format", kAgentFilesFormat}, {"version", kAgentFilesVersion}, {"agents", agents}};
    writeFile(dir + "/agents.json", QJsonDocument(top).toJson());
}

// The message readAgentFiles refuses `dir` with; empty when it reads it.
QString refusal(const QString &dir)
{
    // A MapiError is the one kind of failure that counts as a refusal; any other exception leaves
    // the helper and fails the test.
    try {
        readAgentFiles(dir);
    } catch (const MapiError &e) {
        return e.description();
    }
    return QString();
}

// A session on the fixture's store with the events configuration attached, as exportAgentFiles
// needs both. `events` is declared after `session`, so it is destroyed first, while the session it
// is attached to still exists.
struct Logon
{
    Session session;
    std::unique_ptr<EventsConfig> events;
    explicit Logon(StoreFixture &store)
    {
        // The order matters: the store is installed before the session logs on, and the session is
        // logged on before it is attached. The tests put their folders and agents into the fixture
        // before they build a Logon.
        store.install();
        session.Logon();
        events = EventsConfig::create();
        events->AttachSession(session);
    }
};

} // namespace

// The tests fall into two groups. Those on names and contents write agents.json by hand and look
// at what readAgentFiles says; the export tests fill a store, export it and look at the files.
// Nothing is shared between them, as each builds its own directory and store.
class tst_AgentFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptNamesLeavingTheDirectoryAreRefused_data();
    void scriptNamesLeavingTheDirectoryAreRefused();
    void whatAgentsJsonHoldsIsChecked_data();
    void whatAgentsJsonHoldsIsChecked();
    void settingsInWords_data();
    void settingsInWords();
    void exportWritesTheStoredBytesAndReadsThemBack();
    void exportLeavesOutFoldersItMayNotManage();
    void exportIntoAnEarlierExport();
    void exportNeverWritesThroughALink();
};

void tst_AgentFiles::scriptNamesLeavingTheDirectoryAreRefused_data()
{
    // A row with an empty reason must be read; any other must be refused with a message that
    // contains the reason.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // empty: read
    QTest::newRow("plain") << "Public Folders/Sales/A.vbs" << "";
    // A link is not refused as such. What counts is where it leads, and this one ends at
    // Sales/A.vbs inside the directory.
    QTest::newRow("a link to a file inside") << "inside-link.vbs" << "";
    QTest::newRow("absolute") << "/etc/hostname" << "is an absolute name";
    QTest::newRow("up and out") << "../outside.vbs" << "leaves the directory with \"..\"";
    // One step down and two up end one level above the directory, so the parts have to be looked
    // at together, not just the first one.
    QTest::newRow("down, then up and out") << "Public Folders/../../outside.vbs" << "leaves the directory";
    // On Linux a backslash is an ordinary character in a file name, but elsewhere it separates
    // folders, so the name is refused whatever it would lead to here.
    QTest::newRow("backslashes") << "Public Folders\\..\\..\\outside.vbs" << "holds a backslash";
    // The NUL is put in as a QChar because it would end a plain literal. Passed on as a C string,
    // the name would likewise stop there and mean "A.vbs".
    QTest::newRow("a NUL") << QStringLiteral("A.vbs") + QChar(0) + QStringLiteral("x") << "holds a NUL";
    QTest::newRow("an empty part") << "Public Folders//A.vbs" << "has an empty or \".\" part";
    QTest::newRow("a link to a file outside") << "link.vbs" << "leads out of";
    // Here the last part is a plain file and the folder before it is the link. "linked" leads to
    // the parent directory, so the name reaches outside.vbs without any "..".
    QTest::newRow("through a linked folder") << "linked/outside.vbs" << "leads out of";
    QTest::newRow("a FIFO") << "fifo.vbs" << "is no plain file";
    QTest::newRow("a folder") << "Public Folders" << "is no plain file";
    QTest::newRow("missing") << "none.vbs" << "is not there";
}

// Whatever agents.json names, nothing outside its directory is read, and
// a FIFO is refused instead of hanging the read.
void tst_AgentFiles::scriptNamesLeavingTheDirectoryAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir top;
    const QString dir = top.filePath("agents");
    // The file lies right beside "agents", so the rows with ".." and with links name something
    // that exists. They can't be refused merely because the file is missing.
    const QString outside = top.filePath("outside.vbs");
    writeFile(outside, "secret");
    writeFile(dir + "/Public Folders/Sales/A.vbs", "Sub A\r\nEnd Sub");
    QVERIFY(QFile::link(dir + "/Public Folders/Sales/A.vbs", dir + "/inside-link.vbs"));
    QVERIFY(QFile::link(outside, dir + "/link.vbs"));
    QVERIFY(QFile::link(top.path(), dir + "/linked"));
    // Opening a FIFO to read waits until something opens it to write, which nothing does here. A
    // reader that opened it before looking at its kind would hang the test.
    QCOMPARE(::mkfifo(QFile::encodeName(dir + "/fifo.vbs").constData(), 0600), 0);
    writeList(dir, {entry(name)});

    const QString refused = refusal(dir);
    if (reason.isEmpty()) {
        QCOMPARE(refused, QString());
        // The carriage returns must come through: the text is not to have its line ends changed on
        // the way in.
        QCOMPARE(readAgentFiles(dir).front().script, QStringLiteral("Sub A\r\nEnd Sub"));
        return;
    }
    // The message counts agents from 1 and gives the name too, so the entry can be found in a long
    // list.
    QVERIFY2(refused.startsWith(QStringLiteral("agents.json, agent 1 (\"A\"): ")), qPrintable(refused));
    QVERIFY2(refused.contains(reason), qPrintable(refused));
    // The refusal may name the file but must not quote anything from it, or the contents of a file
    // outside would get into the message.
    QVERIFY2(!refused.contains(QStringLiteral("secret")), qPrintable(refused));
}

void tst_AgentFiles::whatAgentsJsonHoldsIsChecked_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value"); // undefined: the key is removed
    QTest::addColumn<QString>("reason");
    // JSON has no undefined value, so it can serve as the sign to take the key out; null would
    // still be a value to check.
    const QJsonValue gone(QJsonValue::Undefined);
    QTest::newRow("an unknown key") << "evnts" << QJsonValue("new") << "\"evnts\" is not a setting";
    QTest::newRow("no events") << "events" << gone << "\"events\" is missing";
    // One known name beside an unknown one: the list is refused as a whole and "posted" is not
    // just passed over.
    QTest::newRow("an event of no name") << "events" << QJsonValue(QJsonArray{"new", "posted"})
                                         << "\"events\" wants a list of scheduled, new, update, delete";
    // Events may also be given as a number, but one that fits 16 bits with a sign, -32768 to
    // 32767. Cut down to that size, 70000 would turn into 4464 and pass for another mask.
    QTest::newRow("events out of range") << "events" << QJsonValue(70000) << "whole number from -32768";
    QTest::newRow("active as a text") << "active" << QJsonValue("yes") << "\"active\" wants true or false";
    QTest::newRow("an empty name") << "name" << QJsonValue("") << "\"name\" is empty";
    QTest::newRow("a folder without its backslash") << "folder" << QJsonValue("Sales")
                                                    << "\"folder\" wants a path";
    QTest::newRow("a handler that is no class ID") << "handler" << QJsonValue("routing")
                                                   << "\"handler\" is no class ID";
    QTest::newRow("a schedule of no kind") << "schedule" << QJsonValue(QJsonObject{{"type", "monthly"}})
                                           << "\"type\" wants one of none, hourly, daily, weekly";
    // A date and time without a zone would be a different instant on each machine that reads it,
    // so it is refused.
    QTest::newRow("a time without its zone")
        << "schedule" << QJsonValue(QJsonObject{{"type", "daily"}, {"at", "2027-01-02T09:00:00"}})
        << "\"at\" wants a time of day";
    QTest::newRow("a day of no name") << "schedule" << QJsonValue(QJsonObject{{"type", "weekly"}, {"days", QJsonArray{"Mon", "Mo"}}})
                                      << "\"days\" wants a list of Mon, Tue";
    // The text has the 64 digits of a SHA-256, so it gets as far as the comparison with the
    // script's own hash and is refused there.
    QTest::newRow("another SHA-256") << "sha256" << QJsonValue(QString(64, QLatin1Char('0')))
                                     << "does not have the SHA-256 given for it";
    QTest::newRow("a script that is not UTF-8") << "script" << QJsonValue("latin1.vbs")
                                                << "is not UTF-8 text";
    // No reason is given, so this row must be read. The hash set for every row is that of the text
    // without the mark.
    QTest::newRow("a script with a byte-order mark, unchanged since")
        << "script" << QJsonValue("bom.vbs") << "";
}

void tst_AgentFiles::whatAgentsJsonHoldsIsChecked()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    writeFile(dir.filePath("A.vbs"), "Sub A\nEnd Sub\n");
    // The byte C4 opens a two-byte sequence in UTF-8 and needs a continuation byte after it, which
    // "r" is not, so the file can't be decoded.
    writeFile(dir.filePath("latin1.vbs"), "Sub \xC4rger\nEnd Sub\n");
    // An editor's byte-order mark is no part of the script: its hash is
    // the text's.
    writeFile(dir.filePath("bom.vbs"), "\xEF\xBB\xBFSub A\nEnd Sub\n");
    QJsonObject agent = entry("A.vbs");
    // The hash stays in place for every row that does not change it. It does not fit latin1.vbs
    // either, yet that row wants the message about UTF-8, so the text must be decoded before the
    // hash is compared.
    agent.insert("sha256", scriptTextHash("Sub A\nEnd Sub\n"));
    // insert() replaces a key the entry already has and adds one it lacks, such as "evnts" or
    // "schedule".
    if (value.isUndefined())
        agent.remove(key);
    else
        agent.insert(key, value);
    writeList(dir.path(), {agent});
    const QString refused = refusal(dir.path());
    if (reason.isEmpty()) {
        QCOMPARE(refused, QString());
        QCOMPARE(readAgentFiles(dir.path()).front().script, QStringLiteral("Sub A\nEnd Sub\n"));
        return;
    }
    // The name is left out of this prefix, since one of the rows makes it empty.
    QVERIFY2(refused.startsWith(QStringLiteral("agents.json, agent 1")), qPrintable(refused));
    QVERIFY2(refused.contains(reason), qPrintable(refused));
}

void tst_AgentFiles::settingsInWords_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("word");
    // A part that is zero is left off the end: 06:00 has no seconds, and the next two rows add
    // seconds and then milliseconds because they are not zero.
    QTest::newRow("a time of day") << QDateTime(kScheduleDayZero, QTime(6, 0)) << "06:00";
    QTest::newRow("with seconds") << QDateTime(kScheduleDayZero, QTime(23, 59, 30)) << "23:59:30";
    QTest::newRow("with milliseconds") << QDateTime(kScheduleDayZero, QTime(0, 0, 1, 250)) << "00:00:01.250";
    // An instant is written in full, with its milliseconds even when they are zero and with the Z
    // that gives its zone.
    QTest::newRow("another day, in UTC") << QDateTime(QDate(2027, 1, 2), QTime(9, 0), Qt::UTC)
                                         << "2027-01-02T09:00:00.000Z";
    QTest::newRow("no time") << QDateTime() << "";
}

// Times go into words and back to the same instant; the day zero's times
// read as times of day, any other as an instant with its zone.
void tst_AgentFiles::settingsInWords()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, word);
    QCOMPARE(words::timeWord(time), word);
    // A time that is not set becomes an empty word, and the way back is not tried for it.
    if (word.isEmpty())
        return;
    const std::optional<QDateTime> back = words::timeFromWord(word);
    QVERIFY(back.has_value());
    QCOMPARE(back->toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
}

// Every kind of agent goes out and comes back as it was: its script as the
// store's very bytes (mixed line ends, a byte-order mark, 8-bit text, an
// empty script), its schedule's times, its handler, a mask of no event.
// Names that are no file names become safe ones, and two that one file
// system would take for one get their own files.
void tst_AgentFiles::exportWritesTheStoredBytesAndReadsThemBack()
{
    StoreFixture store;
    const auto pub = store.store("Public Folders");
    const QString sales = store.folder(pub.rootId, "Sales");
    const QString odd = store.folder(sales, "../Tab\tand: more");
    // The definition is kept beside its folder's id so that what is read back can be compared with
    // what went into the store.
    struct Made
    {
        QString folder;
        StoreBuilder::BindingDef def;
    };
    std::vector<Made> made;
    // add returns a pointer into the vector, and a push_back that had to move the elements would
    // leave `daily` and `hourly` dangling. Eight places are enough for the six agents; reserve
    // more before adding beyond that.
    made.reserve(8);
    const auto add = [&](const QString &folder, const QString &name, const QString &text, qint16 mask) {
        StoreBuilder::BindingDef def;
        def.name = name;
        def.script = text;
        def.eventMask = mask;
        made.push_back({folder, def});
        return &made.back().def;
    };
    add(sales, "Auto Reply", "<SCRIPT RunAt=Server>\r\nSub A\nEnd Sub\rEnd\r\n", 2);
    // The name differs from the one before by its capitals alone, so the two would share a file
    // where the file system ignores case. The text begins with a byte-order mark that belongs to
    // the script.
    add(sales, "auto reply", QStringLiteral("\uFEFFBOM first\n"), 4);
    add(sales, QStringLiteral("Überweisung: ñ/ü"), QStringLiteral("' Grüße, 日本\n"), 8);
    StoreBuilder::BindingDef *daily = add(sales, "Daily", QString(), 1);
    daily->scheduleType = 2;
    daily->days = 1 | 64;
    daily->at = QDateTime(kScheduleDayZero, QTime(7, 30));
    // As a file name ".." would be the parent folder, and the name of the folder `odd` holds a
    // slash, a tab and a colon besides. The mask 0 is the one for no event.
    StoreBuilder::BindingDef *hourly = add(odd, "..", "x", 0);
    hourly->active = false;
    hourly->scheduleType = 1;
    hourly->interval = 60;
    hourly->startTime = QDateTime(QDate(2027, 1, 2), QTime(8, 0), Qt::UTC);
    // The five milliseconds are there to show that the file's words lose nothing: they appear as
    // 18:00:00.005Z.
    hourly->endTime = QDateTime(QDate(2027, 1, 2), QTime(18, 0, 0, 5), Qt::UTC);
    add(odd, "Line\nBreak", "y", 15)->handlerClassId = kRoutingHandlerClassId;
    // The agents are stored once all the definitions are complete, since the schedule fields are
    // set after add has returned.
    for (const Made &m : made)
        store.agent(m.folder, m.def);
    Logon logon(store);

    QTemporaryDir top;
    // "out" does not exist yet, so the export has to create it and needs no leave to write there.
    const QString dir = top.filePath("out");
    const ExportResult result = exportAgentFiles(logon.session, *logon.events, dir, false);
    QCOMPARE(result.agents, int(made.size()));
    QVERIFY(result.leftOut.isEmpty());

    const std::vector<DesiredAgent> back = readAgentFiles(dir);
    QCOMPARE(back.size(), made.size());
    QStringList files;
    for (const Made &m : made) {
        // The agents are looked up by their exact name, as the order they are read in is not part
        // of the check. The names must therefore differ, if only in case.
        const auto it = std::find_if(back.begin(), back.end(), [&](const DesiredAgent &d) {
            return d.settings.name == m.def.name;
        });
        QVERIFY2(it != back.end(), qPrintable(m.def.name));
        // What the store holds: a server drops a byte-order mark that
        // begins a text, a file keeps it.
        const QString stored = m.def.script.startsWith(QChar(0xFEFF)) && testOnServer()
            ? m.def.script.mid(1)
            : m.def.script;
        QCOMPARE(it->script, stored);
        // A script that begins with a byte-order mark gets a second one before it in the file. The
        // reader takes one off as the file's own, so with a single mark the script would come back
        // without the one that belongs to it.
        QCOMPARE(readFile(dir + QLatin1Char('/') + it->scriptFile),
                 (stored.startsWith(QChar(0xFEFF)) ? QByteArray("\xEF\xBB\xBF") : QByteArray())
                     + stored.toUtf8());
        QCOMPARE(it->settings.eventMask, m.def.eventMask);
        QCOMPARE(it->settings.active, m.def.active);
        QCOMPARE(it->settings.handlerClassId, m.def.handlerClassId);
        QCOMPARE(it->settings.schedule.type, m.def.scheduleType);
        QCOMPARE(it->settings.schedule.interval, m.def.interval);
        QCOMPARE(it->settings.schedule.days, m.def.days);
        QCOMPARE(it->settings.schedule.at, m.def.at);
        QCOMPARE(it->settings.schedule.start, m.def.startTime);
        QCOMPARE(it->settings.schedule.end, m.def.endTime);
        // The folder path keeps the store's names unchanged, slash and tab included; names are
        // altered only for the files.
        QCOMPARE(it->folderPath, m.folder == sales ? QStringLiteral("\\Sales")
                                                   : QStringLiteral("\\Sales\\../Tab\tand: more"));
        files << it->scriptFile;
    }
    // The sort goes by character code, so the capital T of "Tab" comes before the small a of
    // "auto", and "Ü" comes after both. The expected list below has to follow that order.
    files.sort();
    // In "../Tab\tand: more" the leading dots and slash go, and the tab and the colon each become
    // a blank; with the blank after the colon that makes two before "more". ".." becomes "_", and
    // the second of the two look-alike names gets " (2)".
    QCOMPARE(files, QStringList({"Public Folders/Sales/Auto Reply.vbs",
                                 "Public Folders/Sales/Daily.vbs",
                                 "Public Folders/Sales/Tab and  more/Line Break.vbs",
                                 "Public Folders/Sales/Tab and  more/_.vbs",
                                 "Public Folders/Sales/auto reply (2).vbs",
                                 QStringLiteral("Public Folders/Sales/Überweisung  ñ ü.vbs")}));
    // The list names every time as the files need it: the day zero's as a
    // time of day, any other as an instant.
    const QString list = QString::fromUtf8(readFile(dir + "/agents.json"));
    QVERIFY2(list.contains("\"at\": \"07:30\""), qPrintable(list));
    QVERIFY2(list.contains("\"end\": \"2027-01-02T18:00:00.005Z\""), qPrintable(list));
}

void tst_AgentFiles::exportLeavesOutFoldersItMayNotManage()
{
    StoreFixture store;
    const auto pub = store.store("Public Folders");
    const QString sales = store.folder(pub.rootId, "Sales");
    // Board gives the right to read and no more, so its agent can be seen but not managed.
    const QString board = store.folder(pub.rootId, "Board", kRightRead);
    store.agent(sales, {.name = "Mine", .script = "a"});
    store.agent(board, {.name = "Theirs", .script = "b"});
    Logon logon(store);
    QTemporaryDir dir;
    const ExportResult result = exportAgentFiles(logon.session, *logon.events, dir.path(), true);
    QCOMPARE(result.agents, 1);
    // The agent is reported with its store, folder and name, so that a user can tell what the
    // export lacks.
    QCOMPARE(result.leftOut, QStringList{"\\Public Folders\\Board \"Theirs\""});
    QCOMPARE(readAgentFiles(dir.path()).size(), size_t(1));
    // Not even the folder is made for an agent that is left out.
    QVERIFY(!QFileInfo::exists(dir.filePath("Public Folders/Board")));
}

// Without leave a directory that holds anything is left alone; with it the
// export replaces its earlier one there, and the script files of agents
// gone since go too, with the folders they leave empty. Other files stay.
void tst_AgentFiles::exportIntoAnEarlierExport()
{
    StoreFixture store;
    const auto pub = store.store("Public Folders");
    const QString sales = store.folder(pub.rootId, "Sales");
    const QString west = store.folder(sales, "West");
    store.agent(sales, {.name = "Stays", .script = "a"});
    const QString goes = store.agent(west, {.name = "Goes", .script = "b"});
    Logon logon(store);
    QTemporaryDir dir;
    // The README belongs to no export. It makes the directory a non-empty one for the first call
    // and must outlast all the later ones.
    writeFile(dir.filePath("README"), "notes");
    try {
        exportAgentFiles(logon.session, *logon.events, dir.path(), false);
        // QFAIL returns from the test, so the catch below is reached just by the refusal itself.
        QFAIL("a directory with a file in it was written into");
    } catch (const MapiError &e) {
        QVERIFY2(e.description().contains("add --force"), qPrintable(e.description()));
    }
    // The refusal has to come before anything is written: not even an agents.json or an empty
    // folder may be left beside the README.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"README"});

    QCOMPARE(exportAgentFiles(logon.session, *logon.events, dir.path(), true).agents, 2);
    QVERIFY(QFileInfo::exists(dir.filePath("Public Folders/Sales/West/Goes.vbs")));
    // The agent is deleted in the store alone, and its file Goes.vbs stays on disk until the next
    // export takes it away.
    logon.session.GetMessage(goes).Delete();
    const ExportResult again = exportAgentFiles(logon.session, *logon.events, dir.path(), true);
    QCOMPARE(again.agents, 1);
    QCOMPARE(again.staleRemoved, 1);
    // West held nothing but Goes.vbs and goes with it, while Sales stays because Stays.vbs is
    // still in there.
    QVERIFY(!QFileInfo::exists(dir.filePath("Public Folders/Sales/West")));
    QVERIFY(QFileInfo::exists(dir.filePath("Public Folders/Sales/Stays.vbs")));
    QCOMPARE(readFile(dir.filePath("README")), QByteArray("notes"));
}

// A link planted where a script file goes would have the export write
// outside its directory: it refuses, and the file the link names stays.
void tst_AgentFiles::exportNeverWritesThroughALink()
{
    StoreFixture store;
    const auto pub = store.store("Public Folders");
    store.agent(store.folder(pub.rootId, "Sales"), {.name = "A", .script = "new"});
    Logon logon(store);
    QTemporaryDir top;
    const QString dir = top.filePath("out");
    const QString victim = top.filePath("victim.txt");
    writeFile(victim, "keep me");
    // Two places for the link: the script file itself, and a folder above it. A check of the last
    // part of the path alone would miss the second.
    for (const QString &planted : {dir + "/Public Folders/Sales/A.vbs", dir + "/Public Folders"}) {
        // Clears what the round before left. The links in there are removed, not followed, so the
        // file they name is still there to be checked.
        QDir(dir).removeRecursively();
        QDir().mkpath(QFileInfo(planted).path());
        // The file's link names victim.txt, which a write would overwrite. The folder's link names
        // the parent directory, where a write would create "Sales".
        QVERIFY(QFile::link(planted.endsWith(".vbs") ? victim : top.path(), planted));
        try {
            exportAgentFiles(logon.session, *logon.events, dir, true);
            QFAIL(qPrintable("wrote through the link at " + planted));
        } catch (const MapiError &e) {
            QVERIFY2(e.description().contains("link"), qPrintable(e.description()));
        }
        QCOMPARE(readFile(victim), QByteArray("keep me"));
        // This is the check for the folder link: an export that followed it would have made its
        // folders here, outside "out".
        QVERIFY(!QFileInfo::exists(top.filePath("Sales")));
    }
}

// These tests use no widgets, so a core application is enough and no display is needed.
QTEST_GUILESS_MAIN(tst_AgentFiles)
#include "tst_agentfiles.moc"
