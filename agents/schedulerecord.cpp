// SPDX-License-Identifier: Apache-2.0
// The schedule record's time values and their text forms.
#include "agents/schedulerecord.h"

#include "agents/schedulerules.h"

#include "platform/store/events.h"

#include <QRegularExpression>
#include <cmath>

namespace quillon {

// Converts between times as fractions of a day, whole minutes, 12-hour text and QDateTime, and
// writes a schedule record to a binding. Formatting goes through minutesOfDay, which drops the
// date part and rounds to the minute. gSchedule is shared by the whole program, so a change made
// through one user of it is seen by the others.
ScheduleSpec gSchedule;

namespace {

// Day 0 of the date values the event library counts in.
const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;

QString twelveHourText(double value, bool twoDigitHour)
{
    const int minutes = minutesOfDay(value);
    const int hour24 = minutes / 60;
    int hour12 = hour24 % 12;
    // Hours 0 and 12 both leave 0 here and are shown as 12: 30 minutes gives 12:30 AM, 750 gives
    // 12:30 PM.
    if (hour12 == 0)
        hour12 = 12;
    const QString hour = twoDigitHour ? QStringLiteral("%1").arg(hour12, 2, 10, QLatin1Char('0'))
                                      : QString::number(hour12);
    return hour + QLatin1Char(':') + QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'))
        + (hour24 < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

} // namespace

double timeValue(int minutes)
{
    minutes %= kMinutesPerDay;
    // The remainder of a negative number is negative in C++: -15 stays -15 above and becomes 1425
    // here, which is 11:45 PM.
    if (minutes < 0)
        minutes += kMinutesPerDay;
    return minutes / double(kMinutesPerDay);
}

int minutesOfDay(double value)
{
    const double fraction = value - std::floor(value);
    int minutes = int(std::lround(fraction * kMinutesPerDay));
    // Rounding can reach 1440: 11:59:45 PM is 1439.75 minutes, rounds up to 1440 and wraps to 0.
    return minutes % kMinutesPerDay;
}

QString timeText(double value)
{
    return twelveHourText(value, false);
}

QString timeBoxText(double value)
{
    return twelveHourText(value, true);
}

std::optional<double> parseTimeText(const QString &text)
{
    // Hours, then minutes (and seconds) after colons, then AM or PM. A
    // bare hour needs AM or PM; without them the hours count from 0 to 23.
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{1,2})(?::(\\d{2})(?::(\\d{2}))?)?\\s*(?:([AaPp])[Mm])?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const bool twelveHour = !m.captured(4).isEmpty();
    if (!twelveHour && m.captured(2).isEmpty())
        return std::nullopt;
    const int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const int second = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (minute > 59 || second > 59)
        return std::nullopt;
    int hour24 = hour;
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = m.captured(4).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        hour24 = hour % 12 + (pm ? 12 : 0);
    } else if (hour > 23) {
        return std::nullopt;
    }
    return (hour24 * 3600 + minute * 60 + second) / 86400.0;
}

QDateTime dateTimeFromValue(double value)
{
    return QDateTime(kDayZero, QTime(0, 0)).addMSecs(qint64(std::llround(value * kMsPerDay)));
}

double valueFromDateTime(const QDateTime &when)
{
    if (!when.isValid())
        return 0.0;
    return QDateTime(kDayZero, QTime(0, 0)).msecsTo(when) / double(kMsPerDay);
}

void writeSchedule(ScheduleSpec &record, Schedule &target)
{
    record = scheduleAsWritten(record);
    target.Clear();
    target.SetAt(dateTimeFromValue(record.dtAt));
    target.SetDays(record.intDayMask);
    target.SetEndTime(dateTimeFromValue(record.dtEndTime));
    target.SetStartTime(dateTimeFromValue(record.dtStartTime));
    target.Setinterval(record.intInterval);
    target.SetType(record.intScheduleType);
}

} // namespace quillon
