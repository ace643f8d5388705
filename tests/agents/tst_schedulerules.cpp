// SPDX-License-Identifier: Apache-2.0
// The schedule rules without a window: OK's interval and its adjustment, what
// OK writes per kind, the dialog's state on opening, the option handlers'
// switches, GetDays, the time and count steps, the defaults, and the
// schedule in words.
#include "agents/schedulerules.h"
#include "agents/scheduletext.h"

#include <QTest>

using namespace quillon;

namespace quillon {
// Readable failures for the form and the record.
char *toString(const ScheduleForm &f)
{
    QString days;
    for (bool d : f.days)
        days += d ? QLatin1Char('x') : QLatin1Char('.');
    // Each arg() call fills the lowest-numbered markers still open, so the chain must follow the
    // order %1 to %9; the four-text call takes %3 to %6 in one go. The copy comes from qstrdup
    // because Qt Test takes ownership of what a toString overload returns and frees it with
    // delete[].
    return qstrdup(QStringLiteral("{kind %1 every %2 hrs '%3' min '%4' at '%5' days %6 allDay %7 "
                                  "start '%8' end '%9'}")
                       .arg(f.kind).arg(f.every).arg(f.hrs, f.min, f.at, days)
                       .arg(f.allDay).arg(f.start, f.end).toUtf8().constData());
}
char *toString(const ScheduleSpec &s)
{
    // The record holds its times as fractions of a day, so they are printed through timeText: a
    // failure reads "6:00 AM" rather than 0.25. As an overload in the types' own namespace it is
    // found by QCOMPARE through argument-dependent lookup.
    return qstrdup(QStringLiteral("{at %1 days %2 start %3 end %4 interval %5 type %6}")
                       .arg(timeText(s.dtAt)).arg(s.intDayMask).arg(timeText(s.dtStartTime))
                       .arg(timeText(s.dtEndTime)).arg(s.intInterval).arg(s.intScheduleType)
                       .toUtf8().constData());
}
} // namespace quillon

// Test data columns identify their cells by metatype, so the record and the form must be declared
// before addColumn and QFETCH name them. The macro specialises a Qt template and therefore stands
// outside every namespace.
Q_DECLARE_METATYPE(quillon::ScheduleSpec)
Q_DECLARE_METATYPE(quillon::ScheduleForm)
Q_DECLARE_METATYPE(quillon::WeekdayBoxes)

namespace {

// Turns a clock time into the fraction of a day the record stores, by way of minutes since
// midnight: at(6, 0) passes 360, and 360 / 1440 is 0.25.
double at(int hour, int minute)
{
    return timeValue(hour * 60 + minute);
}

// Builds an hourly record; the At time and the day mask keep the values of a default-constructed
// ScheduleSpec. An all-day record is written as at(0, 0) to at(23, 59). The interval is narrowed
// to 16 bits, so callers must stay within that range.
ScheduleSpec hourly(int interval, double start, double end)
{
    ScheduleSpec s;
    s.intScheduleType = schedule::Hourly;
    s.intInterval = qint16(interval);
    s.dtStartTime = start;
    s.dtEndTime = end;
    return s;
}

// Builds a record for the kinds that run at one time of day. The default mask 127 sets all seven
// weekday bits (1 + 2 + 4 + 8 + 16 + 32 + 64); the interval and the window stay as ScheduleSpec
// constructs them.
ScheduleSpec timed(qint16 type, double when, qint16 days = 127)
{
    ScheduleSpec s;
    s.intScheduleType = type;
    s.dtAt = when;
    s.intDayMask = days;
    return s;
}

// Reads a pattern from Monday to Sunday, where "x" is a checked box and anything else an empty
// one. The pattern must have a character for each weekday, because at(i) does not allow an index
// past the end.
WeekdayBoxes boxes(const QString &pattern)
{
    WeekdayBoxes days{};
    for (int i = 0; i < kWeekdays; ++i)
        days[i] = pattern.at(i) == QLatin1Char('x');
    return days;
}

// Friday 18 December 2026.
QDateTime friday(int hour, int minute, int second = 0)
{
    // A fixed day keeps the expected words, such as "Sat 12/19", independent of the day the test
    // runs. Being a Friday, it also lets the weekly rows cross a weekend.
    return QDateTime(QDate(2026, 12, 18), QTime(hour, minute, second));
}

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data. The class has no fields: every test builds its own form or record, so none depends on
// another having run.
class tst_ScheduleRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void okInterval_data();
    void okInterval();
    void weeklyOkWritesDaysAndTime();
    void okKeepsTheFieldsItsKindDoesNotUse();
    void okLeavesAFieldWhoseBoxHoldsNoTime();
    void fillOnLoad_data();
    void fillOnLoad();
    void optionSwitches_data();
    void optionSwitches();
    void windowBoxesFollowAllDay();
    void getDays_data();
    void getDays();
    void timeStep_data();
    void timeStep();
    void typedTimes_data();
    void typedTimes();
    void timeBoxKeys_data();
    void timeBoxKeys();
    void kindNotChosenIsWrittenAsShown();
    void countStep_data();
    void countStep();
    void defaults();
    void inWords_data();
    void inWords();
};

// The rows give the typed boxes and what OK makes of them. The typed interval is hours times 60
// plus minutes; all day it is measured against the 1440 minutes of a day, in a window against 60
// times the window's minutes. An interval that does not divide is adjusted and the message is
// shown.
void tst_ScheduleRules::okInterval_data()
{
    QTest::addColumn<QString>("hrs");
    QTest::addColumn<QString>("min");
    QTest::addColumn<bool>("allDay");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("keepOpen");

    const QString six = "6:00 AM", eighteen = "6:00 PM";
    // 70 minutes do not divide 1440, as 20 x 70 is 1400. The minutes are dropped, and the 60 that
    // remain do divide the day.
    QTest::newRow("1 hrs 10 min all day becomes 60") << "1" << "10" << true << six << eighteen << 60 << true << false;
    // 300 is already whole hours and still does not divide 1440, so the remainder becomes the
    // interval: 1440 - 4 x 300 = 240.
    QTest::newRow("5 hrs 0 min all day becomes 240") << "5" << "0" << true << six << eighteen << 240 << true << false;
    // Two steps: 330 drops to the whole hours, 300, and since that does not divide the day either,
    // 1440 mod 300 gives 240.
    QTest::newRow("5 hrs 30 min all day becomes 240") << "5" << "30" << true << six << eighteen << 240 << true << false;
    // With 0 hours there is nothing to fall back to, so 50 is kept although 1440 mod 50 is 40. The
    // message appears even though the number does not change.
    QTest::newRow("0 hrs 50 min all day stays 50, with the message") << "0" << "50" << true << six << eighteen << 50 << true << false;
    QTest::newRow("1 hrs 30 min divides the day") << "1" << "30" << true << six << eighteen << 90 << false << false;
    QTest::newRow("2 hrs 0 min divides the day") << "2" << "0" << true << six << eighteen << 120 << false << false;
    // 200 does not divide 1440, but its whole hours do: 8 x 180 = 1440. The remainder step is not
    // needed here.
    QTest::newRow("3 hrs 20 min all day falls back to the whole hours") << "3" << "20" << true << six << eighteen << 180 << true << false;
    QTest::newRow("50 in 6:00 AM to 6:00 PM: 60 x 720 is a multiple") << "0" << "50" << false << six << eighteen << 50 << false << false;
    // The window is 720 minutes, and 60 x 720 = 43200 leaves 10 when divided by 70. The adjusted
    // value is taken from the day and not from the window: 1440 - 20 x 70 = 40.
    QTest::newRow("70 in a window becomes 1440 mod 70") << "1" << "10" << false << six << eighteen << 40 << true << false;
    // The window comes out as -720 minutes. 60 x -720 = -43200 is still a multiple of 50, so OK
    // accepts the interval without a message.
    QTest::newRow("end before start counts negative") << "0" << "50" << false << eighteen << six << 50 << false << false;
    // Ties go to the even neighbour: 2.5 becomes 2 here, and 1.5 becomes 2 in the next row.
    // Rounding halves up would give 3 here.
    QTest::newRow("half a minute rounds to even, down") << "0" << "2.5" << true << six << eighteen << 2 << false << false;
    QTest::newRow("half a minute rounds to even, up") << "0" << "1.5" << true << six << eighteen << 2 << false << false;
    QTest::newRow("a box without a leading number counts 0") << "abc" << "15" << true << six << eighteen << 15 << false << false;
    QTest::newRow("the number at the start of the text") << "2 hours" << "0 min" << true << six << eighteen << 120 << false << false;
    // An interval of 0 shows the message and keeps the dialog open. In such rows the interval
    // column is not compared; the test checks instead that the record is unchanged.
    QTest::newRow("0 hrs 0 min: message, and the dialog stays open") << "0" << "0" << true << six << eighteen << 0 << true << true;
    // 600 hours are 36000 minutes, above 32767, the largest value a qint16 field can hold. The
    // result is treated like a typed 0 and not wrapped to a negative interval.
    QTest::newRow("outside 16 bits counts 0") << "600" << "0" << true << six << eighteen << 0 << true << true;
    // The typed value is not 0 but the adjusted one is: 60 x 15 = 900 is no multiple of 1440, and
    // 1440 mod 1440 is 0. The check for 0 therefore has to come after the adjustment.
    QTest::newRow("adjusted to 0 in a 15-minute window: stays open") << "24" << "0" << false << six << "6:15 AM" << 0 << true << true;
}

void tst_ScheduleRules::okInterval()
{
    QFETCH(QString, hrs);
    QFETCH(QString, min);
    QFETCH(bool, allDay);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, interval);
    QFETCH(bool, message);
    QFETCH(bool, keepOpen);

    ScheduleForm form;
    form.hrs = hrs;
    form.min = min;
    form.allDay = allDay;
    form.start = start;
    form.end = end;
    // The record before OK holds values that no row expects as a result, so a field OK failed to
    // write, or wrote while the dialog stays open, shows up in the comparison.
    const ScheduleSpec before = hourly(45, at(1, 0), at(2, 0));
    const ScheduleOk ok = scheduleOk(form, before);
    QCOMPARE(ok.adjustmentShown, message);
    QCOMPARE(ok.keepOpen, keepOpen);
    // A dialog that stays open must not have written anything, not even the kind, so the whole
    // record is compared and the field checks below are skipped.
    if (keepOpen) {
        QCOMPARE(ok.record, before);
        return;
    }
    QCOMPARE(ok.record.intScheduleType, schedule::Hourly);
    QCOMPARE(int(ok.record.intInterval), interval);
    // All day is stored as the window 12:00 AM to 11:59 PM, whatever the start and end boxes hold;
    // these rows leave 6:00 AM and 6:00 PM in them to show that they are ignored.
    QCOMPARE(timeText(ok.record.dtStartTime), allDay ? QString("12:00 AM") : start);
    QCOMPARE(timeText(ok.record.dtEndTime), allDay ? QString("11:59 PM") : end);
}

// Monday is bit 0 and Friday bit 4, so the checked boxes give 1 + 16 = 17. The time comes from the
// At box in its two-digit form.
void tst_ScheduleRules::weeklyOkWritesDaysAndTime()
{
    ScheduleForm form;
    form.kind = schedule::Weekly;
    form.every = false;
    form.days = boxes("x...x..");
    form.at = "09:00 AM";
    const ScheduleOk ok = scheduleOk(form, ScheduleSpec{});
    QVERIFY(!ok.adjustmentShown);
    QCOMPARE(ok.record.intScheduleType, schedule::Weekly);
    QCOMPARE(ok.record.intDayMask, qint16(17));
    QCOMPARE(ok.record.dtAt, at(9, 0));
}

void tst_ScheduleRules::okKeepsTheFieldsItsKindDoesNotUse()
{
    // The values are positional: At time, day mask, window start, window end, interval, kind. None
    // matches what the two OKs below write, so both a kept and an overwritten field can be told
    // apart.
    const ScheduleSpec before{at(7, 30), 21, at(8, 0), at(17, 0), 30, schedule::Weekly};

    ScheduleForm daily;
    daily.kind = schedule::Daily;
    daily.at = "10:15 PM";
    // A daily OK may change the kind and the At time only. The day mask 21 stays although a daily
    // schedule has no use for it, so switching back to weekly finds the old days.
    ScheduleSpec expected = before;
    expected.intScheduleType = schedule::Daily;
    expected.dtAt = at(22, 15);
    QCOMPARE(scheduleOk(daily, before).record, expected);

    ScheduleForm hourlyForm;
    hourlyForm.hrs = "2";
    hourlyForm.min = "0";
    // Starts again from the same record, because each OK is given the untouched one. Hourly writes
    // kind, interval and window, and leaves the At time and the mask. The form does not set
    // allDay, so this also relies on a new form being all day.
    expected = before;
    expected.intScheduleType = schedule::Hourly;
    expected.intInterval = 120;
    expected.dtStartTime = at(0, 0);
    expected.dtEndTime = at(23, 59);
    QCOMPARE(scheduleOk(hourlyForm, before).record, expected);
}

// Each box is judged on its own: "soon" leaves the start at 8:00 AM, while the readable end beside
// it is still written as 7:00 PM. An empty At box likewise leaves the 7:30 in the record.
void tst_ScheduleRules::okLeavesAFieldWhoseBoxHoldsNoTime()
{
    const ScheduleSpec before{at(7, 30), 127, at(8, 0), at(17, 0), 30, schedule::Hourly};
    ScheduleForm form;
    form.kind = schedule::Hourly;
    form.hrs = "0";
    form.min = "30";
    form.allDay = false;
    form.start = "soon";
    form.end = "7:00 PM";
    const ScheduleOk ok = scheduleOk(form, before);
    QCOMPARE(ok.record.dtStartTime, at(8, 0));
    QCOMPARE(ok.record.dtEndTime, at(19, 0));

    form.kind = schedule::Daily;
    form.at = "";
    QCOMPARE(scheduleOk(form, before).record.dtAt, at(7, 30));
}

void tst_ScheduleRules::fillOnLoad_data()
{
    QTest::addColumn<ScheduleSpec>("record");
    QTest::addColumn<ScheduleForm>("form");

    // A default-constructed form holds what the dialog shows as designed, before any record is
    // read. It is the base of the expected forms below.
    const ScheduleForm designed;
    QTest::newRow("type 0: hourly, all day, the designed texts") << ScheduleSpec{} << designed;

    // One form is edited from row to row, and each row takes a copy at that point. Fields not set
    // again carry over, so moving a row changes what it expects.
    ScheduleForm f = designed;
    f.hrs = "0";
    f.min = "30";
    f.start = "12:00 AM";
    f.end = "11:59 PM";
    QTest::newRow("hourly 30 all day: 0 hrs 30 min") << hourly(30, at(0, 0), at(23, 59)) << f;
    // Only the hours change; the 30 minutes come from the row before: 2 x 60 + 30 = 150.
    f.hrs = "2";
    QTest::newRow("hourly 150: 2 hrs 30 min") << hourly(150, at(0, 0), at(23, 59)) << f;
    f.hrs = "1";
    f.min = "0";
    QTest::newRow("hourly 60: 1 hrs 0 min") << hourly(60, at(0, 0), at(23, 59)) << f;

    // Back to the designed form. The next row sets no start or end and so relies on the designed
    // texts being those of a window from 6:00 AM to 6:00 PM.
    f = designed;
    f.hrs = "0";
    f.min = "15";
    f.allDay = false;
    QTest::newRow("window 6:00 AM to 6:00 PM selects Start") << hourly(15, at(6, 0), at(18, 0)) << f;
    // 12:00 AM to 11:45 PM is 23 x 60 + 45 = 1425 minutes, 14 short of the 1439 that stand for all
    // day. A start at midnight is not enough to select All Day.
    f.start = "12:00 AM";
    f.end = "11:45 PM";
    QTest::newRow("a window of 1425 minutes is not all day") << hourly(15, at(0, 0), at(23, 45)) << f;

    // For the timed kinds the hours, minutes and window boxes keep their designed texts, even
    // though the record carries an interval and a window of its own.
    f = designed;
    f.kind = schedule::Daily;
    f.every = false;
    f.at = "09:30 PM";
    QTest::newRow("daily shows its time in the boxes' form") << timed(schedule::Daily, at(21, 30)) << f;

    // Builds on the daily form, so only the kind and the boxes differ. 21 is 1 + 4 + 16: Monday,
    // Wednesday and Friday.
    f.kind = schedule::Weekly;
    f.days = boxes("x.x.x..");
    QTest::newRow("weekly 21: Mon, Wed and Fri") << timed(schedule::Weekly, at(21, 30), 21) << f;
    f.days = boxes(".......");
    QTest::newRow("weekly 0: no box") << timed(schedule::Weekly, at(21, 30), 0) << f;

    // Kind 7 is none of the known ones, so neither its time nor its mask of 0 may reach the form.
    QTest::newRow("an unknown kind changes nothing") << timed(7, at(21, 30), 0) << designed;
}

// The whole form is compared, so a row also fails when filling touches a box that does not belong
// to the record's kind.
void tst_ScheduleRules::fillOnLoad()
{
    QFETCH(ScheduleSpec, record);
    QFETCH(ScheduleForm, form);
    QCOMPARE(fillForm(record), form);
}

void tst_ScheduleRules::optionSwitches_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("hourly: hours box") << int(schedule::Hourly) << "txtHrs" << true;
    QTest::newRow("hourly: minutes spin") << int(schedule::Hourly) << "UpDownMin" << true;
    QTest::newRow("hourly: the hours frame") << int(schedule::Hourly) << "fraOnly" << true;
    // Choosing Hourly does not enable the window boxes by itself; they follow All Day through
    // windowBoxSwitches.
    QTest::newRow("hourly: start box") << int(schedule::Hourly) << "DTPickerStart" << false;
    QTest::newRow("hourly: At") << int(schedule::Hourly) << "optAt" << false;
    QTest::newRow("hourly: At box") << int(schedule::Hourly) << "DTPickerAT" << false;
    QTest::newRow("hourly: Sunday") << int(schedule::Hourly) << "chkSun" << false;
    QTest::newRow("daily: hours box") << int(schedule::Daily) << "txtHrs" << false;
    QTest::newRow("daily: End label") << int(schedule::Daily) << "lblEnd" << false;
    QTest::newRow("daily: All Day") << int(schedule::Daily) << "optAllDay" << false;
    QTest::newRow("daily: At spin") << int(schedule::Daily) << "UpDownAT" << true;
    QTest::newRow("daily: Run Event") << int(schedule::Daily) << "fraRun" << true;
    QTest::newRow("daily: Monday") << int(schedule::Daily) << "chkMon" << false;
    QTest::newRow("weekly: Monday") << int(schedule::Weekly) << "chkMon" << true;
    QTest::newRow("weekly: Sunday") << int(schedule::Weekly) << "chkSun" << true;
    QTest::newRow("weekly: Every") << int(schedule::Weekly) << "optEvery" << false;
}

void tst_ScheduleRules::optionSwitches()
{
    QFETCH(int, kind);
    QFETCH(QString, control);
    QFETCH(bool, enabled);
    const KindEffect effect = kindEffect(qint16(kind));
    QCOMPARE(effect.everySelected, kind == schedule::Hourly);
    // The count comes first because contains() alone would pass if a control were listed twice,
    // once on and once off, and its final state would then depend on the order of the list.
    const auto hits = std::count_if(effect.switches.begin(), effect.switches.end(),
                                    [&](const ControlSwitch &s) { return s.name == control; });
    QCOMPARE(hits, 1);
    QVERIFY(effect.switches.contains(ControlSwitch{control, enabled}));
}

void tst_ScheduleRules::windowBoxesFollowAllDay()
{
    // This list hides the boxes() helper inside the test. Size and membership are both checked, so
    // a switch for some other control fails the test.
    const QStringList boxes{"DTPickerStart", "UpDownStart", "DTPickerEnd", "UpDownEnd"};
    for (bool allDay : {true, false}) {
        const QList<ControlSwitch> switches = windowBoxSwitches(allDay);
        QCOMPARE(switches.size(), boxes.size());
        for (const ControlSwitch &s : switches) {
            QVERIFY(boxes.contains(s.name));
            QCOMPARE(s.enabled, !allDay);
        }
    }
}

void tst_ScheduleRules::getDays_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("checked"); // Mon .. Sun
    QTest::newRow("21: Mon, Wed, Fri") << 21 << "x.x.x..";
    QTest::newRow("0: none") << 0 << ".......";
    QTest::newRow("127: every day") << 127 << "xxxxxxx";
    QTest::newRow("64: Sunday") << 64 << "......x";
    QTest::newRow("17: Mon and Fri") << 17 << "x...x..";
    // 200 is 128 + 64 + 8. 128 has no box, 64 checks Sunday and 8 Thursday.
    QTest::newRow("200: Sunday, then the rest 8 is Thursday") << 200 << "...x..x";
    // As a bit pattern -1 has every bit set, yet no box may be checked, so the sign matters and
    // not just the seven low bits.
    QTest::newRow("negative: none") << -1 << ".......";
}

void tst_ScheduleRules::getDays()
{
    QFETCH(int, mask);
    QFETCH(QString, checked);
    QCOMPARE(dayBoxesForMask(qint16(mask)), boxes(checked));
    // The way back is only checked for 0 to 127. Outside that range the boxes cannot hold the
    // mask: 200 would come back as 72 and -1 as 0.
    if (mask >= 0 && mask <= 127)
        QCOMPARE(int(maskForDayBoxes(boxes(checked))), mask);
}

// A step is 15 minutes on a clock of 1440: 11:45 PM is 1425, and 1425 + 15 wraps to 0; from 0 a
// step down gives -15, which wraps to 1425. Input may have a one-digit hour or seconds, but the
// result is in the boxes' two-digit form.
void tst_ScheduleRules::timeStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("stepped");
    QTest::newRow("up from 11:45 PM wraps to 12:00 AM") << "11:45 PM" << true << "12:00 AM";
    QTest::newRow("down from 12:00 AM wraps to 11:45 PM") << "12:00 AM" << false << "11:45 PM";
    QTest::newRow("up writes two-digit hours") << "6:00 AM" << true << "06:15 AM";
    // Steps are added to the time shown and not snapped to quarter hours: 11:50 becomes 12:05, not
    // 12:00.
    QTest::newRow("up across noon") << "11:50 AM" << true << "12:05 PM";
    QTest::newRow("down across noon") << "12:10 PM" << false << "11:55 AM";
    QTest::newRow("a time with seconds") << "6:00:00 PM" << false << "05:45 PM";
    QTest::newRow("a text that is no time stays") << "noon" << true << "noon";
}

void tst_ScheduleRules::timeStep()
{
    QFETCH(QString, text);
    QFETCH(bool, up);
    QFETCH(QString, stepped);
    QCOMPARE(stepTimeText(text, up), stepped);
}

void tst_ScheduleRules::typedTimes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::newRow("12-hour form") << "9:30 AM" << "09:30 AM";
    QTest::newRow("lower case, no blank") << "9:30pm" << "09:30 PM";
    QTest::newRow("the boxes' own form") << "06:00 PM" << "06:00 PM";
    QTest::newRow("a bare hour with PM") << "9 PM" << "09:00 PM";
    QTest::newRow("with seconds") << "6:00:00 AM" << "06:00 AM";
    // Without AM or PM the hour is read on the 24-hour clock, 0 to 23: 21:30 is 9:30 PM, and 12:00
    // is noon, not midnight.
    QTest::newRow("24-hour form") << "21:30" << "09:30 PM";
    QTest::newRow("24-hour midnight") << "0:15" << "12:15 AM";
    QTest::newRow("24-hour noon") << "12:00" << "12:00 PM";
    QTest::newRow("blanks around") << "  7:05 am " << "07:05 AM";
    QTest::newRow("hour 24") << "24:00" << "";
    // With AM or PM the hour must be 1 to 12, so 13 and 0 are refused here although both are good
    // hours in the 24-hour form.
    QTest::newRow("13 with PM") << "13:00 PM" << "";
    QTest::newRow("0 with AM") << "0:30 AM" << "";
    QTest::newRow("minute 60") << "9:60 AM" << "";
    QTest::newRow("a bare hour without AM or PM") << "9" << "";
    QTest::newRow("one minute digit") << "9:5 AM" << "";
    QTest::newRow("a word") << "noon" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("a time and more") << "9:30 AM tomorrow" << "";
}

// What a time box keeps of a typed text: the time in the boxes' one form.
void tst_ScheduleRules::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    const std::optional<double> value = parseTimeText(typed);
    // A refused text yields no value and is turned into a null QString, which compares equal to an
    // empty one.
    QCOMPARE(value ? timeBoxText(*value) : QString(), shown);
}

// The result is the number of minutes to move, and 0 means the key is no step and is left to
// ordinary typing. Plus steps only from the keypad, while the arrow keys step whether or not the
// keypad flag is set.
void tst_ScheduleRules::timeBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("minutes");
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 15;
    QTest::newRow("keypad minus") << int(Qt::Key_Minus) << true << -15;
    QTest::newRow("the main keyboard's plus types") << int(Qt::Key_Plus) << false << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << false << 15;
    QTest::newRow("Down on the keypad") << int(Qt::Key_Down) << true << -15;
    QTest::newRow("Page Up: an hour") << int(Qt::Key_PageUp) << false << 60;
    QTest::newRow("Page Down: an hour back") << int(Qt::Key_PageDown) << false << -60;
    QTest::newRow("a digit types") << int(Qt::Key_5) << true << 0;
}

void tst_ScheduleRules::timeBoxKeys()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(int, minutes);
    QCOMPARE(timeBoxKeyStep(key, keypad), minutes);
}

// A record whose kind was never chosen is written as the dialog shows it,
// and a chosen one exactly as it is.
void tst_ScheduleRules::kindNotChosenIsWrittenAsShown()
{
    // The kind stays NotChosen while interval, At time and mask get values of their own, so the
    // comparison shows which of them writing replaces and which it keeps.
    ScheduleSpec leftOver = defaultSchedule();
    leftOver.intInterval = 45;
    leftOver.dtAt = at(7, 30);
    leftOver.intDayMask = 21;
    const ScheduleSpec written = scheduleAsWritten(leftOver);
    ScheduleSpec expected = leftOver;
    expected.intScheduleType = schedule::Hourly;
    // 60 is the designed 1 hrs 0 min, not the record's 45: with no kind chosen the dialog shows
    // its designed texts, and what it shows is what gets written.
    expected.intInterval = 60;
    expected.dtStartTime = at(0, 0);
    expected.dtEndTime = at(23, 59);
    QCOMPARE(written, expected);
    // Writing must equal opening the dialog on the record and pressing OK at once, and the words
    // must describe the same schedule before and after.
    QCOMPARE(written, scheduleOk(fillForm(leftOver), leftOver).record);
    QCOMPARE(scheduleInWords(leftOver, friday(9, 0)), scheduleInWords(written, friday(9, 0)));

    // Interval and window equal the defaults; only the kind differs. It is the kind alone, then,
    // that decides whether a record is rewritten.
    const ScheduleSpec chosen = hourly(1, at(6, 0), at(18, 0));
    QCOMPARE(scheduleAsWritten(chosen), chosen);
}

void tst_ScheduleRules::countStep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("stepped");
    QTest::newRow("hours up") << "1" << 1 << 1 << 23 << true << "2";
    QTest::newRow("hours stop at 23") << "23" << 1 << 1 << 23 << true << "23";
    QTest::newRow("hours stop at 1") << "1" << 1 << 1 << 23 << false << "1";
    // The typed 0 is first raised to the minimum 1 and then stepped, which gives 2. Stepping first
    // would give 1.
    QTest::newRow("typed 0 hours step up from the bottom") << "0" << 1 << 1 << 23 << true << "2";
    QTest::newRow("minutes up by 15") << "0" << 15 << 0 << 45 << true << "15";
    QTest::newRow("minutes stop at 45") << "45" << 15 << 0 << 45 << true << "45";
    // The step is added to the text as it stands, 10 + 15 = 25, and not moved to a multiple of 15.
    // Only the limits bound the result: 45 + 15 = 60 is held at 45 in the row above.
    QTest::newRow("typed 10 minutes step from what is shown") << "10" << 15 << 0 << 45 << true << "25";
}

void tst_ScheduleRules::countStep()
{
    QFETCH(QString, text);
    QFETCH(int, step);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(bool, up);
    QFETCH(QString, stepped);
    QCOMPARE(stepCountText(text, step, minimum, maximum, up), stepped);
}

void tst_ScheduleRules::defaults()
{
    const ScheduleSpec d = defaultSchedule();
    QCOMPARE(d.intInterval, qint16(1));
    QCOMPARE(timeText(d.dtStartTime), QString("6:00 AM"));
    QCOMPARE(timeText(d.dtEndTime), QString("6:00 PM"));
    QCOMPARE(d.intDayMask, qint16(127));
    QCOMPARE(timeText(d.dtAt), QString("12:00 AM"));
    QCOMPARE(d.intScheduleType, schedule::NotChosen);
    // 6:00 AM is 360 of 1440 minutes, and a double holds 0.25 exactly. This pins the stored unit
    // itself, which the texts above cannot do.
    QCOMPARE(d.dtStartTime, 0.25);
}

void tst_ScheduleRules::inWords_data()
{
    QTest::addColumn<ScheduleSpec>("record");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("words");

    QTest::newRow("every 15 minutes in a window")
        << hourly(15, at(6, 0), at(18, 0)) << friday(9, 5)
        << "Every 15 minutes from 6:00 AM to 6:00 PM; next: 9:15 AM, 9:30 AM, 9:45 AM";
    // Seconds do not count: at 9:15:30 the 9:15 run belongs to the present minute and is passed
    // over, so 9:30 comes first.
    QTest::newRow("the run at this very minute does not count")
        << hourly(15, at(6, 0), at(18, 0)) << friday(9, 15, 30)
        << "Every 15 minutes from 6:00 AM to 6:00 PM; next: 9:30 AM, 9:45 AM, 10:00 AM";
    // The window's end is itself a run, so 6:00 PM is listed. The next would be 7:00 PM, past the
    // end, and counting starts again at 6:00 AM the next day. Runs on another day than now carry
    // weekday and date.
    QTest::newRow("runs from the window's start, into the next day")
        << hourly(60, at(6, 0), at(18, 0)) << friday(17, 30)
        << "Every hour from 6:00 AM to 6:00 PM; next: 6:00 PM, Sat 12/19 6:00 AM, Sat 12/19 7:00 AM";
    QTest::newRow("every minute all day")
        << hourly(1, at(0, 0), at(23, 59)) << friday(9, 0, 30)
        << "Every minute all day; next: 9:01 AM, 9:02 AM, 9:03 AM";
    // Runs are counted from the window's start at midnight: 8 x 90 = 720 is noon, the present
    // minute, so the first one listed is 1:30 PM.
    QTest::newRow("hours and minutes")
        << hourly(90, at(0, 0), at(23, 59)) << friday(12, 0)
        << "Every 1 hour 30 minutes all day; next: 1:30 PM, 3:00 PM, 4:30 PM";
    // After 8:00 PM the next multiple of 240 is 1440, beyond 11:59 PM, so the list goes on from
    // Saturday's midnight.
    QTest::newRow("whole hours")
        << hourly(240, at(0, 0), at(23, 59)) << friday(23, 0)
        << "Every 4 hours all day; next: Sat 12/19 12:00 AM, Sat 12/19 4:00 AM, Sat 12/19 8:00 AM";
    // What the dialog shows for them, which is what a binding then gets.
    QTest::newRow("the defaults, as written when the dialog was never opened")
        << ScheduleSpec{} << friday(17, 58)
        << "Every hour all day; next: 6:00 PM, 7:00 PM, 8:00 PM";
    QTest::newRow("daily")
        << timed(schedule::Daily, at(9, 0)) << friday(10, 0)
        << "Every day at 9:00 AM; next: Sat 12/19 9:00 AM, Sun 12/20 9:00 AM, Mon 12/21 9:00 AM";
    // 17 is Monday and Friday. At 8:00 the Friday run is still to come, so it leads the list
    // without a date.
    QTest::newRow("weekly on two days")
        << timed(schedule::Weekly, at(9, 0), 17) << friday(8, 0)
        << "Every Mon and Fri at 9:00 AM; next: 9:00 AM, Mon 12/21 9:00 AM, Fri 12/25 9:00 AM";
    QTest::newRow("weekly on three days")
        << timed(schedule::Weekly, at(21, 0), 21) << friday(22, 0)
        << "Every Mon, Wed and Fri at 9:00 PM; next: Mon 12/21 9:00 PM, Wed 12/23 9:00 PM, Fri 12/25 9:00 PM";
    // A weekly mask with all seven bits reads the same as a daily schedule.
    QTest::newRow("weekly every day")
        << timed(schedule::Weekly, at(6, 0), 127) << friday(5, 0)
        << "Every day at 6:00 AM; next: 6:00 AM, Sat 12/19 6:00 AM, Sun 12/20 6:00 AM";
    QTest::newRow("weekly on no day never runs")
        << timed(schedule::Weekly, at(6, 0), 0) << friday(5, 0) << "Never runs: no weekday is chosen";
    QTest::newRow("interval 0 never runs")
        << hourly(0, at(0, 0), at(23, 59)) << friday(5, 0) << "Never runs: the interval is 0 minutes";
    // OK can record such a window, as the okInterval row with end before start shows, so the words
    // have to cover it.
    QTest::newRow("a window that ends before it starts never runs")
        << hourly(30, at(18, 0), at(6, 0)) << friday(5, 0)
        << "Never runs: the end comes before the start";
}

// The present time is passed in and not read from the clock, which keeps the next runs in the rows
// constant.
void tst_ScheduleRules::inWords()
{
    QFETCH(ScheduleSpec, record);
    QFETCH(QDateTime, now);
    QFETCH(QString, words);
    QCOMPARE(scheduleInWords(record, now), words);
}

// Runs the tests with a QCoreApplication only, so no display is needed. The .moc include below it
// is required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_ScheduleRules)
#include "tst_schedulerules.moc"
