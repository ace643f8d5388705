// SPDX-License-Identifier: Apache-2.0
// Making plans: what each line will change, said in words, and which lines
// cannot be applied as things stand. Nothing here writes.
#include "fleet/fleetplan.h"

#include "fleet/settingswords.h"
#include "platform/mapierror.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "textedit/linediff.h"

#include <QHash>
#include <QSet>

namespace quillon {

namespace {

// Past this many differing lines a summary says "more than N lines
// differ" instead of searching on: a plan over a thousand agents stays
// quick whatever their scripts hold.
constexpr int kSummaryMaxDifferences = 400;

// An agent of the store by where it is and its name.
struct AgentKey
{
    // Together these three say which agents may pair up: an agent listed in the files matches one
    // in the store only where store name, folder path and agent name are all equal.
    QString store, path, name;
    bool operator==(const AgentKey &) const = default;
};

// Equal keys must hash alike, so this may mix in only fields that the comparison above also looks
// at.
size_t qHash(const AgentKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.store, key.path, key.name);
}

// Tells an object that is no longer there from every other store error. The planners turn the
// first into a failing line and go on; anything else they rethrow, which ends the planning without
// a plan.
bool gone(const MapiError &error)
{
    return error.number() == err::NotFound || error.number() == err::InvalidEntryId;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString linesText(const QString &script)
{
    const qsizetype lines = LineDiff::splitKeepingEnds(script).size();
    // Gives "script 1 line" or "script 12 lines".
    return QStringLiteral("script %1 %2").arg(lines).arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
}

// An empty result means more than "nothing to say": the planners turn such a line into Keep, and
// the apply leaves Keep lines out. A setting compared nowhere here would therefore never be
// written when it is the only difference.
QStringList settingChanges(const AgentSettings &from, const AgentSettings &to)
{
    QStringList out;
    if (from.name != to.name)
        out << QStringLiteral("name %1 -> %2").arg(quoted(from.name), quoted(to.name));
    // Turning an active agent off reads "active yes -> no".
    if (from.active != to.active)
        out << QStringLiteral("active %1 -> %2").arg(yesNo(from.active), yesNo(to.active));
    if (from.eventMask != to.eventMask)
        out << QStringLiteral("events %1 -> %2").arg(words::eventsText(from.eventMask),
                                                     words::eventsText(to.eventMask));
    if (from.schedule != to.schedule)
        out << QStringLiteral("schedule %1 -> %2").arg(words::scheduleText(from.schedule),
                                                       words::scheduleText(to.schedule));
    if (from.handlerClassId != to.handlerClassId)
        out << QStringLiteral("handler %1 -> %2").arg(from.handlerClassId, to.handlerClassId);
    return out;
}

// What a new agent will be, in the words of a change from nothing.
QStringList additionWords(const AgentSettings &settings, const QString &script)
{
    // The events are always named; the other settings appear only where they depart from an
    // active, unscheduled agent run by the script handler. The name is left out because lineText()
    // already puts it in the subject.
    QStringList out{QStringLiteral("events %1").arg(words::eventsText(settings.eventMask))};
    if (!settings.active)
        out << QStringLiteral("inactive");
    if (!settings.schedule.isEmpty())
        out << QStringLiteral("schedule %1").arg(words::scheduleText(settings.schedule));
    if (settings.handlerClassId != kScriptHandlerClassId)
        out << QStringLiteral("handler %1").arg(settings.handlerClassId);
    out << linesText(script);
    return out;
}

// Called only once the hashes differ, so the costly comparison is not run for scripts that stay.
QString scriptChange(const QString &from, const QString &to)
{
    return QStringLiteral("script ") + LineDiff::summaryWithin(from, to, kSummaryMaxDifferences);
}

// Marks the line as failing but leaves its action and whatever else is filled in. A failing add
// thus still counts as an add, and its text can still name the folder or agent.
void fail(PlanLine &line, PlanProblem problem, const QString &text)
{
    line.problem = problem;
    line.problemText = text;
}

// The number of the folder's bindings of each name.
QHash<QString, int> namesIn(const BoundFolder &bound)
{
    QHash<QString, int> names;
    const Bindings bindings = bound.bindings();
    // Item() takes a 16-bit index starting at 1, so the loop stops at 32767 and the cast below
    // cannot wrap. The apply counts with the same limit, which keeps its number comparable with
    // the one stored from here.
    const int count = std::min(bindings.Count(), int(std::numeric_limits<qint16>::max()));
    for (int i = 1; i <= count; ++i)
        ++names[bindings.Item(qint16(i)).Name()];
    return names;
}

} // namespace

// Failing lines are counted under their action too: two adds of which one fails give 2 here and 1
// from failing().
int Plan::count(PlanAction action) const
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [action](const PlanLine &line) { return line.action == action; }));
}

int Plan::failing() const
{
    return int(std::count_if(lines.begin(), lines.end(), [](const PlanLine &line) { return line.fails(); }));
}

// False for an empty plan, and for one that holds nothing but Keep lines and failing ones.
bool Plan::changesAnything() const
{
    return std::any_of(lines.begin(), lines.end(), [](const PlanLine &line) {
        return line.action != PlanAction::Keep && !line.fails();
    });
}

// Each of these makers sets the kind and the one value that goes with it. The other fields keep
// their defaults, and planChange() reads only the field that the kind selects.
AgentOperation AgentOperation::setScript(const QString &text)
{
    AgentOperation op;
    op.kind = Kind::SetScript;
    op.script = text;
    return op;
}

AgentOperation AgentOperation::setActive(bool active)
{
    AgentOperation op;
    op.kind = Kind::SetActive;
    op.active = active;
    return op;
}

// The mask replaces the agent's whole event mask; it is not merged with the events already set.
AgentOperation AgentOperation::setEvents(qint16 mask)
{
    AgentOperation op;
    op.kind = Kind::SetEvents;
    op.eventMask = mask;
    return op;
}

AgentOperation AgentOperation::setSchedule(const ScheduleValues &schedule)
{
    AgentOperation op;
    op.kind = Kind::SetSchedule;
    op.schedule = schedule;
    return op;
}

// Carries no value: planChange() turns the kind into a Remove line.
AgentOperation AgentOperation::remove()
{
    AgentOperation op;
    op.kind = Kind::Delete;
    return op;
}

// Only references are kept, so the session and the events object must outlive the planner.
FleetPlanner::FleetPlanner(const Session &session, EventsConfig &events)
    : m_session(session), m_events(events)
{
}

// Reads the store's agents once, indexes them by key, and then pairs each wanted agent with the
// next unused one of its key. A pair becomes Change or Keep, a wanted agent without a partner
// becomes Add, and store agents left over become Remove when pruning.
Plan FleetPlanner::planDesired(const std::vector<DesiredAgent> &desired, bool prune)
{
    AgentInventory::Options options;
    // Every folder the files name is handed to the inventory, because the add branch below looks
    // these places up in it, including those where no agent was found.
    for (const DesiredAgent &agent : desired)
        options.alsoFolders.insert({agent.storeName, agent.folderPath});
    const AgentInventory inventory = AgentInventory::read(m_session, m_events, options);
    const std::vector<AgentRecord> &agents = inventory.agents();

    // Agents of one name in one folder pair up in order: the files list
    // them in the order an export found them.
    QHash<AgentKey, std::vector<int>> byKey;
    for (int i = 0; i < int(agents.size()); ++i) {
        const AgentRecord &a = agents[size_t(i)];
        // Positions are appended in inventory order, which the pairing relies on.
        byKey[{a.folder.storeName, a.folder.path, a.settings.name}].push_back(i);
    }
    // How many agents of each key have been handed out so far; a key not seen yet starts at 0.
    QHash<AgentKey, size_t> paired;
    // Runs parallel to the inventory's agents, so that pruning can tell which of them the files
    // asked for.
    std::vector<bool> matched(agents.size(), false);

    // Not used by name: it works by being alive, so it has to be declared ahead of the reads in
    // the loop.
    const Session::FolderWalk walk(m_session);
    AgentReader reader(m_session, m_events);
    Plan plan;
    plan.lines.reserve(desired.size());
    for (const DesiredAgent &want : desired) {
        PlanLine line;
        line.source = want.where();
        line.after = want.settings;
        const AgentKey key{want.storeName, want.folderPath, want.settings.name};
        // Looking up a missing key inserts an empty list, which leads to the add branch. Both
        // references stay valid because neither hash is touched again in this turn of the loop.
        const std::vector<int> &same = byKey[key];
        size_t &next = paired[key];
        // With two agents "A" in a folder and three in the files, the first two wanted take
        // positions 0 and 1 of the list; for the third, next is 2, equal to the size, and it
        // becomes an add.
        if (next < same.size()) {
            const int index = same[next++];
            // Set before the rights are looked at, so that an agent the user may not manage gets
            // one failing line and not a second one from pruning.
            matched[size_t(index)] = true;
            const AgentRecord &have = agents[size_t(index)];
            line.folder = have.folder;
            line.entryId = have.entryId;
            line.before = have;
            line.action = PlanAction::Change;
            if (!have.manageable) {
                fail(line, PlanProblem::NoRights, plantext::kNoRights);
            } else {
                line.changes = settingChanges(have.settings, want.settings);
                // The inventory's record has the script's hash, not its text. Only a script that
                // differs is read from the store, for the summary of its lines.
                if (scriptTextHash(want.script) != have.scriptHash) {
                    // Setting this is what makes the apply write a script; left unset, the old
                    // script stays.
                    line.script = want.script;
                    line.changes << scriptChange(reader.read(have.entryId, have.folder.storeId).script,
                                                 want.script);
                }
                if (line.changes.isEmpty())
                    line.action = PlanAction::Keep;
            }
        } else {
            line.action = PlanAction::Add;
            line.script = want.script;
            // Two adds of the same name both store the count found in the store, not a running
            // one. If the folder holds one "A" and the files list three, both adds store 1, and
            // the apply finds 1 for both because it checks all lines before writing.
            line.sameNamedBefore = int(same.size());
            line.changes = additionWords(want.settings, want.script);
            const QList<int> folders = inventory.foldersAt(want.storeName, want.folderPath);
            // Names alone are enough for the text of a failing line. When exactly one folder
            // matches, its full place replaces this below, with the IDs by which the apply opens
            // the folder.
            line.folder = {QString(), want.storeName, QString(), want.folderPath};
            if (folders.isEmpty()) {
                fail(line, PlanProblem::FolderGone, plantext::kFolderGone.arg(want.folderPath));
            } else if (folders.size() > 1) {
                fail(line, PlanProblem::FolderAmbiguous, plantext::kFolderAmbiguous.arg(want.folderPath));
            } else {
                const AgentInventory::FolderEntry &folder = inventory.folders()[size_t(folders.first())];
                line.folder = folder.place;
                if (!folder.manageable)
                    fail(line, PlanProblem::NoRights, plantext::kNoRights);
            }
        }
        plan.lines.push_back(std::move(line));
    }

    // Removes every agent of the inventory that no wanted agent took, also in folders the files do
    // not mention. An empty list of wanted agents therefore plans the removal of them all.
    if (prune) {
        for (size_t i = 0; i < agents.size(); ++i) {
            if (matched[i])
                continue;
            const AgentRecord &have = agents[i];
            PlanLine line;
            line.action = PlanAction::Remove;
            line.folder = have.folder;
            line.entryId = have.entryId;
            line.before = have;
            line.after = have.settings;
            if (!have.manageable)
                fail(line, PlanProblem::NoRights, plantext::kNoRights);
            plan.lines.push_back(std::move(line));
        }
    }
    return plan;
}

// Each agent is read afresh, the operation is put on a copy of its settings, and the two are
// compared. An agent that is gone or may not be managed gets a failing line, and the rest are
// still planned.
Plan FleetPlanner::planChange(const QList<StoreObjectRef> &agents, const AgentOperation &operation)
{
    const Session::FolderWalk walk(m_session);
    AgentReader reader(m_session, m_events);
    QSet<QString> seen;
    Plan plan;
    for (const StoreObjectRef &ref : agents) {
        // An agent chosen twice would otherwise get two lines, and both would be written from the
        // same reading.
        if (seen.contains(ref.entryId))
            continue;
        seen.insert(ref.entryId);
        PlanLine line;
        // Change is provisional: it becomes Keep below if the operation makes no difference.
        line.action = operation.kind == AgentOperation::Kind::Delete ? PlanAction::Remove
                                                                     : PlanAction::Change;
        line.entryId = ref.entryId;
        // Until the read succeeds the two IDs are all that is known, and lineText() falls back to
        // the entry ID.
        line.folder.storeId = ref.storeId;
        AgentReading reading;
        try {
            reading = reader.read(ref.entryId, ref.storeId);
        } catch (const MapiError &e) {
            if (!gone(e))
                throw;
            fail(line, PlanProblem::AgentGone, plantext::kAgentGone);
            plan.lines.push_back(std::move(line));
            continue;
        }
        const AgentRecord &have = reading.record;
        line.folder = have.folder;
        line.before = have;
        // Starts as the present settings, so that only the field the operation sets can differ.
        line.after = have.settings;
        if (!have.manageable) {
            fail(line, PlanProblem::NoRights, plantext::kNoRights);
            plan.lines.push_back(std::move(line));
            continue;
        }
        switch (operation.kind) {
        case AgentOperation::Kind::SetScript:
            if (scriptTextHash(operation.script) != have.scriptHash) {
                line.script = operation.script;
                line.changes << scriptChange(reading.script, operation.script);
            }
            break;
        case AgentOperation::Kind::SetActive:
            line.after.active = operation.active;
            break;
        case AgentOperation::Kind::SetEvents:
            line.after.eventMask = operation.eventMask;
            break;
        case AgentOperation::Kind::SetSchedule:
            line.after.schedule = operation.schedule;
            break;
        case AgentOperation::Kind::Delete:
            break;
        }
        if (line.action == PlanAction::Change) {
            // The switch may already have put the script's summary into the changes; this places
            // the settings ahead of it. A removal skips the step and keeps its action with no
            // changes listed.
            line.changes = settingChanges(have.settings, line.after) + line.changes;
            if (line.changes.isEmpty())
                line.action = PlanAction::Keep;
        }
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

// Plans one add per folder, failing it where the folder is gone, the rights are lacking or the
// name is in use. Unlike planDesired(), it never changes an agent already there.
Plan FleetPlanner::planInstall(const QList<StoreObjectRef> &folders, const AgentSettings &settings,
                               const QString &script)
{
    const Session::FolderWalk walk(m_session);
    AgentReader reader(m_session, m_events);
    QSet<QString> seen;
    Plan plan;
    for (const StoreObjectRef &ref : folders) {
        if (seen.contains(ref.entryId))
            continue;
        seen.insert(ref.entryId);
        PlanLine line;
        line.action = PlanAction::Add;
        line.after = settings;
        line.script = script;
        // Makes the apply refuse the line if any agent of this name has turned up by then.
        line.nameMustBeFree = true;
        line.changes = additionWords(settings, script);
        // Filled in before the folder is opened, so that a line for a deleted folder can still
        // name it by ID.
        line.folder.folderId = ref.entryId;
        line.folder.storeId = ref.storeId;
        Folder folder;
        try {
            folder = m_session.GetFolder(ref.entryId, ref.storeId);
            line.folder = reader.place(folder);
        } catch (const MapiError &e) {
            if (!gone(e))
                throw;
            fail(line, PlanProblem::FolderGone, plantext::kFolderDeleted);
            plan.lines.push_back(std::move(line));
            continue;
        }
        BoundFolder bound;
        // Besides answering, the call fills in the bound folder whose bindings are counted next.
        if (!mayManageAgents(m_events, folder, &bound)) {
            fail(line, PlanProblem::NoRights, plantext::kNoRights);
        } else {
            // A name the folder does not have gives 0, the only count with which an install goes
            // through.
            line.sameNamedBefore = namesIn(bound).value(settings.name);
            if (line.sameNamedBefore > 0)
                fail(line, PlanProblem::NameTaken, plantext::kNameTaken);
        }
        plan.lines.push_back(std::move(line));
    }
    return plan;
}

namespace plantext {

QString lineText(const PlanLine &line)
{
    QString action;
    switch (line.action) {
    case PlanAction::Add: action = kAdd; break;
    case PlanAction::Change: action = kChange; break;
    case PlanAction::Remove: action = kRemove; break;
    case PlanAction::Keep: action = kKeep; break;
    }
    // A line whose agent or folder could not be read names it by its ID.
    const QString subject = !line.folder.storeName.isEmpty() || !line.folder.path.isEmpty()
        ? line.folder.displayPath() + QLatin1Char(' ') + quoted(line.name())
        : line.entryId.isEmpty() ? QStringLiteral("folder ") + line.folder.folderId
                                 : QStringLiteral("agent ") + line.entryId;
    // Padding to 7 characters lines the subjects up: "add" gets four spaces and "remove" one.
    QString text = action.leftJustified(7) + subject;
    // A failing line shows the reason in place of its changes, since those will not be made.
    if (line.fails())
        return text + QStringLiteral(": ") + kFails + line.problemText;
    if (!line.changes.isEmpty())
        text += QStringLiteral(": ") + line.changes.join(QStringLiteral("; "));
    return text;
}

// The four counts include failing lines, so the part about failures adds no lines to the total.
QString summaryText(const Plan &plan)
{
    QString text = QStringLiteral("%1 to add, %2 to change, %3 to remove, %4 unchanged")
                       .arg(plan.count(PlanAction::Add))
                       .arg(plan.count(PlanAction::Change))
                       .arg(plan.count(PlanAction::Remove))
                       .arg(plan.count(PlanAction::Keep));
    // Left off when nothing fails.
    if (const int failing = plan.failing())
        text += QStringLiteral("; %1 %2").arg(failing).arg(failing == 1 ? QStringLiteral("line fails")
                                                                        : QStringLiteral("lines fail"));
    return text;
}

} // namespace plantext

} // namespace quillon
