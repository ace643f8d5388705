// The schedule in words. Day and month names are the program's own English
// ones, like the " AM" and " PM" of its time boxes.
#include "agents/scheduletext.h"

#include "agents/schedulerules.h"

#include <QLocale>

namespace quillon {

namespace {

const QStringList kDayNames{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                            QStringLiteral("Sun")};

// Enough days ahead for three runs of a weekly schedule with one weekday.
constexpr int kDaysAhead = 3 * kWeekdays + 1;

bool isHourly(const ScheduleSpec &spec)
{
    // A record whose kind is not yet chosen is written as an hourly one.
    return spec.intScheduleType == schedule::Hourly || spec.intScheduleType == schedule::NotChosen;
}

int windowSpan(const ScheduleSpec &spec)
{
    return minutesOfDay(spec.dtEndTime) - minutesOfDay(spec.dtStartTime);
}

bool runsOn(const ScheduleSpec &spec, const QDate &day)
{
    if (spec.intScheduleType != schedule::Weekly)
        return true;
    return (spec.intDayMask & kWeekdayValues[day.dayOfWeek() - 1]) != 0;
}

QList<int> runMinutes(const ScheduleSpec &spec)
{
    QList<int> minutes;
    if (isHourly(spec)) {
        if (spec.intInterval <= 0)
            return minutes;
        const int end = minutesOfDay(spec.dtEndTime);
        for (int m = minutesOfDay(spec.dtStartTime); m <= end; m += spec.intInterval)
            minutes.append(m);
    } else if (spec.intScheduleType == schedule::Daily || spec.intScheduleType == schedule::Weekly) {
        minutes.append(minutesOfDay(spec.dtAt));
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
    if (interval == 60)
        return QStringLiteral("Every hour");
    if (interval < 60)
        return QStringLiteral("Every ") + plural(interval, QStringLiteral("minute"));
    if (interval % 60 == 0)
        return QStringLiteral("Every ") + plural(interval / 60, QStringLiteral("hour"));
    return QStringLiteral("Every ") + plural(interval / 60, QStringLiteral("hour")) + QLatin1Char(' ')
        + plural(interval % 60, QStringLiteral("minute"));
}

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
    if (run.date() == now.date())
        return time;
    return kDayNames[run.date().dayOfWeek() - 1] + QLatin1Char(' ')
        + QString::number(run.date().month()) + QLatin1Char('/') + QString::number(run.date().day())
        + QLatin1Char(' ') + time;
}

} // namespace

QList<QDateTime> nextRuns(const ScheduleSpec &spec, const QDateTime &now, int count)
{
    QList<QDateTime> runs;
    const QList<int> minutes = runMinutes(spec);
    if (minutes.isEmpty())
        return runs;
    const QTime nowTime = now.time();
    const int nowMinute = nowTime.hour() * 60 + nowTime.minute();
    for (int ahead = 0; ahead <= kDaysAhead && runs.size() < count; ++ahead) {
        const QDate day = now.date().addDays(ahead);
        if (!runsOn(spec, day))
            continue;
        for (int m : minutes) {
            if (ahead == 0 && m <= nowMinute)
                continue;
            runs.append(QDateTime(day, QTime(m / 60, m % 60)));
            if (runs.size() == count)
                break;
        }
    }
    return runs;
}

QString scheduleInWords(const ScheduleSpec &spec, const QDateTime &now)
{
    QString words;
    if (isHourly(spec)) {
        if (spec.intInterval <= 0)
            return QStringLiteral("Never runs: the interval is %1 minutes").arg(spec.intInterval);
        if (windowSpan(spec) < 0)
            return QStringLiteral("Never runs: the end comes before the start");
        words = every(spec.intInterval);
        if (minutesOfDay(spec.dtStartTime) == 0 && windowSpan(spec) >= kMinutesPerDay - 1)
            words += QStringLiteral(" all day");
        else
            words += QStringLiteral(" from ") + timeText(spec.dtStartTime) + QStringLiteral(" to ")
                + timeText(spec.dtEndTime);
    } else if (spec.intScheduleType == schedule::Daily) {
        words = QStringLiteral("Every day at ") + timeText(spec.dtAt);
    } else if (spec.intScheduleType == schedule::Weekly) {
        const qint16 days = spec.intDayMask & 127;
        if (days == 0)
            return QStringLiteral("Never runs: no weekday is chosen");
        words = (days == 127 ? QStringLiteral("Every day") : QStringLiteral("Every ") + dayList(days))
            + QStringLiteral(" at ") + timeText(spec.dtAt);
    } else {
        return QString();
    }

    QStringList next;
    for (const QDateTime &run : nextRuns(spec, now))
        next.append(runText(run, now));
    if (!next.isEmpty())
        words += QStringLiteral("; next: ") + next.join(QStringLiteral(", "));
    return words;
}

} // namespace quillon
