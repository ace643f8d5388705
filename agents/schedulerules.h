// SPDX-License-Identifier: Apache-2.0
// The schedule dialog's rules without the dialog: what it shows when it
// opens, what each option switches on and off, the weekday boxes from a day
// mask, the 15-minute time steps, the spin steps of the interval boxes, and
// what OK makes of the boxes, with the interval adjustment.
#pragma once

#include "agents/schedulerecord.h"

#include <QList>
#include <QString>
#include <array>

namespace quillon {

inline const QString kIntervalAdjusted =
    QStringLiteral("Either the interval is not on a 15 minute boundary\r"
                   "or the interval does not divide day evenly.\r"
                   "The interval will be adjusted accordingly.");

// The weekday boxes, Monday first, and the day-mask value of each.
constexpr int kWeekdays = 7;
using WeekdayBoxes = std::array<bool, kWeekdays>;
constexpr std::array<qint16, kWeekdays> kWeekdayValues{1, 2, 4, 8, 16, 32, 64};

// The dialog's state as its controls hold it. The defaults are the window
// as designed, its times in the one form the time boxes show.
struct ScheduleForm
{
    qint16 kind = schedule::Hourly; // optHourly, optDaily or optWeekly selected
    bool every = true;              // optEvery selected; else optAt
    QString hrs = QStringLiteral("1");
    QString min = QStringLiteral("0");
    QString at = QStringLiteral("12:00 AM");
    WeekdayBoxes days{true, true, true, true, true, true, true};
    bool allDay = true;             // optAllDay selected; else optStart
    QString start = QStringLiteral("06:00 AM");
    QString end = QStringLiteral("06:00 PM");

    bool operator==(const ScheduleForm &) const = default;
};

// One control switched on or off by name.
struct ControlSwitch
{
    QString name;
    bool enabled;
    bool operator==(const ControlSwitch &) const = default;
};

// What selecting optHourly, optDaily or optWeekly does: the controls it
// switches, and whether optEvery ends up selected (else optAt).
struct KindEffect
{
    QList<ControlSwitch> switches;
    bool everySelected;
};
KindEffect kindEffect(qint16 kind);
// What a click on optAllDay or optStart does to the start and end boxes.
QList<ControlSwitch> windowBoxSwitches(bool allDaySelected);

// The dialog's state when it opens on a record.
ScheduleForm fillForm(const ScheduleSpec &record);

// The weekday boxes a day mask checks, highest weekday first, each taking
// its value off the rest.
WeekdayBoxes dayBoxesForMask(qint16 mask);
qint16 maskForDayBoxes(const WeekdayBoxes &days);

// A time box's text after one step of its spin buttons (15 minutes up or
// down, wrapping past midnight); a text that is no time stays as it is.
QString stepTimeText(const QString &text, bool up);
// The same for any number of minutes (an hour for Page Up and Page Down).
QString shiftTimeText(const QString &text, int minutes);
// The minutes a key moves a time box by: the keypad's + and - and the Up
// and Down arrows a step, Page Up and Page Down an hour; 0 for other keys.
int timeBoxKeyStep(int key, bool keypad);

// An interval box's text after one step of its spin buttons, kept within
// [minimum, maximum].
QString stepCountText(const QString &text, int step, int minimum, int maximum, bool up);

// The number a box's text starts with; 0 when it starts with none.
double leadingNumber(const QString &text);
// Hours times 60 plus minutes, rounded half to even; 0 outside 16 bits.
qint16 intervalFromBoxes(const QString &hrs, const QString &min);

struct ScheduleOk
{
    ScheduleSpec record;         // the record OK writes
    bool adjustmentShown;      // the adjustment message is shown first
    // The interval came out 0: such a schedule never runs, so the dialog
    // stays open for the user to choose another one and writes nothing.
    bool keepOpen;
};
ScheduleOk scheduleOk(const ScheduleForm &form, const ScheduleSpec &before);

// The record as a binding gets it and as it reads in words: a kind not yet
// chosen stands for what the dialog shows for it and what its OK would
// write untouched (every hour, all day); any other record as it is.
ScheduleSpec scheduleAsWritten(const ScheduleSpec &record);

} // namespace quillon
