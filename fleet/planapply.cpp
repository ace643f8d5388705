// SPDX-License-Identifier: Apache-2.0
// The apply: check every line, then write every line, inside one
// transaction that commits only when all went through.
#include "fleet/planapply.h"

#include "platform/mapierror.h"
#include "platform/store/events.h"
#include "platform/store/session.h"

#include <QHash>

#include <limits>

namespace quillon {

namespace {

// The highest index that the 16-bit Item() call can be given.
constexpr qint16 kMaxBindingIndex = std::numeric_limits<qint16>::max();

// A line as the check found it: what its writing goes on with.
struct Checked
{
    // Index into the plan's lines. An add fills only the folder besides this; a change fills the
    // folder and the agent; a removal may also have a companion.
    int line = -1;
    Folder folder;
    AgentReading agent;
    Message companion;
};

// A line that cannot go on: its problem and why.
struct LineFailure
{
    // This type does not derive from std::exception, so applyPlan() needs the catch clause of its
    // own.
    PlanProblem problem;
    QString text;
};

// Sorts store errors that come through as they are, such as one raised while writing. Objects that
// check() finds missing are reported as LineFailure and do not pass through here.
PlanProblem problemOf(const MapiError &error)
{
    switch (error.number()) {
    case err::PermissionDenied:
    case err::NoAccess:
        return PlanProblem::NoRights;
    case err::ObjectChanged:
        return PlanProblem::ChangedMeanwhile;
    case err::NotFound:
    case err::InvalidEntryId:
        return PlanProblem::AgentGone;
    default:
        return PlanProblem::Refused;
    }
}

bool gone(const MapiError &error)
{
    return error.number() == err::NotFound || error.number() == err::InvalidEntryId;
}

// The companion message that holds the agent's log, found by the ID its
// binding names; none when it has none or it is not that agent's.
Message companionOf(const Session &session, const AgentReading &agent)
{
    const QString id = agent.binding.CompanionMessageID();
    if (id.isEmpty())
        return {};
    try {
        Message message = session.GetMessage(id, agent.record.folder.storeId);
        // The removal deletes whatever is returned here, so a message of another class or in
        // another folder is passed over.
        if (message.Type() == kCompanionClass && message.FolderID() == agent.folder.ID())
            return message;
    } catch (const MapiError &e) {
        // A log that is already gone does not hold up the removal; any other error stops the
        // apply.
        if (!gone(e))
            throw;
    }
    return {};
}

// Made for a single apply: check() must have run for all lines before the first write(), because
// the name counts it caches are not updated by writes.
class Applier
{
public:
    Applier(const Session &session, EventsConfig &events, const Plan &plan)
        : m_session(session), m_events(events), m_plan(plan), m_reader(session, events)
    {
    }

    // Throws LineFailure for a line that cannot go on.
    Checked check(int index)
    {
        const PlanLine &line = m_plan.lines[size_t(index)];
        Checked checked;
        checked.line = index;
        if (line.action == PlanAction::Add) {
            try {
                checked.folder = m_session.GetFolder(line.folder.folderId, line.folder.storeId);
            } catch (const MapiError &e) {
                if (!gone(e))
                    throw;
                throw LineFailure{PlanProblem::FolderGone, plantext::kFolderDeleted};
            }
            BoundFolder bound;
            if (!mayManageAgents(m_events, checked.folder, &bound))
                throw LineFailure{PlanProblem::NoRights, plantext::kNoRights};
            // Counted against the store as it was before this apply wrote anything, so several
            // adds of one name do not disturb each other.
            const int named = namesOf(line.folder.folderId, bound).value(line.after.name);
            // Tested ahead of the count so that an install gets the plainer reason: planned with 0
            // and now finding 1, it reports the name as taken.
            if (line.nameMustBeFree && named > 0)
                throw LineFailure{PlanProblem::NameTaken, plantext::kNameTaken};
            // Fewer agents stop the line just as more do: planned with 1, both 0 and 2 fail.
            if (named != line.sameNamedBefore)
                throw LineFailure{PlanProblem::ChangedMeanwhile, plantext::kSameNamedMeanwhile};
            return checked;
        }
        try {
            checked.agent = m_reader.read(line.entryId, line.folder.storeId);
        } catch (const MapiError &e) {
            if (!gone(e))
                throw;
            throw LineFailure{PlanProblem::AgentGone, plantext::kAgentGone};
        }
        const AgentRecord &now = checked.agent.record;
        if (!now.manageable)
            throw LineFailure{PlanProblem::NoRights, plantext::kNoRights};
        // The first test guards the dereference in the last one. The folder is compared as well,
        // so an agent that now sits elsewhere counts as changed.
        if (!line.before || now.folder.folderId != line.folder.folderId || !now.sameState(*line.before))
            throw LineFailure{PlanProblem::ChangedMeanwhile, plantext::kChangedMeanwhile};
        checked.folder = checked.agent.folder;
        // Looked up now, while the binding that names the companion is still there.
        if (line.action == PlanAction::Remove)
            checked.companion = companionOf(m_session, checked.agent);
        return checked;
    }

    // Returns the entry ID of an agent it added.
    QString write(const Checked &checked)
    {
        const PlanLine &line = m_plan.lines[size_t(checked.line)];
        switch (line.action) {
        case PlanAction::Add: {
            BoundFolder bound = m_events.OpenBoundFolder(checked.folder, true);
            Binding binding = bound.bindings().Add();
            // There are no earlier settings to compare with, hence the null; a change passes those
            // it read.
            writeSettings(line.after, nullptr, binding);
            // Saved first, because the next step opens the agent's message by the binding's entry
            // ID.
            binding.SaveChanges();
            Message message = m_session.GetMessage(binding.EntryID());
            message.fields().Item(PR_EVENT_SCRIPT).SetValue(line.script.value_or(QString()));
            message.Update();
            message.SetSubject(line.after.name);
            message.Update();
            binding.SaveCustomChanges(message);
            bound.SaveChanges();
            return binding.EntryID();
        }
        case PlanAction::Change: {
            const AgentReading &agent = checked.agent;
            Binding binding = agent.binding;
            BoundFolder bound = agent.bound;
            Message message = agent.message;
            // Comes before any setting or script is touched.
            binding.PrepareSave();
            if (line.after != agent.record.settings)
                writeSettings(line.after, &agent.record.settings, binding);
            // Either branch saves the binding just once: together with the message when the script
            // changes, alone when only settings do.
            if (line.script) {
                message.fields().Item(PR_EVENT_SCRIPT).SetValue(*line.script);
                binding.SaveCustomChanges(message);
            } else {
                binding.SaveChanges();
            }
            bound.SaveChanges();
            return {};
        }
        case PlanAction::Remove: {
            const AgentReading &agent = checked.agent;
            Message message = agent.message;
            Message companion = checked.companion;
            // The binding goes first, then its message, then the log if one was found.
            agent.bound.bindings().RemoveBinding(agent.binding);
            message.Delete();
            if (!companion.isNull())
                companion.Delete();
            return {};
        }
        // Not reached from applyPlan(), which leaves Keep lines out.
        case PlanAction::Keep:
            break;
        }
        return {};
    }

private:
    // The folder's bindings by name, read once per folder: a plan that adds
    // ten thousand agents to one folder reads its bindings once.
    const QHash<QString, int> &namesOf(const QString &folderId, const BoundFolder &bound)
    {
        // The reference returned points into the cache and may not outlast the next insertion;
        // check() takes its number from it at once.
        auto known = m_names.find(folderId);
        if (known == m_names.end()) {
            QHash<QString, int> names;
            const Bindings bindings = bound.bindings();
            const int count = std::min(bindings.Count(), int(kMaxBindingIndex));
            for (int i = 1; i <= count; ++i)
                ++names[bindings.Item(qint16(i)).Name()];
            known = m_names.insert(folderId, names);
        }
        return *known;
    }

    const Session &m_session;
    EventsConfig &m_events;
    const Plan &m_plan;
    AgentReader m_reader;
    // By folder ID, then by agent name: how many bindings bear that name.
    QHash<QString, QHash<QString, int>> m_names;
};

} // namespace

// Collects the lines to write, checks them all, writes them all and commits. Failures come back in
// the result, with the line that was being worked on.
ApplyResult applyPlan(const Session &session, EventsConfig &events, const Plan &plan,
                      FailingLines failing)
{
    ApplyResult result;
    // One entry per plan line, skipped ones included, so that line numbers index it directly.
    result.addedIds.resize(plan.lines.size());
    std::vector<int> todo;
    for (int i = 0; i < int(plan.lines.size()); ++i) {
        const PlanLine &line = plan.lines[size_t(i)];
        if (line.fails()) {
            if (failing == FailingLines::Skip)
                continue;
            // Returns before a transaction is opened, reporting the first failing line with the
            // plan's own reason.
            result.failedLine = i;
            result.problem = line.problem;
            result.reason = line.problemText;
            return result;
        }
        if (line.action != PlanAction::Keep)
            todo.push_back(i);
    }
    // Nothing to do is not a failure: written stays false, but there is no failed line and no
    // reason.
    if (todo.empty())
        return result;

    // Lives outside the try block so that the catch clauses can tell which line was in hand.
    int current = -1;
    try {
        StoreTransaction transaction(session);
        // The walk looks once for what other programs changed, now that the
        // store is locked for this transaction: every folder and right read
        // below is the store's as it stands.
        const Session::FolderWalk walk(session);
        Applier applier(session, events, plan);
        std::vector<Checked> checked;
        checked.reserve(todo.size());
        // A separate pass, so that no line is judged by what an earlier one has just written.
        for (const int index : todo) {
            current = index;
            checked.push_back(applier.check(index));
        }
        for (const Checked &line : checked) {
            current = line.line;
            result.addedIds[size_t(line.line)] = applier.write(line);
        }
        // An error from the commit belongs to no single line.
        current = -1;
        transaction.commit();
        result.written = true;
    } catch (const LineFailure &failure) {
        result.failedLine = current;
        result.problem = failure.problem;
        result.reason = failure.text;
    } catch (const MapiError &e) {
        result.failedLine = current;
        result.problem = problemOf(e);
        result.reason = e.description();
        result.error = e.number();
    } catch (const std::exception &e) {
        result.failedLine = current;
        result.problem = PlanProblem::Refused;
        result.reason = QString::fromLocal8Bit(e.what());
        result.error = err::CallFailed;
    }
    // IDs gathered before a failure name agents that were not kept, so callers must not see them.
    if (!result.written)
        std::fill(result.addedIds.begin(), result.addedIds.end(), QString());
    return result;
}

QString applyFailureText(const Plan &plan, const ApplyResult &result)
{
    // Without a line to blame, as when the commit fails, only the reason is given.
    if (result.failedLine < 0 || result.failedLine >= int(plan.lines.size()))
        return kNothingWritten + result.reason;
    // Works on a copy with the failure put in, because the plan may have held the line as good and
    // lineText() would then list its changes.
    PlanLine line = plan.lines[size_t(result.failedLine)];
    line.problem = result.problem;
    line.problemText = result.reason;
    return kNothingWritten + plantext::lineText(line);
}

} // namespace quillon
