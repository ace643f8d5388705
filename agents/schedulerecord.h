// SPDX-License-Identifier: Apache-2.0
// The schedule being edited (gSchedule): one record for the whole program,
// filled and written into bindings by the installation tab and the agent
// properties dialog, edited by the schedule dialog. Times are date values as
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

// The one schedule being edited.
extern ScheduleSpec gSchedule;

// What resetting a schedule to its defaults gives.
inline ScheduleSpec defaultSchedule() { return ScheduleSpec{}; }

// Time values of the record: a time of day in whole minutes (0..1439) and
// back. Minutes outside a day wrap into it.
double timeValue(int minutesOfDay);
int minutesOfDay(double timeValue);

// "6:00 AM": how a stored time is shown when the dialog opens.
QString timeText(double timeValue);
// "06:00 AM": how a time box shows a stepped time.
QString steppedTimeText(double timeValue);
// A time typed or shown in the 12-hour form ("6:00 AM", "06:15 PM",
// "6:00:00 AM"); nullopt for a text that is no time.
std::optional<double> parseTimeText(const QString &text);

// The date value as the event library takes it, and back.
QDateTime dateTimeFromValue(double value);
double valueFromDateTime(const QDateTime &when);

// Writes the record into a binding's schedule in the installer's fixed
// order: Clear, At, Days, EndTime, StartTime, interval; a type not yet
// chosen becomes hourly in the record itself; then Type.
void writeSchedule(ScheduleSpec &record, Schedule &target);

} // namespace quillon
