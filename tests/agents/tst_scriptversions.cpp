// SPDX-License-Identifier: Apache-2.0
// Kept script versions on real store files: every kind of script write
// keeps the text it replaces with its user, time, size and hash; the limit
// drops the oldest; removing the agent takes its versions along; the
// store's check names a version whose agent is gone.
#include "agents/installer.h"
#include "agents/scriptversions.h"
#include "platform/faults.h"
#include "platform/os/eventlog.h"
#include "platform/profiles.h"
#include "platform/store/db/storedb.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

// The two scripts differ only in the body, so a kept text tells which write replaced it.
const QString kFirst = StoreFixture::script(QStringLiteral("Sub First\nEnd Sub"));
const QString kSecond = StoreFixture::script(QStringLiteral("Sub Second\nEnd Sub"));
const QDateTime kTen(QDate(2026, 12, 18), QTime(10, 0));

// Computes the expected hash apart from the store's own code: SHA-256 over the UTF-8 bytes, as
// lower-case hex.
QString sha256(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Keeps the order of readScriptVersions, newest first, so one list comparison checks content,
// number and order together.
QStringList texts(const std::vector<ScriptVersion> &versions)
{
    QStringList out;
    for (const ScriptVersion &v : versions)
        out << v.text;
    return out;
}

} // namespace

// init() and cleanup() run around every test and every data row, so each starts on a new store
// with two agents and no kept versions.
class tst_ScriptVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachWriteKeepsTheReplacedScript_data();
    void eachWriteKeepsTheReplacedScript();
    void anUnchangedScriptKeepsNoVersion();
    void aFailedWriteKeepsNoVersion();
    void theLimitDropsTheOldest_data();
    void theLimitDropsTheOldest();
    void theSizeCapDropsTheOldest_data();
    void theSizeCapDropsTheOldest();
    void aTextOverTheCapIsNotKept();
    void deletingTheAgentTakesItsVersionsAlong();
    void checkNamesAnOrphanedVersion();

private:
    void write(const QString &agentId, const QString &text);
    std::vector<ScriptVersion> versions(const QString &agentId) const
    {
        return readScriptVersions(*m_session, agentId, m_storeId);
    }

    // The order of these three matters: members are destroyed in reverse, so the events go before
    // the session they are attached to, and the session before the fixture that holds its store.
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<EventsConfig> m_events;
    QString m_storeId, m_sales, m_agent, m_other;
};

void tst_ScriptVersions::init()
{
    // Profiles and faults are static and can outlive a test, so whatever an earlier one left is
    // removed before the new store is set up.
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
    Faults::clearAll();
    m_fixture = std::make_unique<StoreFixture>();
    m_fixture->builder().setClock(kTen);
    const auto pub = m_fixture->store("Public Folders");
    m_storeId = pub.id;
    m_sales = m_fixture->folder(pub.rootId, "Sales");
    // Both agents start with the same script. Tests write to the first, and the second shows
    // whether a write leaks versions to a neighbour.
    m_agent = m_fixture->agent(m_sales, {.name = "Auto Reply", .script = kFirst});
    m_other = m_fixture->agent(m_sales, {.name = "Archive", .script = kFirst});
    // Keep this order: folders and agents are built first, then installed, then the session logs
    // on, and only a logged-on session is attached to the events.
    m_fixture->install();
    m_session = std::make_unique<Session>();
    m_session->Logon();
    m_events = EventsConfig::create();
    m_events->AttachSession(*m_session);
}

// Qt Test calls this after a failed test too, so a fault still set when a test stops early does
// not reach the next one. Release runs opposite to init().
void tst_ScriptVersions::cleanup()
{
    Faults::clearAll();
    m_events.reset();
    m_session.reset();
    m_fixture.reset();
}

// Sets the script and saves it with Update(), the step that keeps the old text. A MapiError from
// it passes through to the caller.
void tst_ScriptVersions::write(const QString &agentId, const QString &text)
{
    Message message = m_session->GetMessage(agentId, m_storeId);
    message.fields().Item(PR_EVENT_SCRIPT).SetValue(text);
    message.Update();
}

void tst_ScriptVersions::eachWriteKeepsTheReplacedScript_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("message update") << "update" << kFirst;
    QTest::newRow("binding's custom changes") << "custom" << kFirst;
    // Installing creates the agent first and writes its script afterwards, so the text replaced is
    // the empty one.
    QTest::newRow("installation: the new agent's empty script") << "install" << QString("");
    QTest::newRow("script removed") << "remove" << kFirst;
}

void tst_ScriptVersions::eachWriteKeepsTheReplacedScript()
{
    QFETCH(QString, kind);
    QFETCH(QString, replaced);

    QString agentId = m_agent;
    // The second of slack lets a stored time that is cut to a coarser precision than the clock's
    // still count as later. Versions carry the real time, not the builder's fixed clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    if (kind == "update") {
        write(m_agent, kSecond);
    } else if (kind == "remove") {
        Message message = m_session->GetMessage(m_agent, m_storeId);
        // A null value removes the script. The text it had must be kept just as when another text
        // replaces it.
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(QVariant());
        message.Update();
    } else if (kind == "custom") {
        BoundFolder bound = m_events->OpenBoundFolder(m_session->GetFolder(m_sales, m_storeId), true);
        Bindings bindings = bound.bindings();
        Binding binding;
        // Bindings count from 1. The binding is found by the agent's entry ID, since its position
        // in the folder is not fixed by this test; the check below stops the test if none matched.
        for (int i = 1; i <= bindings.Count(); ++i)
            if (bindings.Item(qint16(i)).EntryID() == m_agent)
                binding = bindings.Item(qint16(i));
        QVERIFY(!binding.isNull());
        Message message = m_session->GetMessage(m_agent, m_storeId);
        // PrepareSave() comes before the field is changed and SaveCustomChanges() after it. There
        // is no Update() here: the binding's save has to write the message, and keep the version,
        // by itself.
        binding.PrepareSave();
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(kSecond);
        binding.SaveCustomChanges(message);
    } else {
        QFile::remove(eventLogFile());
        QTemporaryDir dir;
        const QString path = dir.filePath("agent.vbs");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kSecond.toUtf8());
        // Closed before the installer reads it, as buffered bytes might otherwise not be in the
        // file yet.
        file.close();
        ScheduleSpec schedule = defaultSchedule();
        AgentInstaller installer(*m_session, *m_events, schedule);
        InstallChoice choice;
        choice.onNew = true;
        choice.agentNameText = "Installed";
        QCOMPARE(installer.InstallScript(path, "Installed", m_sales, m_storeId, "\\Sales", choice),
                 qint16(0));
        const Bindings bindings =
            m_events->OpenBoundFolder(m_session->GetFolder(m_sales, m_storeId), true).bindings();
        // The installed agent has a new entry ID, so the checks below must look at it and not at
        // m_agent. It is taken as the last binding of the folder.
        agentId = bindings.Item(qint16(bindings.Count())).EntryID();
    }

    const std::vector<ScriptVersion> kept = versions(agentId);
    QCOMPARE(kept.size(), size_t(1));
    const ScriptVersion &v = kept.back();
    QCOMPARE(v.text, replaced);
    QCOMPARE(v.number, 1);
    QCOMPARE(v.user, m_fixture->userName());
    QVERIFY2(v.when >= before && v.when <= QDateTime::currentDateTime(),
             qPrintable(v.when.toString(Qt::ISODateWithMs)));
    // The size counts UTF-8 bytes, not the UTF-16 units of QString::size(), and so covers the same
    // bytes as the hash.
    QCOMPARE(v.size, int(replaced.toUtf8().size()));
    QCOMPARE(v.hash, sha256(replaced));
    // Nothing is kept for the agent that was not written.
    QCOMPARE(versions(m_other).size(), size_t(0));
}

// Writing the text already there replaces nothing. The second write of kSecond must not add a
// version either, which leaves only kFirst from the one real change.
void tst_ScriptVersions::anUnchangedScriptKeepsNoVersion()
{
    write(m_agent, kFirst);
    QCOMPARE(versions(m_agent).size(), size_t(0));
    write(m_agent, kSecond);
    write(m_agent, kSecond);
    QCOMPARE(texts(versions(m_agent)), QStringList{kFirst});
}

void tst_ScriptVersions::aFailedWriteKeepsNoVersion()
{
    // The fault stays set until cleared and makes Update() throw. The version and the new script
    // must fail together: neither may be left in the store, so the old text is read back as well.
    Faults::set(QStringLiteral("Message.Update"), MapiError(err::DiskError, "Store", "disk full"));
    QVERIFY_THROWS_EXCEPTION(MapiError, write(m_agent, kSecond));
    Faults::clearAll();
    QCOMPARE(versions(m_agent).size(), size_t(0));
    QCOMPARE(m_session->GetMessage(m_agent, m_storeId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kFirst);
}

void tst_ScriptVersions::theLimitDropsTheOldest_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("kept"); // newest first, after texts 1 to 5 replaced kFirst
    // Five writes replace kFirst, "1", "2", "3" and "4"; "5" is the current script and so not a
    // version. A limit of -1 means the test leaves the session's default alone.
    QTest::newRow("default keeps all five") << -1 << QStringList{"4", "3", "2", "1", kFirst};
    QTest::newRow("three keep the newest three") << 3 << QStringList{"4", "3", "2"};
    QTest::newRow("one") << 1 << QStringList{"4"};
    QTest::newRow("none") << 0 << QStringList{};
}

void tst_ScriptVersions::theLimitDropsTheOldest()
{
    QFETCH(int, limit);
    QFETCH(QStringList, kept);
    if (limit >= 0)
        m_session->setScriptVersionLimit(limit);
    for (int i = 1; i <= 5; ++i)
        write(m_agent, QString::number(i));
    const std::vector<ScriptVersion> found = versions(m_agent);
    QCOMPARE(texts(found), kept);
    // Numbers go on counting when old versions are dropped: with a limit of 1 the only one left is
    // still number 5. With a limit of 0 there is no version to look at.
    if (!found.empty())
        QCOMPARE(found.front().number, 5);
    // A lower limit set later trims at the next write.
    m_session->setScriptVersionLimit(1);
    // Replaces "5", which becomes the one version kept. In the row with limit 0 this also shows
    // that keeping resumes once the limit is raised.
    write(m_agent, QStringLiteral("6"));
    QCOMPARE(texts(versions(m_agent)), QStringList{"5"});
}

void tst_ScriptVersions::theSizeCapDropsTheOldest_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("kept"); // newest first
    // Texts of 40 bytes replace one another: "1" stands for forty "1"s.
    QTest::newRow("100 bytes hold the newest two") << qint64(100) << 50 << QStringList{"4", "3"};
    // The cap is inclusive: a text of 40 bytes fits into 40, and with 39 in the next row nothing
    // does. In the row above, two texts take 80 of 100 bytes and a third would need 120.
    QTest::newRow("exactly one fits") << qint64(40) << 50 << QStringList{"4"};
    QTest::newRow("none fits") << qint64(39) << 50 << QStringList{};
    QTest::newRow("the count, when it is lower") << qint64(1000) << 2 << QStringList{"4", "3"};
    // 120 bytes hold three texts of 40, fewer than the count of 5. In the row above the count of 2
    // decides, as 1000 bytes would hold 25.
    QTest::newRow("the size, when it is lower") << qint64(120) << 5 << QStringList{"4", "3", "2"};
}

// The versions of a large script are capped by what they hold together as
// well as by their number; the oldest go first.
void tst_ScriptVersions::theSizeCapDropsTheOldest()
{
    QFETCH(qint64, bytes);
    QFETCH(int, count);
    QFETCH(QStringList, kept);
    m_session->setScriptVersionLimit(count);
    m_session->setScriptVersionBytes(bytes);
    // Repeats the digit forty times; each is one byte in UTF-8, so the sums in the rows are exact.
    const auto text = [](const QString &digit) { return QString(40, digit.front()); };
    for (int i = 1; i <= 5; ++i)
        write(m_agent, text(QString::number(i)));
    QStringList expected;
    for (const QString &digit : kept)
        expected << text(digit);
    QCOMPARE(texts(versions(m_agent)), expected);
}

// One text larger than the cap is not kept, and the smaller ones before it
// stay.
void tst_ScriptVersions::aTextOverTheCapIsNotKept()
{
    // 150 must hold the small text and kFirst together but not the 200 bytes of the big one.
    m_session->setScriptVersionBytes(150);
    const QString small(40, u's');
    const QString big(200, u'b');
    write(m_agent, small); // keeps kFirst
    write(m_agent, big);   // keeps small
    // Were the big text kept first and the list then trimmed to the cap, the older two would be
    // dropped to make room and nothing would remain.
    write(m_agent, QStringLiteral("after")); // big is too large to keep
    QCOMPARE(texts(versions(m_agent)), (QStringList{small, kFirst}));
}

void tst_ScriptVersions::deletingTheAgentTakesItsVersionsAlong()
{
    // Gives the deleted agent two versions and the other one, so the single message left
    // afterwards can only be the other's.
    write(m_agent, kSecond);
    write(m_agent, kFirst);
    write(m_other, kSecond);
    m_session->GetMessage(m_agent, m_storeId).Delete();

    // Versions are hidden messages of their own class in the agent's folder. Filtering by class
    // counts them for all agents, which also finds any that readScriptVersions would no longer
    // reach by agent ID.
    Messages hidden = m_session->GetFolder(m_sales, m_storeId).HiddenMessages();
    hidden.Filter(kScriptVersionClass);
    QCOMPARE(hidden.Count(), 1);
    QCOMPARE(texts(versions(m_other)), QStringList{kFirst});
    QCOMPARE(m_session->handle()->integrityReport(), QStringList());
}

void tst_ScriptVersions::checkNamesAnOrphanedVersion()
{
    // A version whose agent exists must not be reported, so the one problem found later can only
    // come from the orphan.
    write(m_agent, kSecond);
    QCOMPARE(m_session->handle()->integrityReport(), QStringList());

    // A version left behind by a client that removed the agent's message
    // without the store's help.
    StoreBuilder &b = m_fixture->builder();
    // The builder puts the message into the store without going through the session. "00AB" is the
    // ID of no agent, and commit() must come before the report for the check to see it.
    const QString orphan = b.addMessage(m_sales, kScriptVersionClass, "Gone Agent", true);
    b.setField(orphan, PR_VERSION_AGENT, QStringLiteral("00AB"));
    b.setField(orphan, PR_EVENT_SCRIPT, kFirst);
    m_fixture->commit();

    const QStringList problems = m_session->handle()->integrityReport();
    // One orphan gives one problem, and its text must carry the version's own ID, the ID of the
    // agent that is gone and the agent's name, enough to find the message.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(orphan) && problems.first().contains("00AB")
                 && problems.first().contains("Gone Agent"),
             qPrintable(problems.first()));
}

QTEST_GUILESS_MAIN(tst_ScriptVersions)
#include "tst_scriptversions.moc"
