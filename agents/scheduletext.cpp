// SPDX-License-Identifier: Apache-2.0
// The schedule in words. Day and month names are the program's own English
// ones, like the " AM" and " PM" of its time boxes.
#include "agents/scheduletext.h"

#include "agents/schedulerules.h"

#include <QLocale>

namespace quillon {

namespace {

// Turns a schedule record into a sentence and works out its coming run times. scheduleInWords
// passes the record through scheduleAsWritten, picks the wording by schedule type, then appends
// what nextRuns finds. nextRuns walks forward day by day from the given time, asking runsOn
// whether a day counts and taking the minutes within it from runMinutes. Nothing is kept between
// calls; the current time comes in as a parameter.
const QStringList kDayNames{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                            QStringLiteral("Sun")};

// Enough days ahead for three runs of a weekly schedule with one weekday.
constexpr int kDaysAhead = 3 * kWeekdays + 1;

bool isHourly(const ScheduleSpec &record)
{
    return record.intScheduleType == schedule::Hourly;
}

// Negative when the end lies before the start. Zero is a usable window: it gives one run a day.
int windowSpan(const ScheduleSpec &record)
{
    return minutesOfDay(record.dtEndTime) - minutesOfDay(record.dtStartTime);
}

bool runsOn(const ScheduleSpec &record, const QDate &day)
{
    // Only a weekly record is held to its day mask.
    if (record.intScheduleType != schedule::Weekly)
        return true;
    // QDate counts Monday as 1 and Sunday as 7, so the day tables start with Monday at index 0.
    return (record.intDayMask & kWeekdayValues[day.dayOfWeek() - 1]) != 0;
}

QList<int> runMinutes(const ScheduleSpec &record)
{
    QList<int> minutes;
    if (isHourly(record)) {
        // A step of zero would never get past the end, and a negative one would move away from it.
        if (record.intInterval <= 0)
            return minutes;
        const int end = minutesOfDay(record.dtEndTime);
        // The end itself counts: 6:00 AM to 7:00 AM every 15 minutes gives 360, 375, 390, 405 and
        // 420. An end before the start gives an empty list.
        for (int m = minutesOfDay(record.dtStartTime); m <= end; m += record.intInterval)
            minutes.append(m);
    } else if (record.intScheduleType == schedule::Daily || record.intScheduleType == schedule::Weekly) {
        minutes.append(minutesOfDay(record.dtAt));
    }
    return minutes;
}

QString plural(int n, const QString &unit)
{
    return n == 1 ? QStringLiteral("1 ") + unit : QString::number(n) + QLatin1Char(' ') + unit + QLatin1Char('s');
}

QString every(int interval)
{
    if (interval == 1)
        return QStringLiteral("Every minute");
    // Tested ahead of the whole-hour case, which would say "Every 1 hour".
    if (interval == 60)
        return QStringLiteral("Every hour");
    if (interval < 60)
        return QStringLiteral("Every ") + plural(interval, QStringLiteral("minute"));
    if (interval % 60 == 0)
        return QStringLiteral("Every ") + plural(interval / 60, QStringLiteral("hour"));
    // 90 gives "Every 1 hour 30 minutes".
    return QStringLiteral("Every ") + plural(interval / 60, QStringLiteral("hour")) + QLatin1Char(' ')
        + plural(interval % 60, QStringLiteral("minute"));
}

// The mask must name at least one weekday, because takeLast() needs a list that is not empty;
// scheduleInWords returns before calling this when no day is set.
QString dayList(qint16 mask)
{
    QStringList names;
    for (int day = 0; day < kWeekdays; ++day) {
        if (mask & kWeekdayValues[day])
            names.append(kDayNames[day]);
    }
    if (names.size() == 1)
        return names.first();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString runText(const QDateTime &run, const QDateTime &now)
{
    const QString time = timeText(timeValue(run.time().hour() * 60 + run.time().minute()));
    // A run on another day also gets its weekday and month/day, as in "Tue 3/5 9:00 AM".
    if (run.date() == now.date())
        return time;
    return kDayNames[run.date().dayOfWeek() - 1] + QLatin1Char(' ')
        + QString::number(run.date().month()) + QLatin1Char('/') + QString::number(run.date().day())
        + QLatin1Char(' ') + time;
}

} // namespace

// The runs come out in time order, since both the days and the minutes within a day ascend.
QList<QDateTime> nextRuns(const ScheduleSpec &shown, const QDateTime &now, int count)
{
    const ScheduleSpec record = scheduleAsWritten(shown);
    QList<QDateTime> runs;
    const QList<int> minutes = runMinutes(record);
    if (minutes.isEmpty())
        return runs;
    const QTime nowTime = now.time();
    const int nowMinute = nowTime.hour() * 60 + nowTime.minute();
    for (int ahead = 0; ahead <= kDaysAhead && runs.size() < count; ++ahead) {
        const QDate day = now.date().addDays(ahead);
        if (!runsOn(record, day))
            continue;
        for (int m : minutes) {
            // Seconds are dropped: at 9:15:40 nowMinute is 555, so a 9:15 run is skipped and 9:30
            // (570) is the first taken.
            if (ahead == 0 && m <= nowMinute)
                continue;
            runs.append(QDateTime(day, QTime(m / 60, m % 60)));
            // Leaves the inner loop only; the size test in the outer loop then ends the search.
            if (runs.size() == count)
                break;
        }
    }
    return runs;
}

QString scheduleInWords(const ScheduleSpec &shown, const QDateTime &now)
{
    // What a binding would get, so that the words and the writing agree.
    const ScheduleSpec record = scheduleAsWritten(shown);
    QString words;
    if (isHourly(record)) {
        if (record.intInterval <= 0)
            return QStringLiteral("Never runs: the interval is %1 minutes").arg(record.intInterval);
        if (windowSpan(record) < 0)
            return QStringLiteral("Never runs: the end comes before the start");
        words = every(record.intInterval);
        // 12:00 AM to 11:59 PM spans 1439 minutes, which is enough to read as all day.
        if (minutesOfDay(record.dtStartTime) == 0 && windowSpan(record) >= kMinutesPerDay - 1)
            words += QStringLiteral(" all day");
        else
            words += QStringLiteral(" from ") + timeText(record.dtStartTime) + QStringLiteral(" to ")
                + timeText(record.dtEndTime);
    } else if (record.intScheduleType == schedule::Daily) {
        words = QStringLiteral("Every day at ") + timeText(record.dtAt);
    } else if (record.intScheduleType == schedule::Weekly) {
        // Keeps the seven weekday bits, so that no other bit can upset the comparisons with 0 and
        // 127.
        const qint16 days = record.intDayMask & 127;
        if (days == 0)
            return QStringLiteral("Never runs: no weekday is chosen");
        words = (days == 127 ? QStringLiteral("Every day") : QStringLiteral("Every ") + dayList(days))
            + QStringLiteral(" at ") + timeText(record.dtAt);
    } else {
        return QString();
    }

    QStringList next;
    // nextRuns applies scheduleAsWritten to this record a second time, so that function must leave
    // its own result unchanged, or the words and the times would disagree.
    for (const QDateTime &run : nextRuns(record, now))
        next.append(runText(run, now));
    if (!next.isEmpty())
        words += QStringLiteral("; next: ") + next.join(QStringLiteral(", "));
    return words;
}

} // namespace quillon
