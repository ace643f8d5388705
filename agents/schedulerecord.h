// SPDX-License-Identifier: Apache-2.0
// The schedule being edited: a record the installation tab (gSchedule) and
// each opening of the agent properties dialog (one of its own) fill and
// write into bindings, and the schedule dialog edits. Times are date values as
// the event library's schedule takes them: days as a double, date part 0, so
// that the fraction is the time of day (6:00 AM is 0.25).
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace quillon {

class Schedule;

// The schedule kinds as the binding's schedule numbers them.
namespace schedule {
constexpr qint16 NotChosen = 0;
constexpr qint16 Hourly = 1;
constexpr qint16 Daily = 2;
constexpr qint16 Weekly = 3;
} // namespace schedule

constexpr int kMinutesPerDay = 1440;

struct ScheduleSpec
{
    double dtAt = 0.0;              // 12:00 AM
    qint16 intDayMask = 127;        // every day
    double dtStartTime = 0.25;      // 6:00 AM
    double dtEndTime = 0.75;        // 6:00 PM
    qint16 intInterval = 1;
    qint16 intScheduleType = schedule::NotChosen;

    bool operator==(const ScheduleSpec &) const = default;
};

// The installation tab's schedule: what its Schedule button edits and its
// installations write. The agent properties dialog never touches it, so
// that neither place changes the schedule the other shows.
extern ScheduleSpec gSchedule;

// What resetting a schedule to its defaults gives.
inline ScheduleSpec defaultSchedule() { return ScheduleSpec{}; }

// Time values of the record: a time of day in whole minutes (0..1439) and
// back. Minutes outside a day wrap into it.
double timeValue(int minutesOfDay);
int minutesOfDay(double timeValue);

// "6:00 AM": how a time reads in a sentence.
QString timeText(double timeValue);
// "06:00 AM": how the schedule dialog's time boxes show every time, stored,
// stepped or typed.
QString timeBoxText(double timeValue);
// A time typed or shown: the 12-hour form ("6:00 AM", "06:15 pm", "6 PM",
// "6:00:00 AM") or the 24-hour one ("21:30", "0:15"); nullopt for a text
// that is no time of day.
std::optional<double> parseTimeText(const QString &text);

// The date value as the event library takes it, and back.
QDateTime dateTimeFromValue(double value);
double valueFromDateTime(const QDateTime &when);

// Writes the record into a binding's schedule in the installer's fixed
// order: Clear, At, Days, EndTime, StartTime, interval, Type. A kind not yet
// chosen is first made, in the record itself, what the dialog shows for it
// (scheduleAsWritten), so that a binding never gets type 0 and never a
// schedule other than the one the user could see.
void writeSchedule(ScheduleSpec &record, Schedule &target);

} // namespace quillon
