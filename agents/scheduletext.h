// SPDX-License-Identifier: Apache-2.0
// A schedule in words with its next three run times, for the line under the
// schedule dialog's frames: "Every 15 minutes from 6:00 AM to 6:00 PM; next:
// 9:15 AM, 9:30 AM, 9:45 AM". It only describes; it never changes a record.
#pragma once

#include "agents/schedulerecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace quillon {

// The next `count` run times after `now` (the same minute does not count).
// Empty for a schedule that never runs.
QList<QDateTime> nextRuns(const ScheduleSpec &record, const QDateTime &now, int count = 3);

// The words describe the record as a binding would get it
// (scheduleAsWritten): a kind not yet chosen reads as every hour, all day.
QString scheduleInWords(const ScheduleSpec &record, const QDateTime &now);

} // namespace quillon
