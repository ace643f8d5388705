// SPDX-License-Identifier: Apache-2.0
// The schedule dialog's rules.
#include "agents/schedulerules.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace quillon {

namespace {

const QString kTwelveAm = QStringLiteral("12:00 AM");
const QString kElevenFiftyNinePm = QStringLiteral("11:59 PM");
constexpr int kTimeStepMinutes = 15;
constexpr int kHourMinutes = 60;

const QStringList kWeekdayBoxNames{
    QStringLiteral("chkMon"), QStringLiteral("chkTues"), QStringLiteral("chkWed"),
    QStringLiteral("chkThur"), QStringLiteral("chkFri"), QStringLiteral("chkSat"),
    QStringLiteral("chkSun")};

const QStringList kWindowBoxes{QStringLiteral("DTPickerStart"), QStringLiteral("UpDownStart"),
                               QStringLiteral("DTPickerEnd"), QStringLiteral("UpDownEnd")};

const QStringList kIntervalControls{QStringLiteral("txtHrs"), QStringLiteral("UpDownHrs"),
                                    QStringLiteral("txtMin"), QStringLiteral("UpDownMin"),
                                    QStringLiteral("lblHrs"), QStringLiteral("lblMin")};

void add(QList<ControlSwitch> &list, const QStringList &names, bool enabled)
{
    for (const QString &name : names)
        list.append({name, enabled});
}

// A whole number from a box's number, kept within what an int holds.
int wholeNumber(double number)
{
    // The clamp comes before the cast because converting a double beyond int's range is undefined.
    return int(std::clamp(std::trunc(number), -1e9, 1e9));
}

int windowMinutes(double start, double end)
{
    return int(std::lround((end - start) * kMinutesPerDay));
}

} // namespace

KindEffect kindEffect(qint16 kind)
{
    const bool hourly = kind == schedule::Hourly;
    KindEffect effect;
    effect.everySelected = hourly;
    QList<ControlSwitch> &s = effect.switches;
    // The window boxes start off for each kind, hourly too; it takes windowBoxSwitches(false) to
    // turn them on.
    add(s, kWindowBoxes, false);
    add(s, {QStringLiteral("fraOnly"), QStringLiteral("optStart"), QStringLiteral("lblEnd"),
            QStringLiteral("optEvery")}, hourly);
    add(s, kIntervalControls, hourly);
    add(s, {QStringLiteral("optAllDay")}, hourly);
    add(s, {QStringLiteral("optAt")}, !hourly);
    add(s, {QStringLiteral("fraRun")}, true);
    add(s, {QStringLiteral("DTPickerAT"), QStringLiteral("UpDownAT")}, !hourly);
    add(s, kWeekdayBoxNames, kind == schedule::Weekly);
    return effect;
}

QList<ControlSwitch> windowBoxSwitches(bool allDaySelected)
{
    QList<ControlSwitch> s;
    add(s, kWindowBoxes, !allDaySelected);
    return s;
}

ScheduleForm fillForm(const ScheduleSpec &record)
{
    ScheduleForm form;
    switch (record.intScheduleType) {
    case schedule::NotChosen:
        form.kind = schedule::Hourly;
        form.every = true;
        form.allDay = true;
        break;
    case schedule::Hourly:
        form.kind = schedule::Hourly;
        form.every = true;
        if (record.intInterval >= 60) {
            form.hrs = QString::number(record.intInterval / 60);
            form.min = QString::number(record.intInterval % 60);
        } else {
            form.hrs = QStringLiteral("0");
            form.min = QString::number(record.intInterval);
        }
        if (windowMinutes(record.dtStartTime, record.dtEndTime) >= kMinutesPerDay - 1) {
            form.allDay = true;
            form.start = kTwelveAm;
            form.end = kElevenFiftyNinePm;
        } else {
            form.allDay = false;
            form.start = timeBoxText(record.dtStartTime);
            form.end = timeBoxText(record.dtEndTime);
        }
        break;
    case schedule::Daily:
    case schedule::Weekly:
        form.kind = record.intScheduleType;
        form.every = false;
        if (record.intScheduleType == schedule::Weekly)
            form.days = dayBoxesForMask(record.intDayMask);
        form.at = timeBoxText(record.dtAt);
        break;
    default:
        break;
    }
    return form;
}

WeekdayBoxes dayBoxesForMask(qint16 mask)
{
    WeekdayBoxes days{};
    int rest = mask;
    for (int day = kWeekdays - 1; day >= 0 && rest != 0; --day) {
        const int value = kWeekdayValues[day];
        // Mask 5 skips the values from 64 down to 8, checks Wednesday (5 >= 4), leaves 1 and then
        // checks Monday.
        if (rest >= value) {
            days[day] = true;
            rest %= value;
        }
    }
    return days;
}

qint16 maskForDayBoxes(const WeekdayBoxes &days)
{
    qint16 mask = 0;
    for (int day = 0; day < kWeekdays; ++day) {
        if (days[day])
            mask += kWeekdayValues[day];
    }
    return mask;
}

QString stepTimeText(const QString &text, bool up)
{
    return shiftTimeText(text, up ? kTimeStepMinutes : -kTimeStepMinutes);
}

QString shiftTimeText(const QString &text, int minutes)
{
    const std::optional<double> value = parseTimeText(text);
    if (!value)
        return text;
    return timeBoxText(timeValue(minutesOfDay(*value) + minutes));
}

int timeBoxKeyStep(int key, bool keypad)
{
    switch (key) {
    case Qt::Key_Plus:
        return keypad ? kTimeStepMinutes : 0;
    case Qt::Key_Minus:
        return keypad ? -kTimeStepMinutes : 0;
    case Qt::Key_Up:
        return kTimeStepMinutes;
    case Qt::Key_Down:
        return -kTimeStepMinutes;
    case Qt::Key_PageUp:
        return kHourMinutes;
    case Qt::Key_PageDown:
        return -kHourMinutes;
    default:
        return 0;
    }
}

QString stepCountText(const QString &text, int step, int minimum, int maximum, bool up)
{
    const double number = leadingNumber(text);
    // Clamped before the step as well as after, so 99 in a box with maximum 45 and step 15 goes
    // down to 30, not 45. std::clamp needs minimum <= maximum.
    int value = int(std::clamp<double>(std::round(number), minimum, maximum));
    value = std::clamp(value + (up ? step : -step), minimum, maximum);
    return QString::number(value);
}

double leadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype begin = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    bool digits = false;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point has no digits and counts as no number; "1.5h" gives 1.5 and "1e3" gives
    // 1.
    if (!digits)
        return 0.0;
    return text.mid(begin, i - begin).toDouble();
}

qint16 intervalFromBoxes(const QString &hrs, const QString &min)
{
    const double minutes = leadingNumber(hrs) * 60 + leadingNumber(min);
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for other code. A half goes to the even side: 22.5 gives 22 and 23.5 gives 24.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(minutes);
    std::fesetround(saved);
    // Written as a negation so that a NaN fails too. 600 hours is 36000 minutes and gives 0.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return 0;
    return qint16(rounded);
}

ScheduleOk scheduleOk(const ScheduleForm &form, const ScheduleSpec &before)
{
    // Starts from the old record, so fields the chosen kind does not use keep their values.
    ScheduleOk ok{before, false, false};
    ScheduleSpec &record = ok.record;
    const auto timeOr = [](const QString &text, double fallback) {
        return parseTimeText(text).value_or(fallback);
    };

    switch (form.kind) {
    case schedule::Hourly: {
        record.intScheduleType = schedule::Hourly;
        int interval = intervalFromBoxes(form.hrs, form.min);
        // The test for 0 comes first, since a remainder by 0 is undefined.
        const auto divides = [&interval](int span) { return interval != 0 && span % interval == 0; };
        const int window =
            windowMinutes(timeOr(form.start, record.dtStartTime), timeOr(form.end, record.dtEndTime));
        const bool fits = form.allDay ? divides(kMinutesPerDay) : divides(60 * window);
        if (!fits) {
            ok.adjustmentShown = true;
            const int minutes = wholeNumber(leadingNumber(form.min));
            if (interval == 0) {
                // Nothing divides by 0: the interval stays as it is.
            } else if (!form.allDay || minutes == 0) {
                interval = kMinutesPerDay % interval;
            } else {
                const int hours = wholeNumber(leadingNumber(form.hrs) * 60);
                if (hours != 0) {
                    interval = kMinutesPerDay % hours;
                    // An hour part that divides the day becomes the interval itself. With all day,
                    // 2 hours 50 minutes is 170, which does not divide 1440; the hour part 120
                    // does, so the interval becomes 120.
                    if (interval == 0)
                        interval = hours;
                }
            }
        }
        if (interval == 0) {
            ok.keepOpen = true;
            // The kind was already set above, so the whole record goes back to its old content.
            ok.record = before;
            return ok;
        }
        record.intInterval = qint16(interval);
        if (form.allDay) {
            record.dtStartTime = timeValue(0);
            record.dtEndTime = timeValue(kMinutesPerDay - 1);
        } else {
            record.dtStartTime = timeOr(form.start, record.dtStartTime);
            record.dtEndTime = timeOr(form.end, record.dtEndTime);
        }
        break;
    }
    case schedule::Daily:
        record.intScheduleType = schedule::Daily;
        record.dtAt = timeOr(form.at, record.dtAt);
        break;
    case schedule::Weekly:
        record.intScheduleType = schedule::Weekly;
        record.dtAt = timeOr(form.at, record.dtAt);
        record.intDayMask = maskForDayBoxes(form.days);
        break;
    default:
        break;
    }
    return ok;
}

ScheduleSpec scheduleAsWritten(const ScheduleSpec &record)
{
    if (record.intScheduleType != schedule::NotChosen)
        return record;
    return scheduleOk(fillForm(record), record).record;
}

} // namespace quillon
