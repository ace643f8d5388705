// SPDX-License-Identifier: Apache-2.0
// A planned change to many agents, shown before anything is written: one
// line per agent and folder saying what will change (a summary of the line
// differences for a script) and which lines will fail (no rights, the
// folder gone, the agent gone or changed meanwhile, an agent of that name
// already there). A plan is made from the store as it stands; applying it
// (planapply.h) checks every line again inside one transaction.
//
// Three ways to make one:
//   FleetPlanner planner(session, events);
//   Plan a = planner.planDesired(readAgentFiles(dir), prune);   // the files' state
//   Plan b = planner.planChange(chosen, AgentOperation::setActive(false));
//   Plan c = planner.planInstall(folders, settings, scriptText);
#pragma once

#include "fleet/agentfiles.h"
#include "fleet/agentinventory.h"
#include "fleet/agentsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillon {

class EventsConfig;
class Session;

enum class PlanAction { Add, Change, Remove, Keep };

enum class PlanProblem {
    None,
    NoRights,         // the user does not hold all six rights on the folder
    FolderGone,       // no folder has that path, or it was deleted
    FolderAmbiguous,  // more than one folder has that path
    AgentGone,        // the agent was deleted
    ChangedMeanwhile, // the agent (or the folder's agents of that name) changed since the plan
    NameTaken,        // an agent of that name is already in the folder
    Refused,          // the store refused the write (apply only)
};

struct PlanLine
{
    PlanAction action = PlanAction::Keep;
    FolderPlace folder;
    QString entryId; // the agent's binding message; empty for an add
    // The agent as the plan read it (none for an add): the stamp the apply
    // compares the agent against.
    std::optional<AgentRecord> before;
    // What the agent will be; for a removal, what it was.
    AgentSettings after;
    // The script an add writes, or the one a change puts in place of the
    // old; none where the script stays.
    std::optional<QString> script;
    // What will change, in words: "events new -> new, update",
    // "script 2 changed, 1 added".
    QStringList changes;
    // An add: how many agents of its name the folder had when planned, so
    // that one added there meanwhile is noticed. An install wants none.
    int sameNamedBefore = 0;
    bool nameMustBeFree = false;
    PlanProblem problem = PlanProblem::None;
    QString problemText;
    // What asked for the line, for messages: "agents.json, agent 3 (...)".
    QString source;

    // The agent's name as it stands (an add's: the one it will have).
    QString name() const { return before ? before->settings.name : after.name; }
    bool fails() const { return problem != PlanProblem::None; }
};

struct Plan
{
    std::vector<PlanLine> lines;

    int count(PlanAction action) const;
    int failing() const;
    // Whether applying it would write anything, failing lines aside.
    bool changesAnything() const;
};

// An agent or a folder, by entry ID and store ID.
struct StoreObjectRef
{
    QString entryId;
    QString storeId;
};

// One change to chosen agents.
struct AgentOperation
{
    enum class Kind { SetScript, SetActive, SetEvents, SetSchedule, Delete };
    Kind kind = Kind::SetActive;
    QString script;
    bool active = true;
    qint16 eventMask = 0;
    ScheduleValues schedule;

    static AgentOperation setScript(const QString &text);
    static AgentOperation setActive(bool active);
    static AgentOperation setEvents(qint16 mask);
    static AgentOperation setSchedule(const ScheduleValues &schedule);
    static AgentOperation remove();
};

class FleetPlanner
{
public:
    FleetPlanner(const Session &session, EventsConfig &events);

    // Makes every agent the files list match them, adding those missing;
    // with `prune`, every other agent of the stores is removed. Lines come
    // in the files' order, then the removals in the store's.
    Plan planDesired(const std::vector<DesiredAgent> &desired, bool prune);
    // The operation on each of the agents (each once); one line each, a
    // Keep line for an agent it would not change.
    Plan planChange(const QList<StoreObjectRef> &agents, const AgentOperation &operation);
    // A new agent with `settings` and `script` in each folder.
    Plan planInstall(const QList<StoreObjectRef> &folders, const AgentSettings &settings,
                     const QString &script);

private:
    const Session &m_session;
    EventsConfig &m_events;
};

// Texts of plan lines, shared by the command line and the windows.
namespace plantext {
inline const QString kAdd = QStringLiteral("add");
inline const QString kChange = QStringLiteral("change");
inline const QString kRemove = QStringLiteral("remove");
inline const QString kKeep = QStringLiteral("keep");
inline const QString kFails = QStringLiteral("FAILS: ");
inline const QString kNoRights =
    QStringLiteral("you do not hold all six access rights on the folder");
inline const QString kFolderGone = QStringLiteral("the store has no folder %1");
inline const QString kFolderDeleted = QStringLiteral("the folder is no longer there");
inline const QString kFolderAmbiguous = QStringLiteral("more than one folder of the store has the path %1");
inline const QString kAgentGone = QStringLiteral("the agent is no longer there");
inline const QString kChangedMeanwhile = QStringLiteral("the agent was changed since the plan was made");
inline const QString kSameNamedMeanwhile =
    QStringLiteral("the folder's agents of this name changed since the plan was made");
inline const QString kNameTaken = QStringLiteral("an agent of this name is already in the folder");

// "change  \Public Folders\All Public Folders\Sales "Auto Reply": events
// new -> new, update; script 2 changed"; a failing line ends in
// "FAILS: " and why.
QString lineText(const PlanLine &line);
// "2 to add, 1 to change, 0 to remove, 7 unchanged", and "; 1 line fails".
QString summaryText(const Plan &plan);
} // namespace plantext

} // namespace quillon
