// SPDX-License-Identifier: Apache-2.0
// The words agent settings are written in, in the agent files and in plan
// lines: events and schedule days as lists of names, schedule kinds by
// name, times of day as "06:00". A value the words cannot say (a bit no
// event has, a time not on the schedule's day zero) is written as it
// stands instead, so that nothing read from a store is lost on its way
// through a file.
#pragma once

#include "fleet/agentsettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillon::words {

// The event mask's names by bit (1, 2, 4, 8), as the installed-agents
// list heads its columns.
inline const QStringList kEventNames = {QStringLiteral("scheduled"), QStringLiteral("new"),
                                        QStringLiteral("update"), QStringLiteral("delete")};
// The schedule's days by bit (1 Mon .. 64 Sun) and its kinds by number.
inline const QStringList kDayNames = {QStringLiteral("Mon"), QStringLiteral("Tue"),
                                      QStringLiteral("Wed"), QStringLiteral("Thu"),
                                      QStringLiteral("Fri"), QStringLiteral("Sat"),
                                      QStringLiteral("Sun")};
inline const QStringList kScheduleTypeNames = {QStringLiteral("none"), QStringLiteral("hourly"),
                                               QStringLiteral("daily"), QStringLiteral("weekly")};

// The names of the bits set in `mask` out of `names` (bit i is names[i]);
// nothing when `mask` has a bit beyond them.
std::optional<QStringList> bitNames(qint16 mask, const QStringList &names);
// The mask of the names; nothing when one of them is none of `names`.
std::optional<qint16> maskOfNames(const QStringList &given, const QStringList &names);

// "06:00", "06:00:30" or "06:00:30.250" for a time on the schedule's day
// zero in local time; any other time as an instant in UTC,
// "2027-01-02T09:00:00.000Z"; an invalid time as an empty text.
QString timeWord(const QDateTime &time);
// The reverse: a time of day, or a date and time with "Z" or an offset.
// Nothing for any other text.
std::optional<QDateTime> timeFromWord(const QString &word);

// For plan lines: "new, update" ("none" for a mask of 0, the number for a
// mask the names cannot say), and "daily at 07:30 on Mon Tue" ("none" for
// an empty schedule).
QString eventsText(qint16 mask);
QString scheduleText(const ScheduleValues &schedule);

} // namespace quillon::words
