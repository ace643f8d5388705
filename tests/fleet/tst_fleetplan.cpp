// SPDX-License-Identifier: Apache-2.0
// Plans over many agents and their apply: a plan lists exactly what the
// apply then changes and nothing else; a line that fails inside the apply
// (rights withdrawn, the agent changed or deleted by a second session, a
// write the store refuses) leaves nothing written and is named; the three
// ways of making a plan (the files' state, one operation on chosen agents,
// an installation) say what will change in words.
#include "fleet/agentinventory.h"
#include "fleet/fleetplan.h"
#include "fleet/planapply.h"
#include "fleet/settingswords.h"
#include "platform/faults.h"
#include "platform/store/db/storedb.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/agents/storelistings.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using namespace quillon;

namespace {

// Default store name of desired(). It also heads the folder paths in the plan's words, so a
// changed name would have to be changed in the expected texts too.
const QString kPublic = QStringLiteral("Public Folders");

QString script(const QString &body)
{
    return StoreFixture::script(body);
}

// Wraps the body with script() before it is stored. Whoever expects the same text back from the
// store must wrap it too: a wanted agent given the bare body would show up as a script change
// instead of a Keep line.
StoreBuilder::BindingDef agentDef(const QString &name, qint16 mask, const QString &body,
                                  bool active = true)
{
    StoreBuilder::BindingDef def;
    def.name = name;
    def.eventMask = mask;
    def.active = active;
    def.script = script(body);
    return def;
}

// Used only in the failure message of verifyApplied(), so that a mismatch shows both sides in the
// same form. Whether two settings are equal is decided by their operator==, not by this text.
QString describe(const AgentSettings &s)
{
    return QStringLiteral("\"%1\" active %2 events %3 handler %4 schedule %5")
        .arg(s.name)
        .arg(s.active)
        .arg(s.eventMask)
        .arg(s.handlerClassId, words::scheduleText(s.schedule));
}

// Takes the script as it is given and does not wrap it, unlike agentDef(). Callers that want to
// match a stored agent pass script(body); the bare "a\nb\n" in the first test is therefore planned
// and stored as exactly two lines.
DesiredAgent desired(const QString &path, const AgentSettings &settings, const QString &text,
                     const QString &store = kPublic)
{
    DesiredAgent d;
    d.storeName = store;
    d.folderPath = path;
    d.settings = settings;
    d.script = text;
    return d;
}

// Leaves schedule and handler at the defaults of AgentSettings. The tests count on these defaults
// matching what agentDef() leaves unset, since an agent such as Old is expected to compare as
// unchanged with only name, events and active filled in.
AgentSettings settings(const QString &name, qint16 mask, bool active = true)
{
    AgentSettings s;
    s.name = name;
    s.eventMask = mask;
    s.active = active;
    return s;
}

QStringList texts(const Plan &plan)
{
    QStringList out;
    for (const PlanLine &line : plan.lines)
        out << plantext::lineText(line);
    return out;
}

// A public store with a few folders and agents, and a session on it.
class Fleet
{
public:
    // Fills the store but does not open it, so that a test can still add its own folders and
    // agents before logon(). The event masks are bits: the expected texts read 2 as new, 6 (2 | 4)
    // as new and update, and 8 as delete.
    Fleet()
    {
        m_pub = store.store(kPublic);
        sales = store.folder(m_pub.rootId, QStringLiteral("Sales"));
        west = store.folder(sales, QStringLiteral("West"));
        east = store.folder(sales, QStringLiteral("East"));
        // The last argument leaves the user no rights on HR. Its agent can still be listed by
        // name, but a change, an addition or a removal there becomes a failing line, which is how
        // the tests get a line that fails from the start.
        hr = store.folder(m_pub.rootId, QStringLiteral("HR"), 0);
        autoReply = store.agent(sales, agentDef(QStringLiteral("Auto Reply"), 2, QStringLiteral("Sub A\r\nEnd Sub")));
        old = store.agent(east, agentDef(QStringLiteral("Old"), 8, QStringLiteral("Sub Old\nEnd Sub")));
        locked = store.agent(hr, agentDef(QStringLiteral("Locked"), 2, QStringLiteral("Sub L\nEnd Sub")));
    }

    // The store has to be installed before the session logs on, and the session logged on before
    // the events object is attached to it. planner(), inventory() and read() dereference events,
    // which is null until this has run; dump() needs only the store's path.
    void logon()
    {
        store.install();
        session.Logon();
        events = EventsConfig::create();
        events->AttachSession(session);
    }

    QString storeId() const { return m_pub.id; }
    // Makes a new planner on each call, so a plan made after an apply or after another client's
    // change does not lean on anything an earlier planner object held.
    FleetPlanner planner() { return FleetPlanner(session, *events); }
    AgentInventory inventory() { return AgentInventory::read(session, *events); }
    AgentReading read(const QString &entryId)
    {
        return AgentReader(session, *events).read(entryId, m_pub.id);
    }
    // The whole store as text. Two equal dumps around an apply are the tests' proof that nothing
    // was written, so the first one must be taken after the last change the test itself makes.
    QString dump() const { return storeDump(store.storePath()); }
    // A plan of three lines in three folders: a change of Auto Reply's
    // events in Sales, an agent added to West, the removal of Old in East.
    Plan changeAddRemove()
    {
        const std::vector<DesiredAgent> want{
            desired(QStringLiteral("\\Sales"), settings(QStringLiteral("Auto Reply"), 6),
                    script(QStringLiteral("Sub A\r\nEnd Sub"))),
            desired(QStringLiteral("\\Sales\\West"), settings(QStringLiteral("New One"), 2),
                    script(QStringLiteral("Sub N\nEnd Sub"))),
            desired(QStringLiteral("\\HR"), settings(QStringLiteral("Locked"), 2),
                    script(QStringLiteral("Sub L\nEnd Sub"))),
        };
        Plan plan = planner().planDesired(want, true);
        // HR's line cannot be compared without rights there: it is left
        // out, and the removal comes third.
        plan.lines.erase(plan.lines.begin() + 2);
        return plan;
    }

    // Keep store, session and events in this order. Members are destroyed in reverse, so the
    // events object goes before the session it is attached to, and the session before the fixture
    // that holds the store.
    StoreFixture store;
    QString sales, west, east, hr;
    QString autoReply, old, locked;
    Session session;
    std::unique_ptr<EventsConfig> events;

private:
    StoreFixture::Store m_pub;
};

// After an apply: every line that went through shows in the store as
// planned, every agent no line touched is as it was, and nothing else came.
void verifyApplied(const AgentInventory &before, const AgentInventory &after, const Plan &plan,
                   const ApplyResult &result)
{
    // Keyed by entry id, as several agents of one folder may share a name. A failed check returns
    // from this function only: the test is marked as failed, but its caller carries on with the
    // next statement.
    QHash<QString, AgentRecord> was, now;
    for (const AgentRecord &a : before.agents())
        was.insert(a.entryId, a);
    for (const AgentRecord &a : after.agents())
        now.insert(a.entryId, a);
    QSet<QString> touched;
    for (size_t i = 0; i < plan.lines.size(); ++i) {
        const PlanLine &line = plan.lines[i];
        // Failing and Keep lines are not put into touched, so their agents fall under the check
        // further down that they are exactly as before. This is what proves that a skipped line
        // really left its agent alone.
        if (line.fails() || line.action == PlanAction::Keep)
            continue;
        // addedIds runs parallel to the plan's lines and does not count additions. If the only
        // addition is the third line, its new id is at index 2.
        const QString id = line.action == PlanAction::Add ? result.addedIds[i] : line.entryId;
        QVERIFY2(!id.isEmpty(), qPrintable(plantext::lineText(line)));
        touched.insert(id);
        if (line.action == PlanAction::Remove) {
            QVERIFY2(!now.contains(id), qPrintable(plantext::lineText(line)));
            continue;
        }
        QVERIFY2(now.contains(id), qPrintable(plantext::lineText(line)));
        const AgentRecord &agent = now.value(id);
        QVERIFY2(agent.settings == line.after,
                 qPrintable(describe(agent.settings) + QStringLiteral(" for ") + describe(line.after)));
        QCOMPARE(agent.folder.folderId, line.folder.folderId);
        // A line without a script promises to leave the script alone, so the hash from before the
        // apply is expected. A line with one must have stored exactly that text.
        QCOMPARE(agent.scriptHash, line.script ? scriptTextHash(*line.script) : was.value(id).scriptHash);
    }
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (touched.contains(it.key()))
            continue;
        QVERIFY2(now.contains(it.key()) && now.value(it.key()).sameState(*it),
                 qPrintable(it->settings.name));
    }
    // The reverse direction: an agent that exists now must have been there before or be the result
    // of a line. Without this loop an apply that made one agent too many would pass.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        QVERIFY2(was.contains(it.key()) || touched.contains(it.key()), qPrintable(it->settings.name));
}

// Each value names the folder of one line of changeAddRemove(): Sales for the change, West for the
// addition, East for the removal.
enum class Withdrawn { ChangesFolder, AddsFolder, RemovesFolder };
enum class Meanwhile { ScriptSaved, EventsChanged, AgentDeleted, SameNameAdded };

} // namespace

// Must stand outside the unnamed namespace, because the macro specializes a Qt template at global
// scope. The enums need it to be used as columns of a data table and with QFETCH.
Q_DECLARE_METATYPE(Withdrawn)
Q_DECLARE_METATYPE(Meanwhile)

class tst_FleetPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, also when a check has returned
    // early. A fault armed by one row can therefore not reach the next.
    void cleanup() { Faults::clearAll(); }
    void planListsExactlyWhatApplyChanges();
    void pruneRemovesWhatIsNotListed();
    void rightsWithdrawnBetweenPlanAndApplyWriteNothing_data();
    void rightsWithdrawnBetweenPlanAndApplyWriteNothing();
    void changesBySecondSessionWriteNothing_data();
    void changesBySecondSessionWriteNothing();
    void aRefusedWriteUndoesTheWholeApply_data();
    void aRefusedWriteUndoesTheWholeApply();
    void operationOnChosenAgents_data();
    void operationOnChosenAgents();
    void deletingTakesLogAndVersionsAlong();
    void installPlansEveryFolder();
    void agentsOfOneNamePairInOrder();
    void folderMissingOrAmbiguous();
};

// The files' state against the store: a change of events, a change of
// script, an agent to add; the lines say so in words, the apply does that
// and no more, and a plan made after it has nothing left to do.
void tst_FleetPlan::planListsExactlyWhatApplyChanges()
{
    Fleet f;
    // A scheduled agent, added before logon() like the others. Its days are a bit mask: 31 is 1 +
    // 2 + 4 + 8 + 16, and the schedule texts of a later test show 1 as Mon and 16 as Fri.
    StoreBuilder::BindingDef digest = agentDef(QStringLiteral("Digest"), 1, QStringLiteral("Sub D\nEnd Sub"));
    digest.scheduleType = 2;
    digest.at = QDateTime(kScheduleDayZero, QTime(7, 30));
    digest.days = 31;
    const QString digestId = f.store.agent(f.sales, digest);
    f.logon();

    // Repeats the stored schedule field by field. Were one value different, the Digest line would
    // also name a schedule change, while the test wants to see only the script's added line.
    AgentSettings digestSettings = settings(QStringLiteral("Digest"), 1);
    digestSettings.schedule.type = 2;
    digestSettings.schedule.at = digest.at;
    digestSettings.schedule.days = 31;
    const std::vector<DesiredAgent> want{
        desired(QStringLiteral("\\Sales"), settings(QStringLiteral("Auto Reply"), 6),
                script(QStringLiteral("Sub A\r\nEnd Sub"))),
        desired(QStringLiteral("\\Sales"), digestSettings,
                script(QStringLiteral("Sub D\n    Log\nEnd Sub"))),
        desired(QStringLiteral("\\Sales\\West"), settings(QStringLiteral("New One"), 8, false),
                QStringLiteral("a\nb\n")),
        desired(QStringLiteral("\\Sales\\East"), settings(QStringLiteral("Old"), 8),
                script(QStringLiteral("Sub Old\nEnd Sub"))),
    };
    const AgentInventory before = f.inventory();
    // With false as the second argument, agents that the files do not list get no line. Locked in
    // HR is such an agent: it is missing from the expected texts and from the counts, and
    // verifyApplied() then checks that it stayed as it was.
    const Plan plan = f.planner().planDesired(want, false);
    QCOMPARE(texts(plan),
             QStringList({"change \\Public Folders\\Sales \"Auto Reply\": events new -> new, update",
                          "change \\Public Folders\\Sales \"Digest\": script 1 added",
                          "add    \\Public Folders\\Sales\\West \"New One\": events delete; inactive; "
                          "script 2 lines",
                          "keep   \\Public Folders\\Sales\\East \"Old\""}));
    QCOMPARE(plan.lines[1].entryId, digestId);
    QCOMPARE(plantext::summaryText(plan), QStringLiteral("1 to add, 2 to change, 0 to remove, 1 unchanged"));

    const ApplyResult result = applyPlan(f.session, *f.events, plan);
    QVERIFY2(!result.failed(), qPrintable(result.reason));
    QVERIFY(result.written);
    verifyApplied(before, f.inventory(), plan, result);
    // The new agent is made as an installation makes one: its binding
    // message carries the name and the script.
    const AgentReading added = f.read(result.addedIds[2]);
    QCOMPARE(added.message.Subject(), QStringLiteral("New One"));
    QCOMPARE(added.script, QStringLiteral("a\nb\n"));
    QCOMPARE(storeCheck(f.store.storePath()), QString());

    // The same wanted list, planned against the written store. The agent added by the apply must
    // now be found by folder and name and compare equal, so all four entries become Keep lines.
    const Plan again = f.planner().planDesired(want, false);
    QCOMPARE(again.count(PlanAction::Keep), 4);
    QVERIFY(!again.changesAnything());
}

void tst_FleetPlan::pruneRemovesWhatIsNotListed()
{
    Fleet f;
    f.logon();
    const std::vector<DesiredAgent> want{desired(QStringLiteral("\\Sales"), settings(QStringLiteral("Auto Reply"), 2),
                                                 script(QStringLiteral("Sub A\r\nEnd Sub")))};
    QCOMPARE(f.planner().planDesired(want, false).lines.size(), size_t(1));

    const Plan pruned = f.planner().planDesired(want, true);
    QCOMPARE(texts(pruned),
             QStringList({"keep   \\Public Folders\\Sales \"Auto Reply\"",
                          "remove \\Public Folders\\Sales\\East \"Old\"",
                          "remove \\Public Folders\\HR \"Locked\": FAILS: you do not hold all six "
                          "access rights on the folder"}));
    // Refused as a whole while a line fails; with the failing line left
    // out, the rest goes.
    const QString dump = f.dump();
    // Without a third argument one failing line refuses the plan as a whole, even though the
    // removal of Old could go through. The line named is 2, the removal of Locked, counted from 0
    // over all lines.
    const ApplyResult refused = applyPlan(f.session, *f.events, pruned);
    QCOMPARE(refused.failedLine, 2);
    QCOMPARE(refused.problem, PlanProblem::NoRights);
    QCOMPARE(f.dump(), dump);

    // Read after the refused apply and before the second one, so that the comparison covers only
    // what the second apply does. Locked's failing line is skipped, which makes Locked an agent
    // that must be unchanged.
    const AgentInventory before = f.inventory();
    const ApplyResult result = applyPlan(f.session, *f.events, pruned, FailingLines::Skip);
    QVERIFY2(!result.failed(), qPrintable(result.reason));
    verifyApplied(before, f.inventory(), pruned, result);
    QVERIFY_THROWS_EXCEPTION(MapiError, f.session.GetMessage(f.old, f.storeId()));
}

void tst_FleetPlan::rightsWithdrawnBetweenPlanAndApplyWriteNothing_data()
{
    QTest::addColumn<Withdrawn>("withdrawn");
    QTest::addColumn<int>("line");
    QTest::newRow("the folder of a change") << Withdrawn::ChangesFolder << 0;
    QTest::newRow("the folder of an addition") << Withdrawn::AddsFolder << 1;
    QTest::newRow("the folder of a removal") << Withdrawn::RemovesFolder << 2;
}

// Between the plan and the apply a second client takes the user's rights on
// one folder: the apply reads the rights again inside its transaction,
// stops at that folder's line, names it, and the lines before it are not
// written either.
void tst_FleetPlan::rightsWithdrawnBetweenPlanAndApplyWriteNothing()
{
    QFETCH(Withdrawn, withdrawn);
    QFETCH(int, line);
    Fleet f;
    f.logon();
    const Plan plan = f.changeAddRemove();
    QCOMPARE(plan.lines.size(), size_t(3));
    QCOMPARE(plan.lines[2].action, PlanAction::Remove);
    // No line fails when the plan is made, so the failure expected below can come only from what
    // the apply itself reads. Without this check a plan that already failed would also pass.
    QCOMPARE(plan.failing(), 0);

    const QString folder = withdrawn == Withdrawn::ChangesFolder ? f.sales
                           : withdrawn == Withdrawn::AddsFolder  ? f.west
                                                                 : f.east;
    // Read access alone is less than the six rights that managing agents takes, while the folder
    // and its agent stay readable. The commit puts the change into the store, where the session
    // that is already logged on has to notice it.
    f.store.builder().setAccess(folder, f.store.userName(), kRightRead);
    f.store.commit();
    const QString dump = f.dump();

    const ApplyResult result = applyPlan(f.session, *f.events, plan);
    QVERIFY(!result.written);
    QCOMPARE(result.failedLine, line);
    QCOMPARE(result.problem, PlanProblem::NoRights);
    QCOMPARE(f.dump(), dump);
    const QString text = applyFailureText(plan, result);
    // The failure text names the line by its part before the first colon and puts the reason where
    // the details stood. For the change that part is the action, the path and "Auto Reply" without
    // the events; a removal has no colon, so section() returns its whole text.
    QVERIFY2(text.startsWith(kNothingWritten + plantext::lineText(plan.lines[size_t(line)]).section(QLatin1Char(':'), 0, 0)),
             qPrintable(text));
    QVERIFY2(text.endsWith(plantext::kFails + plantext::kNoRights), qPrintable(text));
}

void tst_FleetPlan::changesBySecondSessionWriteNothing_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<int>("line");
    QTest::addColumn<PlanProblem>("problem");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the script saved") << Meanwhile::ScriptSaved << 0 << PlanProblem::ChangedMeanwhile
                                      << plantext::kChangedMeanwhile;
    QTest::newRow("the events changed") << Meanwhile::EventsChanged << 0 << PlanProblem::ChangedMeanwhile
                                        << plantext::kChangedMeanwhile;
    QTest::newRow("the agent deleted") << Meanwhile::AgentDeleted << 0 << PlanProblem::AgentGone
                                       << plantext::kAgentGone;
    QTest::newRow("an agent of the name added") << Meanwhile::SameNameAdded << 1
                                                << PlanProblem::ChangedMeanwhile
                                                << plantext::kSameNamedMeanwhile;
}

// A second session changes what a plan read: the apply sees it against the
// stamp the plan took, writes nothing and names the line.
void tst_FleetPlan::changesBySecondSessionWriteNothing()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(int, line);
    QFETCH(PlanProblem, problem);
    QFETCH(QString, reason);
    Fleet f;
    f.logon();
    const Plan plan = f.changeAddRemove();

    // A session and an events object of its own, so that the change does not pass through the
    // objects the apply will use. The plan above is already made and still holds the state from
    // before.
    Session other;
    other.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(other);
    const AgentReading agent = AgentReader(other, *events).read(f.autoReply, f.storeId());
    switch (meanwhile) {
    // Changes only the script; name, events and schedule stay. The stamp must therefore cover the
    // script as well, or the apply would write its new events onto an agent whose script the plan
    // never saw.
    case Meanwhile::ScriptSaved: {
        Message message = agent.message;
        Binding binding = agent.binding;
        binding.PrepareSave();
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(script(QStringLiteral("Sub Other\nEnd Sub")));
        binding.SaveCustomChanges(message);
        break;
    }
    // 10 is 2 | 8, new and delete. It differs both from the 2 the plan read and from the 6 it
    // wants to write, so the agent matches neither the old nor the planned state.
    case Meanwhile::EventsChanged: {
        Binding binding = agent.binding;
        binding.SetEventMask(10);
        binding.SaveChanges();
        break;
    }
    case Meanwhile::AgentDeleted: {
        Message message = agent.message;
        message.Delete();
        break;
    }
    case Meanwhile::SameNameAdded: {
        BoundFolder bound = events->OpenBoundFolder(other.GetFolder(f.west, f.storeId()), true);
        Binding binding = bound.bindings().Add();
        binding.SetName(QStringLiteral("New One"));
        binding.SetHandlerClassID(kScriptHandlerClassId);
        binding.SaveChanges();
        break;
    }
    }
    const QString dump = f.dump();

    const ApplyResult result = applyPlan(f.session, *f.events, plan);
    QVERIFY(!result.written);
    QCOMPARE(result.failedLine, line);
    QCOMPARE(result.problem, problem);
    QCOMPARE(result.reason, reason);
    QCOMPARE(f.dump(), dump);
}

void tst_FleetPlan::aRefusedWriteUndoesTheWholeApply_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("line");
    // The change saves its binding first; the addition's save is the second.
    QTest::newRow("the addition's binding") << "Binding.SaveChanges" << 1 << 1;
    QTest::newRow("the addition's script") << "Message.Update" << 0 << 1;
    QTest::newRow("the removal's message") << "Message.Delete" << 0 << 2;
}

// The store refuses a write half-way through the apply: everything the
// lines before it wrote goes too, and the line is named.
void tst_FleetPlan::aRefusedWriteUndoesTheWholeApply()
{
    QFETCH(QString, fault);
    QFETCH(int, skip);
    QFETCH(int, line);
    Fleet f;
    f.logon();
    const Plan plan = f.changeAddRemove();
    const QString dump = f.dump();

    // The error code and text set here must come back unchanged in the result, which is checked
    // below. The fault is cleared straight after the apply, because the last check applies the
    // plan once more and must not meet it.
    Faults::set(fault, MapiError(err::DiskError, QStringLiteral("Test"), QStringLiteral("the disk is full")), 1, skip);
    const ApplyResult result = applyPlan(f.session, *f.events, plan);
    Faults::clearAll();
    QVERIFY(!result.written);
    QCOMPARE(result.failedLine, line);
    QCOMPARE(result.problem, PlanProblem::Refused);
    QCOMPARE(result.error, err::DiskError);
    QCOMPARE(result.reason, QStringLiteral("the disk is full"));
    QCOMPARE(f.dump(), dump);
    QCOMPARE(storeCheck(f.store.storePath()), QString());
    // And the same plan goes through once the store takes it.
    QVERIFY(applyPlan(f.session, *f.events, plan).written);
}

void tst_FleetPlan::operationOnChosenAgents_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("lines");
    // Only the end of this agent's line is compared, so the test does not fix how an agent that
    // can no longer be read is named. The other lines are compared in full.
    const QString gone = QStringLiteral("FAILS: the agent is no longer there");
    const QString locked = QStringLiteral("change \\Public Folders\\HR \"Locked\": FAILS: you do not "
                                          "hold all six access rights on the folder");
    // Resting is already inactive, hence its Keep line. Locked is expected as a failing change in
    // each row, whatever the operation is, since the rights on HR decide.
    QTest::newRow("disable")
        << int(AgentOperation::Kind::SetActive)
        << QStringList{"change \\Public Folders\\Sales \"Auto Reply\": active yes -> no",
                       "keep   \\Public Folders\\Sales \"Resting\"", locked, gone};
    QTest::newRow("set events")
        << int(AgentOperation::Kind::SetEvents)
        << QStringList{"change \\Public Folders\\Sales \"Auto Reply\": events new -> new, update",
                       "change \\Public Folders\\Sales \"Resting\": events none -> new, update",
                       locked, gone};
    QTest::newRow("set schedule")
        << int(AgentOperation::Kind::SetSchedule)
        << QStringList{"change \\Public Folders\\Sales \"Auto Reply\": schedule none -> daily at "
                       "06:00 on Mon Fri",
                       "change \\Public Folders\\Sales \"Resting\": schedule none -> daily at "
                       "06:00 on Mon Fri",
                       locked, gone};
    QTest::newRow("update script")
        << int(AgentOperation::Kind::SetScript)
        << QStringList{"change \\Public Folders\\Sales \"Auto Reply\": script 1 added",
                       "keep   \\Public Folders\\Sales \"Resting\"", locked, gone};
}

// One operation on chosen agents, as Installed Agents will ask for it: a
// line per agent, a Keep line where nothing would change, the lines that
// cannot go; applied with those left out, it does what the lines say.
void tst_FleetPlan::operationOnChosenAgents()
{
    QFETCH(int, kind);
    QFETCH(QStringList, lines);
    Fleet f;
    const QString newScript = script(QStringLiteral("Sub A\r\n  Log\r\nEnd Sub"));
    const QString resting = f.store.agent(f.sales, agentDef(QStringLiteral("Resting"), 0, QString(), false));
    // Gives Resting exactly the text that the script operation will set, so that this operation
    // finds nothing to change there. Auto Reply lacks the line with Log, which the plan reports as
    // one line added.
    f.store.builder().setField(resting, PR_EVENT_SCRIPT, newScript);
    const QString gone = f.store.agent(f.sales, agentDef(QStringLiteral("Gone"), 2, QStringLiteral("x")));
    f.logon();
    // The agent has to exist at logon and go afterwards: its entry id was valid once and now leads
    // nowhere. Read and deleted before the plan is made, it fails at planning time and not inside
    // the apply.
    AgentReading doomed = f.read(gone);
    doomed.message.Delete();

    AgentOperation op;
    ScheduleValues daily;
    daily.type = 2;
    daily.days = 1 | 16;
    daily.at = QDateTime(kScheduleDayZero, QTime(6, 0));
    switch (AgentOperation::Kind(kind)) {
    case AgentOperation::Kind::SetActive: op = AgentOperation::setActive(false); break;
    case AgentOperation::Kind::SetEvents: op = AgentOperation::setEvents(6); break;
    case AgentOperation::Kind::SetSchedule: op = AgentOperation::setSchedule(daily); break;
    case AgentOperation::Kind::SetScript: op = AgentOperation::setScript(newScript); break;
    case AgentOperation::Kind::Delete: op = AgentOperation::remove(); break;
    }
    // Auto Reply is chosen twice, at the start and at the end. Five references must give four
    // lines, with the agent kept at its first place, so that no agent is changed twice in one
    // apply.
    const QList<StoreObjectRef> chosen{{f.autoReply, f.storeId()}, {resting, f.storeId()},
                                       {f.locked, f.storeId()}, {gone, f.storeId()},
                                       {f.autoReply, f.storeId()}};
    const Plan plan = f.planner().planChange(chosen, op);
    QStringList got = texts(plan);
    QCOMPARE(got.size(), 4);
    QVERIFY2(got.last().endsWith(lines.last()), qPrintable(got.last()));
    got.removeLast();
    lines.removeLast();
    QCOMPARE(got, lines);

    const AgentInventory before = f.inventory();
    const ApplyResult result = applyPlan(f.session, *f.events, plan, FailingLines::Skip);
    QVERIFY2(!result.failed(), qPrintable(result.reason));
    verifyApplied(before, f.inventory(), plan, result);
    QCOMPARE(storeCheck(f.store.storePath()), QString());
}

// Deleting chosen agents removes each whole: binding, binding message, its
// log's companion message and its kept script versions; another hidden
// message of the companion class stays.
void tst_FleetPlan::deletingTakesLogAndVersionsAlong()
{
    Fleet f;
    StoreBuilder::BindingDef logged = agentDef(QStringLiteral("Logged"), 2, QStringLiteral("Sub G\nEnd Sub"));
    logged.log = QStringLiteral("ran once");
    const QString loggedId = f.store.agent(f.sales, logged);
    f.store.message(f.sales, QStringLiteral("Stray"), kCompanionClass, true);
    f.logon();
    // The script is saved again before the plan is made. Done after it, the save would differ from
    // the stamp in the plan and the apply would refuse the removal.
    AgentReading agent = f.read(loggedId);
    agent.message.fields().Item(PR_EVENT_SCRIPT).SetValue(QStringLiteral("kept the first"));
    agent.message.Update();

    const Plan plan = f.planner().planChange({{loggedId, f.storeId()}, {f.autoReply, f.storeId()}},
                                             AgentOperation::remove());
    QCOMPARE(texts(plan), QStringList({"remove \\Public Folders\\Sales \"Logged\"",
                                       "remove \\Public Folders\\Sales \"Auto Reply\""}));
    QVERIFY(applyPlan(f.session, *f.events, plan).written);
    const QString dump = f.dump();
    QVERIFY2(!dump.contains(QStringLiteral("Logged")), qPrintable(dump));
    QVERIFY2(!dump.contains(kScriptVersionClass), qPrintable(dump));
    QVERIFY2(dump.contains(QStringLiteral("hidden IPC.Microsoft.ICS.EventBinding \"Stray\"")), qPrintable(dump));
    QCOMPARE(storeCheck(f.store.storePath()), QString());
}

// An installation as a plan: one line per target folder, failing where the
// user may not manage agents, where an agent of the name is already there,
// or where the folder is gone.
void tst_FleetPlan::installPlansEveryFolder()
{
    Fleet f;
    const QString taken = f.store.folder(f.sales, QStringLiteral("Taken"));
    f.store.agent(taken, agentDef(QStringLiteral("Notifier"), 2, QStringLiteral("x")));
    const QString doomed = f.store.folder(f.sales, QStringLiteral("Doomed"));
    // The raw connection below works on the store file directly, so the folder has to be written
    // there before its row can be deleted.
    f.store.commit();
    {
        // The block ends the lives of the query and of the database object before removeDatabase()
        // is called. Qt expects no open query or copy of a connection to be left when the
        // connection is removed.
        QSqlDatabase raw = openRawStore(f.store.storePath(), QStringLiteral("raw"));
        QSqlQuery q(raw);
        q.prepare(QStringLiteral("DELETE FROM folders WHERE entry_id = ?"));
        q.addBindValue(doomed);
        QVERIFY(q.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    f.logon();

    AgentSettings notifier = settings(QStringLiteral("Notifier"), 2);
    notifier.handlerClassId = kRoutingHandlerClassId;
    const QString text = script(QStringLiteral("Sub N\nEnd Sub"));
    // West appears twice and must give one line, otherwise the second would try to add a second
    // Notifier beside the first. The other folders each bring one cause of failure: no rights, the
    // name taken, the folder gone.
    const QList<StoreObjectRef> folders{{f.west, f.storeId()}, {f.hr, f.storeId()}, {taken, f.storeId()},
                                        {doomed, f.storeId()}, {f.west, f.storeId()}};
    const Plan plan = f.planner().planInstall(folders, notifier, text);
    // The handler is named because it is not the default one; the addition in the first test, made
    // with the default, does not mention it. The 4 lines are the two of the body and two that
    // script() puts around it.
    const QString adds = QStringLiteral(": events new; handler %1; script 4 lines").arg(kRoutingHandlerClassId);
    QCOMPARE(texts(plan),
             QStringList({"add    \\Public Folders\\Sales\\West \"Notifier\"" + adds,
                          "add    \\Public Folders\\HR \"Notifier\": FAILS: you do not hold all six "
                          "access rights on the folder",
                          "add    \\Public Folders\\Sales\\Taken \"Notifier\": FAILS: an agent of "
                          "this name is already in the folder",
                          "add    folder " + doomed + ": FAILS: the folder is no longer there"}));

    const AgentInventory before = f.inventory();
    const ApplyResult result = applyPlan(f.session, *f.events, plan, FailingLines::Skip);
    QVERIFY2(!result.failed(), qPrintable(result.reason));
    verifyApplied(before, f.inventory(), plan, result);
    // A second install of the same plan finds the name taken inside the
    // transaction, and writes nothing.
    const QString dump = f.dump();
    const ApplyResult again = applyPlan(f.session, *f.events, plan, FailingLines::Skip);
    QCOMPARE(again.failedLine, 0);
    QCOMPARE(again.problem, PlanProblem::NameTaken);
    QCOMPARE(f.dump(), dump);
}

// Agents of one name in one folder pair with the files' entries in order:
// the first stays, the second changes, a third is added beside them.
void tst_FleetPlan::agentsOfOneNamePairInOrder()
{
    Fleet f;
    const QString first = f.store.agent(f.west, agentDef(QStringLiteral("Twin"), 2, QStringLiteral("one")));
    const QString second = f.store.agent(f.west, agentDef(QStringLiteral("Twin"), 2, QStringLiteral("two")));
    f.logon();
    // The first text equals the first agent's, the second differs from "two" by one character, and
    // the third has no agent left to pair with. Pairing by position alone gives Keep, Change and
    // Add; the name cannot tell the entries apart.
    const std::vector<DesiredAgent> want{
        desired(QStringLiteral("\\Sales\\West"), settings(QStringLiteral("Twin"), 2), script(QStringLiteral("one"))),
        desired(QStringLiteral("\\Sales\\West"), settings(QStringLiteral("Twin"), 2), script(QStringLiteral("two!"))),
        desired(QStringLiteral("\\Sales\\West"), settings(QStringLiteral("Twin"), 2), script(QStringLiteral("three"))),
    };
    const Plan plan = f.planner().planDesired(want, false);
    QCOMPARE(plan.lines[0].action, PlanAction::Keep);
    QCOMPARE(plan.lines[0].entryId, first);
    QCOMPARE(plan.lines[1].action, PlanAction::Change);
    QCOMPARE(plan.lines[1].entryId, second);
    QCOMPARE(plan.lines[2].action, PlanAction::Add);
    // The plan records that two agents of the name were there when it was made. With that count
    // the apply can accept the twins it knows of and still notice one that a second session adds
    // later.
    QCOMPARE(plan.lines[2].sameNamedBefore, 2);
    QVERIFY(applyPlan(f.session, *f.events, plan).written);
    QVERIFY(!f.planner().planDesired(want, false).changesAnything());
}

void tst_FleetPlan::folderMissingOrAmbiguous()
{
    Fleet f;
    // A second store with the same name and its own Sales folder. The path \Sales now leads to two
    // folders and the planner must refuse to choose, while \Nowhere is found in neither.
    const StoreFixture::Store twin = f.store.store(kPublic);
    f.store.folder(twin.rootId, QStringLiteral("Sales"));
    // A store with a name of its own, whose Inbox is found once. Its good line shows that the two
    // failures before it do not stop the planning of later entries; its empty script is worded as
    // 0 lines.
    const auto mine = f.store.store(QStringLiteral("Mailbox - Test User"));
    f.store.folder(mine.rootId, QStringLiteral("Inbox"));
    f.logon();
    const std::vector<DesiredAgent> want{
        desired(QStringLiteral("\\Nowhere"), settings(QStringLiteral("A"), 2), QString()),
        desired(QStringLiteral("\\Sales"), settings(QStringLiteral("B"), 2), QString()),
        desired(QStringLiteral("\\Inbox"), settings(QStringLiteral("C"), 2), QString(),
                QStringLiteral("Mailbox - Test User")),
    };
    const Plan plan = f.planner().planDesired(want, false);
    QCOMPARE(texts(plan),
             QStringList({"add    \\Public Folders\\Nowhere \"A\": FAILS: the store has no folder \\Nowhere",
                          "add    \\Public Folders\\Sales \"B\": FAILS: more than one folder of the "
                          "store has the path \\Sales",
                          "add    \\Mailbox - Test User\\Inbox \"C\": events new; script 0 lines"}));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_FleetPlan)
#include "tst_fleetplan.moc"
