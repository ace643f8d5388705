// SPDX-License-Identifier: Apache-2.0
// The schedule dialog: its controls as designed, the option handlers, the
// time boxes' typing, steps and keys, and OK, Cancel and the close box.
#include "agents/frmschedule.h"

#include "agents/scheduletext.h"
#include "agents/spinbuttons.h"
#include "platform/prompter.h"
#include "ui/accessiblecaption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Shows a schedule record as option buttons, time boxes and weekday boxes, and writes the result
// back into the caller's record. Construction builds the controls under fixed names and then loads
// the record into them. Choosing a kind or a time window yields a list of switches that enable or
// disable controls by those names. Each edit recomputes a line that says in words what OK would
// store. OK, Cancel and the close box differ in what they leave in the record.
struct WeekdayDef
{
    const char *name;
    const char *caption;
};
// The position is the day's index, Monday being 0 and Sunday 6. GetDays and form() pair these
// boxes with their day lists by that index, so the entries must not be reordered on their own.
constexpr WeekdayDef kWeekdayDefs[kWeekdays] = {
    {"chkMon", "&Mon"}, {"chkTues", "Tu&es"}, {"chkWed", "We&d"}, {"chkThur", "Th&ur"},
    {"chkFri", "&Fri"}, {"chkSat", "Sa&t"},   {"chkSun", "&Sun"}};

// The hours and minutes boxes' spin ranges and steps.
constexpr int kHoursMin = 1, kHoursMax = 23, kHoursStep = 1;
// The steps run through 0, 15, 30 and 45, the quarters of an hour.
constexpr int kMinutesMin = 0, kMinutesMax = 45, kMinutesStep = 15;
constexpr int kTimeStep = 15;

// Puts the spin buttons flush against their box. The row has no parent yet; the layout it is added
// to takes it over.
QHBoxLayout *boxWithSpin(QWidget *box, SpinButtons *spin)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(box);
    row->addWidget(spin);
    return row;
}

} // namespace

// The clock is in place before the controls are built, because loading the record already writes
// the schedule line, which asks for the current time.
frmSchedule::frmSchedule(ScheduleSpec &schedule, QWidget *parent)
    : QDialog(parent), m_schedule(schedule), m_now([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("frmSchedule"));
    setWindowTitle(kScheduleCaption);
    setModal(true);
    buildControls();
    Form_Load();
}

frmSchedule::~frmSchedule()
{
    // A dialog destroyed while shown hides last, and the box with the
    // focus then reports its end of editing to a dialog that is gone.
    for (QLineEdit *box : timeBoxes())
        disconnect(box, nullptr, this, nullptr);
}

void frmSchedule::buildControls()
{
    const auto named = [this](QWidget *w, const QString &name) {
        w->setObjectName(name);
        m_byName.insert(name, w);
    };
    const auto timeBox = [&](const QString &name, const QString &text) {
        auto *box = new QLineEdit;
        named(box, name);
        setTimeBox(box, text);
        box->setToolTip(kTimeBoxToolTip);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00:00 MM")) + 16);
        box->installEventFilter(this);
        box->setEnabled(false);
        connect(box, &QLineEdit::editingFinished, this, [this, box] { commitTimeBox(box); });
        return box;
    };
    const ScheduleForm designed;
    const auto spin = [&](const QString &name, int minimum, int maximum, int step) {
        auto *buttons = new SpinButtons;
        named(buttons, name);
        buttons->setRange(minimum, maximum, step);
        return buttons;
    };
    const auto label = [&](const QString &name, const QString &caption) {
        auto *l = new QLabel(caption);
        named(l, name);
        return l;
    };

    // Kind of schedule.
    auto *lblSchedule = label(QStringLiteral("lblSchedule"), QStringLiteral("Schedule:"));
    m_optHourly = new QRadioButton(QStringLiteral("H&ourly"));
    named(m_optHourly, QStringLiteral("optHourly"));
    m_optDaily = new QRadioButton(QStringLiteral("Da&ily"));
    named(m_optDaily, QStringLiteral("optDaily"));
    m_optWeekly = new QRadioButton(QStringLiteral("&Weekly"));
    named(m_optWeekly, QStringLiteral("optWeekly"));
    auto *kinds = new QButtonGroup(this);
    for (QRadioButton *option : {m_optHourly, m_optDaily, m_optWeekly})
        kinds->addButton(option);
    m_optHourly->setChecked(true);

    // Run Event.
    m_fraRun = new QGroupBox(QStringLiteral("Run Event"));
    named(m_fraRun, QStringLiteral("fraRun"));
    m_optEvery = new QRadioButton(QStringLiteral("E&very:"));
    named(m_optEvery, QStringLiteral("optEvery"));
    m_txtHrs = new QLineEdit(QStringLiteral("1"));
    named(m_txtHrs, QStringLiteral("txtHrs"));
    m_txtMin = new QLineEdit(QStringLiteral("0"));
    named(m_txtMin, QStringLiteral("txtMin"));
    for (QLineEdit *box : {m_txtHrs, m_txtMin})
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    m_UpDownHrs = spin(QStringLiteral("UpDownHrs"), kHoursMin, kHoursMax, kHoursStep);
    m_UpDownMin = spin(QStringLiteral("UpDownMin"), kMinutesMin, kMinutesMax, kMinutesStep);
    m_optAt = new QRadioButton(QStringLiteral("&At:"));
    named(m_optAt, QStringLiteral("optAt"));
    m_optAt->setEnabled(false);
    m_DTPickerAT = timeBox(QStringLiteral("DTPickerAT"), designed.at);
    auto *UpDownAT = spin(QStringLiteral("UpDownAT"), 0, 0, kTimeStep);
    UpDownAT->setEnabled(false);
    auto *runOptions = new QButtonGroup(this);
    runOptions->addButton(m_optEvery);
    runOptions->addButton(m_optAt);
    m_optEvery->setChecked(true);

    // Each box is named for a screen reader by the label beside it; the
    // time boxes by the option in front of them.
    auto *lblHrs = label(QStringLiteral("lblHrs"), QStringLiteral("hrs"));
    lblHrs->setBuddy(m_txtHrs);
    auto *lblMin = label(QStringLiteral("lblMin"), QStringLiteral("min"));
    lblMin->setBuddy(m_txtMin);
    m_DTPickerAT->setAccessibleName(accessibleCaption(m_optAt->text()));
    auto *every = new QHBoxLayout;
    every->addLayout(boxWithSpin(m_txtHrs, m_UpDownHrs));
    every->addWidget(lblHrs);
    every->addSpacing(8);
    every->addLayout(boxWithSpin(m_txtMin, m_UpDownMin));
    every->addWidget(lblMin);
    every->addStretch();
    auto *atRow = new QHBoxLayout;
    atRow->addLayout(boxWithSpin(m_DTPickerAT, UpDownAT));
    atRow->addStretch();
    auto *days = new QHBoxLayout;
    for (const WeekdayDef &def : kWeekdayDefs) {
        auto *box = new QCheckBox(QString::fromLatin1(def.caption));
        named(box, QString::fromLatin1(def.name));
        box->setChecked(true);
        box->setEnabled(false);
        m_weekdays.append(box);
        days->addWidget(box);
    }
    days->addStretch();
    auto *runLayout = new QGridLayout(m_fraRun);
    runLayout->addWidget(m_optEvery, 0, 0);
    runLayout->addLayout(every, 0, 1);
    runLayout->addWidget(m_optAt, 1, 0);
    runLayout->addLayout(atRow, 1, 1);
    runLayout->addLayout(days, 2, 0, 1, 2);
    runLayout->setColumnStretch(1, 1);

    // Only during the following hours.
    m_fraOnly = new QGroupBox(QStringLiteral("Only during the following hours"));
    named(m_fraOnly, QStringLiteral("fraOnly"));
    m_optAllDay = new QRadioButton(QStringLiteral("A&ll Day"));
    named(m_optAllDay, QStringLiteral("optAllDay"));
    m_optStart = new QRadioButton(QStringLiteral("Sta&rt:"));
    named(m_optStart, QStringLiteral("optStart"));
    auto *windowOptions = new QButtonGroup(this);
    windowOptions->addButton(m_optAllDay);
    windowOptions->addButton(m_optStart);
    m_optAllDay->setChecked(true);
    m_DTPickerStart = timeBox(QStringLiteral("DTPickerStart"), designed.start);
    auto *UpDownStart = spin(QStringLiteral("UpDownStart"), 0, 0, kTimeStep);
    m_DTPickerEnd = timeBox(QStringLiteral("DTPickerEnd"), designed.end);
    auto *UpDownEnd = spin(QStringLiteral("UpDownEnd"), 0, 0, kTimeStep);
    UpDownStart->setEnabled(false);
    UpDownEnd->setEnabled(false);
    m_DTPickerStart->setAccessibleName(accessibleCaption(m_optStart->text()));
    auto *lblEnd = label(QStringLiteral("lblEnd"), QStringLiteral("E&nd:"));
    lblEnd->setBuddy(m_DTPickerEnd);
    auto *onlyLayout = new QGridLayout(m_fraOnly);
    onlyLayout->addWidget(m_optAllDay, 0, 0);
    onlyLayout->addWidget(m_optStart, 1, 0);
    onlyLayout->addLayout(boxWithSpin(m_DTPickerStart, UpDownStart), 1, 1);
    onlyLayout->addWidget(lblEnd, 1, 2);
    onlyLayout->addLayout(boxWithSpin(m_DTPickerEnd, UpDownEnd), 1, 3);
    onlyLayout->setColumnStretch(4, 1);

    m_lblScheduleLine = label(QStringLiteral("lblScheduleLine"), QString());
    m_lblScheduleLine->setWordWrap(true);
    m_lblScheduleLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblScheduleLine->setMinimumHeight(m_lblScheduleLine->fontMetrics().lineSpacing() * 2);

    m_cmdOK = new QPushButton(QStringLiteral("OK"));
    named(m_cmdOK, QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    named(m_cmdCancel, QStringLiteral("cmdCancel"));
    m_cmdCancel->setAutoDefault(false);
    // A click on Cancel leaves the focus where it is: what was half typed
    // into a time box is dropped with the rest, not refused first.
    m_cmdCancel->setFocusPolicy(Qt::TabFocus);

    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(lblSchedule);
    kindRow->addWidget(m_optHourly);
    kindRow->addWidget(m_optDaily);
    kindRow->addWidget(m_optWeekly);
    kindRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kindRow);
    layout->addWidget(m_fraRun);
    layout->addWidget(m_fraOnly);
    layout->addWidget(m_lblScheduleLine);
    layout->addLayout(buttons);

    // An option runs its handler whenever it becomes selected, by the user
    // or by the program; a click on an already selected one runs it too.
    connect(m_optHourly, &QRadioButton::toggled, this,
            [this](bool on) { if (on) kindSelected(schedule::Hourly); });
    connect(m_optDaily, &QRadioButton::toggled, this,
            [this](bool on) { if (on) kindSelected(schedule::Daily); });
    connect(m_optWeekly, &QRadioButton::toggled, this,
            [this](bool on) { if (on) kindSelected(schedule::Weekly); });
    for (QRadioButton *option : {m_optAllDay, m_optStart}) {
        connect(option, &QRadioButton::toggled, this, &frmSchedule::windowOptionClicked);
        connect(option, &QRadioButton::clicked, this, &frmSchedule::windowOptionClicked);
    }

    connect(m_UpDownHrs, &SpinButtons::stepped, this, [this](bool up) {
        m_txtHrs->setText(stepCountText(m_txtHrs->text(), kHoursStep, kHoursMin, kHoursMax, up));
    });
    connect(m_UpDownMin, &SpinButtons::stepped, this, [this](bool up) {
        m_txtMin->setText(
            stepCountText(m_txtMin->text(), kMinutesStep, kMinutesMin, kMinutesMax, up));
    });
    const auto stepBy = [this](QLineEdit *box) {
        return [this, box](bool up) { stepTimeBox(box, up ? kTimeStep : -kTimeStep); };
    };
    connect(UpDownAT, &SpinButtons::stepped, this, stepBy(m_DTPickerAT));
    connect(UpDownStart, &SpinButtons::stepped, this, stepBy(m_DTPickerStart));
    connect(UpDownEnd, &SpinButtons::stepped, this, stepBy(m_DTPickerEnd));

    connect(m_cmdOK, &QPushButton::clicked, this, &frmSchedule::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSchedule::cmdCancel_Click);

    for (QLineEdit *box : {m_txtHrs, m_txtMin, m_DTPickerAT, m_DTPickerStart, m_DTPickerEnd})
        connect(box, &QLineEdit::textChanged, this, &frmSchedule::updateScheduleLine);
    for (QRadioButton *option : {m_optHourly, m_optDaily, m_optWeekly, m_optAllDay, m_optStart})
        connect(option, &QRadioButton::toggled, this, &frmSchedule::updateScheduleLine);
    for (QCheckBox *day : m_weekdays)
        connect(day, &QCheckBox::toggled, this, &frmSchedule::updateScheduleLine);
}

void frmSchedule::Form_Load()
{
    const ScheduleForm form = fillForm(m_schedule);
    if (m_schedule.intScheduleType == schedule::Weekly)
        GetDays(m_schedule.intDayMask);
    m_txtHrs->setText(form.hrs);
    m_txtMin->setText(form.min);
    setTimeBox(m_DTPickerAT, form.at);
    setTimeBox(m_DTPickerStart, form.start);
    setTimeBox(m_DTPickerEnd, form.end);

    switch (m_schedule.intScheduleType) {
    case schedule::NotChosen:
    case schedule::Hourly:
        m_optHourly->setChecked(true);
        kindSelected(schedule::Hourly);
        (form.allDay ? m_optAllDay : m_optStart)->setChecked(true);
        windowOptionClicked();
        break;
    case schedule::Daily:
        m_optDaily->setChecked(true);
        break;
    case schedule::Weekly:
        m_optWeekly->setChecked(true);
        break;
    default:
        break;
    }
    updateScheduleLine();
}

// Takes the controls as they stand, with hours, minutes and times as unchecked text; scheduleOk
// does the judging. If neither Weekly nor Daily is checked, the kind is Hourly.
ScheduleForm frmSchedule::form() const
{
    ScheduleForm f;
    f.kind = m_optWeekly->isChecked() ? schedule::Weekly
        : m_optDaily->isChecked()     ? schedule::Daily
                                      : schedule::Hourly;
    f.every = m_optEvery->isChecked();
    f.hrs = m_txtHrs->text();
    f.min = m_txtMin->text();
    f.at = m_DTPickerAT->text();
    for (int day = 0; day < kWeekdays; ++day)
        f.days[day] = m_weekdays[day]->isChecked();
    f.allDay = m_optAllDay->isChecked();
    f.start = m_DTPickerStart->text();
    f.end = m_DTPickerEnd->text();
    return f;
}

// Sets all the boxes, so a day missing from the mask becomes unchecked.
void frmSchedule::GetDays(qint16 intDays)
{
    const WeekdayBoxes days = dayBoxesForMask(intDays);
    for (int day = 0; day < kWeekdays; ++day)
        m_weekdays[day]->setChecked(days[day]);
}

// The kind decides both which controls can be used and whether Every or At is selected. The
// selection is made by the program, so it works even on an option that the switches have just
// disabled.
void frmSchedule::kindSelected(qint16 kind)
{
    const KindEffect effect = kindEffect(kind);
    applySwitches(effect.switches);
    (effect.everySelected ? m_optEvery : m_optAt)->setChecked(true);
}

void frmSchedule::windowOptionClicked()
{
    applySwitches(windowBoxSwitches(m_optAllDay->isChecked()));
}

// A name without a registered control gives a null pointer and is skipped, so a misspelt name has
// no visible effect except a control that never changes.
void frmSchedule::applySwitches(const QList<ControlSwitch> &switches)
{
    for (const ControlSwitch &s : switches) {
        if (QWidget *control = m_byName.value(s.name))
            control->setEnabled(s.enabled);
    }
}

QList<QLineEdit *> frmSchedule::timeBoxes() const
{
    return {m_DTPickerAT, m_DTPickerStart, m_DTPickerEnd};
}

void frmSchedule::setTimeBox(QLineEdit *box, const QString &text)
{
    m_keptTimes.insert(box, text);
    box->setText(text);
}

bool frmSchedule::commitTimeBox(QLineEdit *box)
{
    if (m_committing || m_closing)
        return true;
    const QString typed = box->text();
    const QString kept = m_keptTimes.value(box);
    if (typed == kept)
        return true;
    if (const std::optional<double> value = parseTimeText(typed)) {
        setTimeBox(box, timeBoxText(*value));
        return true;
    }
    // The kept time goes back first, so that the message taking the focus
    // finds nothing left to refuse.
    m_committing = true;
    box->setText(kept);
    prompter().inform(kNotATimeOfDay.arg(typed, kept), PromptIcon::Exclamation);
    m_committing = false;
    box->setFocus();
    box->selectAll();
    return false;
}

void frmSchedule::stepTimeBox(QLineEdit *box, int minutes)
{
    // A step starts from what was typed, once it is a time.
    if (!commitTimeBox(box))
        return;
    setTimeBox(box, shiftTimeText(box->text(), minutes));
}

bool frmSchedule::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (event->type() == QEvent::KeyPress && box && timeBoxes().contains(box)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (const int minutes =
                timeBoxKeyStep(key->key(), key->modifiers().testFlag(Qt::KeypadModifier))) {
            stepTimeBox(box, minutes);
            return true;
        }
        // Enter takes the typed time before OK reads the box; a text that
        // is no time keeps the dialog open.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !commitTimeBox(box))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSchedule::cmdOK_Click()
{
    for (QLineEdit *box : timeBoxes()) {
        if (!commitTimeBox(box))
            return;
    }
    const ScheduleOk ok = scheduleOk(form(), m_schedule);
    if (ok.adjustmentShown)
        prompter().inform(kIntervalAdjusted, PromptIcon::Information);
    if (ok.keepOpen) {
        m_txtHrs->setFocus();
        m_txtHrs->selectAll();
        return;
    }
    m_schedule = ok.record;
    accept();
}

void frmSchedule::cmdCancel_Click()
{
    QDialog::reject();
}

void frmSchedule::reject()
{
    // Esc is the cancel button.
    cmdCancel_Click();
}

void frmSchedule::done(int result)
{
    // The box that has the focus loses it as the dialog goes: a text left
    // half typed there is dropped with the dialog, not refused.
    m_closing = true;
    QDialog::done(result);
}

void frmSchedule::closeEvent(QCloseEvent *event)
{
    // The close box closes without touching the schedule.
    if (isVisible())
        done(QDialog::Rejected);
    event->accept();
}

// Replaces the source of the current time and rewrites the line at once, so the text agrees with
// the new clock. The function must not be empty, because the line calls it without a test.
void frmSchedule::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    updateScheduleLine();
}

QString frmSchedule::scheduleLine() const
{
    return m_lblScheduleLine->text();
}

// Runs the same calculation as OK but keeps the result to itself: the record stays untouched and
// no message appears, however often the user types or steps.
void frmSchedule::updateScheduleLine()
{
    if (!m_lblScheduleLine)
        return;
    // What OK would write, without its message.
    const ScheduleOk ok = scheduleOk(form(), m_schedule);
    ScheduleSpec shown = ok.record;
    // When OK would refuse the input there is no record to describe, so the line is worded for an
    // hourly schedule with an interval of 0.
    if (ok.keepOpen) {
        shown.intScheduleType = schedule::Hourly;
        shown.intInterval = 0;
    }
    m_lblScheduleLine->setText(scheduleInWords(shown, m_now()));
}

// Returns once the dialog is closed, and the outcome is in the record alone: the new schedule
// after OK, the default after Cancel or Esc, and no change after the close box. A caller that
// needs the earlier schedule must keep a copy.
void showScheduleDialog(QWidget *parent, ScheduleSpec &schedule)
{
    frmSchedule dialog(schedule, parent);
    dialog.exec();
}

} // namespace quillon
