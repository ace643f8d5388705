// SPDX-License-Identifier: Apache-2.0
// Applying a plan: every change it lists in one store transaction, all or
// nothing. Inside the transaction, before anything is written, each line
// is checked again against the store as it is now: the folder is there,
// the user still holds all six rights on it (read afresh), the agent is as
// the plan read it (its settings and its script's SHA-256), and a folder
// that was to get a new agent has as many of that name as when planned.
// Then the lines are written in order through the event library's calls
// (create, change, delete in their fixed orders), so that everything the
// store writes with a change comes along. The first line that fails, in
// the check or in the writing, stops the apply and nothing is written.
#pragma once

#include "fleet/fleetplan.h"

#include <QString>

#include <vector>

namespace quillon {

class EventsConfig;
class Session;

// What to do with lines the plan already knows will fail: refuse the
// whole apply, or leave them out and apply the rest.
enum class FailingLines { Refuse, Skip };

struct ApplyResult
{
    bool written = false;  // the plan's changes are in the store
    int failedLine = -1;   // the line that stopped it, -1 for none
    PlanProblem problem = PlanProblem::None;
    QString reason;        // why, in words, with the store's own where it refused
    qint32 error = 0;      // the store's error number, where it raised one
    // By line: the entry ID of the agent an add made.
    std::vector<QString> addedIds;

    bool failed() const { return !reason.isEmpty(); }
};

ApplyResult applyPlan(const Session &session, EventsConfig &events, const Plan &plan,
                      FailingLines failing = FailingLines::Refuse);

// "Nothing was written: change \Public Folders\Sales "Auto Reply": FAILS:
// the agent was changed since the plan was made".
QString applyFailureText(const Plan &plan, const ApplyResult &result);
inline const QString kNothingWritten = QStringLiteral("Nothing was written: ");

} // namespace quillon
