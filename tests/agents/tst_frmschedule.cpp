// SPDX-License-Identifier: Apache-2.0
// The schedule dialog driven directly: its controls as designed, filling
// from the record, the option handlers, the spin buttons and keypad keys, OK
// with and without the adjustment, Cancel, the close box, the line in words,
// and one opening through exec() driven from inside.
#include "agents/frmschedule.h"
#include "agents/spinbuttons.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/scriptedprompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace quillon;

namespace {

// Turns a clock time into the value a record holds by way of minutes since midnight: at(7, 30)
// passes 450 and at(18, 0) passes 1080.
double at(int hour, int minute)
{
    return timeValue(hour * 60 + minute);
}

} // namespace

// Each test gets a dialog already open on a default record from init(). A test that needs another
// record calls open() again, which replaces both the record and the dialog. What OK, Cancel or
// closing did is then read back from m_spec.
class tst_frmSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function, and around every single row of
    // a test that has a _data() function, so rows cannot influence each other through the dialog
    // or the record.
    void init();
    void cleanup();
    void controlsAsDesigned_data();
    void controlsAsDesigned();
    void spinRangesAndTimeBoxes();
    void opensOnANewRecord();
    void opensOnAnHourlyWindow();
    void opensOnAWeeklyRecord();
    void optionsSwitchTheControls();
    void spinButtonsAndKeypadStepTheTimes();
    void intervalSpinsKeepTheirRanges();
    void weeklyOkWritesTheRecord();
    void okWithAnAdjustmentSaysSo();
    void okWithIntervalZeroStaysOpen();
    void cancelAndEscLeaveTheRecord();
    void typedTimes_data();
    void typedTimes();
    void okRefusesATypedTextThatIsNoTime();
    void arrowsAndPagesStepTheTimes();
    void closeBoxLeavesTheRecord();
    void lineInWordsFollowsTheControls();
    void opensModallyThroughExec();

private:
    // Finds a control by object name and by type. A wrong name and a wrong type both give null,
    // and most callers use the result without checking, so the warning is what tells which control
    // was meant.
    template<typename T> T *child(const char *name) const
    {
        auto *w = m_dialog->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    // Puts a new dialog on a copy of the given record, kept in m_spec. Pointers to controls of the
    // earlier dialog are dangling afterwards and have to be fetched again.
    void open(const ScheduleSpec &record);

    // The dialog works on this very object and OK writes into it, so it has to outlive the dialog.
    // It is declared first and is therefore destroyed after m_dialog.
    ScheduleSpec m_spec;
    std::unique_ptr<frmSchedule> m_dialog;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Refers to *m_prompter, so it has to be released before the prompter is.
    std::unique_ptr<PrompterInstaller> m_installer;
};

// The prompter is put in place before the dialog opens, so that a message raised while opening
// already goes to the script and not to a real message box.
void tst_frmSchedule::init()
{
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_installer = std::make_unique<PrompterInstaller>(*m_prompter);
    open(ScheduleSpec{});
}

// Takes things down in the reverse order of init(): the dialog goes while the prompter can still
// answer it, the prompter is asked for unannounced prompts while it still exists, and the
// installer goes before the prompter it refers to.
void tst_frmSchedule::cleanup()
{
    m_dialog.reset();
    ModalDriver::clear();
    QVERIFY(m_prompter->unexpected().isEmpty());
    m_installer.reset();
    m_prompter.reset();
}

void tst_frmSchedule::open(const ScheduleSpec &record)
{
    // The old dialog is bound to m_spec, so it goes before the record is overwritten.
    m_dialog.reset();
    m_spec = record;
    m_dialog = std::make_unique<frmSchedule>(m_spec);
    // A fixed clock of 9:05 makes the run times in the line in words predictable: the next full
    // hour is 10:00 and the next quarter is 9:15.
    m_dialog->setClock([] { return QDateTime(QDate(2026, 12, 18), QTime(9, 5)); });
    m_dialog->show();
    // Clicks and keys are sent only once the window is on the screen. A failure here is recorded
    // but returns from open() alone, not from the test that called it.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// One row for each control as a new record shows it. The caption is the button text, group title,
// label text or box content, with & marking the shortcut letter. The checked column is compared
// for buttons only; in the other rows it is just false.
void tst_frmSchedule::controlsAsDesigned_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");

    QTest::newRow("optHourly") << "optHourly" << "H&ourly" << true << true;
    QTest::newRow("optDaily") << "optDaily" << "Da&ily" << true << false;
    QTest::newRow("optWeekly") << "optWeekly" << "&Weekly" << true << false;
    QTest::newRow("optEvery") << "optEvery" << "E&very:" << true << true;
    // Disabled because Hourly is the choice at the start, and an hourly schedule has no single
    // time of day.
    QTest::newRow("optAt") << "optAt" << "&At:" << false << false;
    QTest::newRow("optAllDay") << "optAllDay" << "A&ll Day" << true << true;
    QTest::newRow("optStart") << "optStart" << "Sta&rt:" << true << false;
    // The day boxes are disabled but checked, so switching to Weekly starts from all seven days.
    // weeklyOkWritesTheRecord relies on this when it clicks days away.
    QTest::newRow("chkMon") << "chkMon" << "&Mon" << false << true;
    QTest::newRow("chkTues") << "chkTues" << "Tu&es" << false << true;
    QTest::newRow("chkWed") << "chkWed" << "We&d" << false << true;
    QTest::newRow("chkThur") << "chkThur" << "Th&ur" << false << true;
    QTest::newRow("chkFri") << "chkFri" << "&Fri" << false << true;
    QTest::newRow("chkSat") << "chkSat" << "Sa&t" << false << true;
    QTest::newRow("chkSun") << "chkSun" << "&Sun" << false << true;
    QTest::newRow("fraRun") << "fraRun" << "Run Event" << true << false;
    QTest::newRow("fraOnly") << "fraOnly" << "Only during the following hours" << true << false;
    QTest::newRow("lblSchedule") << "lblSchedule" << "Schedule:" << true << false;
    QTest::newRow("lblHrs") << "lblHrs" << "hrs" << true << false;
    QTest::newRow("lblMin") << "lblMin" << "min" << true << false;
    QTest::newRow("lblEnd") << "lblEnd" << "E&nd:" << true << false;
    QTest::newRow("txtHrs") << "txtHrs" << "1" << true << false;
    QTest::newRow("txtMin") << "txtMin" << "0" << true << false;
    // The time boxes show two-digit hours, unlike the record's text form and the line in words,
    // which write 9:00 AM.
    QTest::newRow("DTPickerAT") << "DTPickerAT" << "12:00 AM" << false << false;
    QTest::newRow("DTPickerStart") << "DTPickerStart" << "06:00 AM" << false << false;
    QTest::newRow("DTPickerEnd") << "DTPickerEnd" << "06:00 PM" << false << false;
    QTest::newRow("cmdOK") << "cmdOK" << "OK" << true << false;
    QTest::newRow("cmdCancel") << "cmdCancel" << "Cancel" << true << false;
}

void tst_frmSchedule::controlsAsDesigned()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);

    QCOMPARE(m_dialog->windowTitle(), QString("Scheduled Event"));
    QWidget *w = m_dialog->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    QCOMPARE(w->isEnabled(), enabled);
    QString text;
    // The common button base class covers the radio buttons, check boxes and push buttons alike. A
    // control of a kind not handled in this chain leaves the text empty and fails the comparison
    // below, since every row has a caption.
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        text = b->text();
        QCOMPARE(b->isChecked(), checked);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        text = g->title();
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        text = l->text();
    } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
        text = e->text();
    }
    QCOMPARE(text, caption);
}

void tst_frmSchedule::spinRangesAndTimeBoxes()
{
    auto *hrs = child<SpinButtons>("UpDownHrs");
    auto *min = child<SpinButtons>("UpDownMin");
    QVERIFY(hrs && min);
    // The spin buttons cannot bring the hours below 1, yet the hours box may still show 0 when a
    // record with a shorter interval is opened or when 0 is typed.
    QCOMPARE(QList<int>({hrs->minimum(), hrs->maximum(), hrs->increment()}), QList<int>({1, 23, 1}));
    // Steps of 15 up to 45 give just the four quarters 0, 15, 30 and 45.
    QCOMPARE(QList<int>({min->minimum(), min->maximum(), min->increment()}), QList<int>({0, 45, 15}));
    for (const char *name : {"DTPickerAT", "DTPickerStart", "DTPickerEnd"}) {
        auto *box = child<QLineEdit>(name);
        QVERIFY(!box->isReadOnly()); // a time can be typed in
        QCOMPARE(box->toolTip(), QString("Use + or - on num keypad for large change; mouse for small"));
    }
    // The spin buttons follow their boxes: both are off until At or Start is chosen.
    for (const char *name : {"UpDownAT", "UpDownStart", "UpDownEnd"})
        QVERIFY(!child<SpinButtons>(name)->isEnabled());
    // Being the default button is what makes Enter in the dialog count as OK.
    QVERIFY(child<QPushButton>("cmdOK")->isDefault());
}

// The form filled from a new record has to equal a default-constructed ScheduleForm, so a default
// changed on one side only shows up here.
void tst_frmSchedule::opensOnANewRecord()
{
    // Type 0: 1 hrs, 0 min, all day, every weekday, midnight in the At box.
    QCOMPARE(m_dialog->form(), ScheduleForm{});
    QVERIFY(child<QRadioButton>("optAllDay")->isChecked());
    QCOMPARE(child<QLineEdit>("DTPickerAT")->text(), QString("12:00 AM"));
}

void tst_frmSchedule::opensOnAnHourlyWindow()
{
    // The values stand in the order at time, day mask, start, end, interval in minutes, kind. The
    // interval of 150 is split for the boxes: 150 / 60 gives 2 hours with 30 minutes left over.
    open({0.0, 127, at(6, 0), at(18, 0), 150, schedule::Hourly});
    QCOMPARE(child<QLineEdit>("txtHrs")->text(), QString("2"));
    QCOMPARE(child<QLineEdit>("txtMin")->text(), QString("30"));
    QVERIFY(child<QRadioButton>("optStart")->isChecked());
    QVERIFY(child<QLineEdit>("DTPickerStart")->isEnabled());
    QVERIFY(child<SpinButtons>("UpDownEnd")->isEnabled());
    QCOMPARE(child<QLineEdit>("DTPickerStart")->text(), QString("06:00 AM"));
    QCOMPARE(child<QLineEdit>("DTPickerEnd")->text(), QString("06:00 PM"));

    // A window from 0:00 to 23:59 is how the record says all day, so the dialog selects All Day
    // instead of Start. The interval of 30 is below an hour and shows as 0 hours.
    open({0.0, 127, at(0, 0), at(23, 59), 30, schedule::Hourly});
    QVERIFY(child<QRadioButton>("optAllDay")->isChecked());
    QVERIFY(!child<QLineEdit>("DTPickerStart")->isEnabled());
    QCOMPARE(child<QLineEdit>("txtHrs")->text(), QString("0"));
    QCOMPARE(child<QLineEdit>("DTPickerEnd")->text(), QString("11:59 PM"));
}

void tst_frmSchedule::opensOnAWeeklyRecord()
{
    // The day mask 21 is 16 + 4 + 1, with 1 for Monday, 4 for Wednesday and 16 for Friday.
    open({at(7, 30), 21, at(6, 0), at(18, 0), 1, schedule::Weekly});
    QVERIFY(child<QRadioButton>("optWeekly")->isChecked());
    QVERIFY(child<QRadioButton>("optAt")->isChecked());
    QCOMPARE(child<QLineEdit>("DTPickerAT")->text(), QString("07:30 AM"));
    QVERIFY(child<QLineEdit>("DTPickerAT")->isEnabled());
    QStringList checked;
    for (const char *day : {"chkMon", "chkTues", "chkWed", "chkThur", "chkFri", "chkSat", "chkSun"}) {
        QVERIFY(child<QCheckBox>(day)->isEnabled());
        if (child<QCheckBox>(day)->isChecked())
            checked << day;
    }
    QCOMPARE(checked, QStringList({"chkMon", "chkWed", "chkFri"}));

    // Despite its name GetDays sets the boxes from a mask. A mask of 0 has to clear every box,
    // including the three just seen checked.
    m_dialog->GetDays(0);
    for (QCheckBox *box : m_dialog->findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
}

// Goes through the kinds in one dialog without reopening it, so each click also has to undo what
// the previous kind switched on or off.
void tst_frmSchedule::optionsSwitchTheControls()
{
    // Daily runs once a day at a set time: At is selected for the user, and the interval and the
    // hours window are switched off together with Every.
    QTest::mouseClick(child<QRadioButton>("optDaily"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>("optAt")->isChecked());
    QVERIFY(!child<QRadioButton>("optEvery")->isEnabled());
    QVERIFY(!child<QLineEdit>("txtHrs")->isEnabled());
    QVERIFY(!child<QGroupBox>("fraOnly")->isEnabled());
    QVERIFY(child<QLineEdit>("DTPickerAT")->isEnabled());
    QVERIFY(!child<QCheckBox>("chkMon")->isEnabled());

    // Weekly differs from Daily in the day boxes, which become usable.
    QTest::mouseClick(child<QRadioButton>("optWeekly"), Qt::LeftButton);
    QVERIFY(child<QCheckBox>("chkMon")->isEnabled());

    // Going back to Hourly has to move the selection from At to Every as well, or a disabled
    // option would stay chosen.
    QTest::mouseClick(child<QRadioButton>("optHourly"), Qt::LeftButton);
    QVERIFY(child<QRadioButton>("optEvery")->isChecked());
    QVERIFY(!child<QRadioButton>("optAt")->isEnabled());
    QVERIFY(child<QLineEdit>("txtHrs")->isEnabled());
    QVERIFY(!child<QCheckBox>("chkMon")->isEnabled());

    QTest::mouseClick(child<QRadioButton>("optStart"), Qt::LeftButton);
    QVERIFY(child<QLineEdit>("DTPickerEnd")->isEnabled());
    QTest::mouseClick(child<QRadioButton>("optAllDay"), Qt::LeftButton);
    QVERIFY(!child<QLineEdit>("DTPickerEnd")->isEnabled());
}

void tst_frmSchedule::spinButtonsAndKeypadStepTheTimes()
{
    QTest::mouseClick(child<QRadioButton>("optDaily"), Qt::LeftButton);
    auto *box = child<QLineEdit>("DTPickerAT");
    auto *spin = child<SpinButtons>("UpDownAT");
    // The up and down halves are child widgets of the spin control, clicked here as a user would.
    QTest::mouseClick(spin->findChild<QWidget *>("up"), Qt::LeftButton);
    QCOMPARE(box->text(), QString("12:15 AM"));
    // Two steps down from 12:15 AM pass midnight: 12:15, 12:00, then 11:45 PM. The time wraps
    // round and does not stop at the start of the day.
    QTest::mouseClick(spin->findChild<QWidget *>("down"), Qt::LeftButton);
    QTest::mouseClick(spin->findChild<QWidget *>("down"), Qt::LeftButton);
    QCOMPARE(box->text(), QString("11:45 PM"));

    box->setFocus();
    // The keypad modifier is what sets this key apart from the plus of the main keyboard, which is
    // typed as text further down.
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(box->text(), QString("12:00 AM"));
    QTest::keyClick(box, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(box->text(), QString("11:45 PM"));
    // The plus of the main keyboard and the keypad's digits type; what
    // they make is no time, so Enter refuses it and the box keeps its time.
    QTest::keyClick(box, Qt::Key_End);
    // The cursor was moved to the end first, so the typed characters land behind the time and make
    // 11:45 PM+5.
    QTest::keyClick(box, Qt::Key_Plus);
    QTest::keyClick(box, Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(box->text(), QString("11:45 PM+5"));
    // The answer has to be queued before Enter is pressed, because the message is raised and
    // answered while that key is being handled.
    m_prompter->expectMessage(PromptAnswer::Ok);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->text(), QString("11:45 PM"));
    QVERIFY(m_dialog->isVisible());

    // Hourly with Start enables the window boxes. The keypad step is then checked on a second box,
    // from its 6:00 AM default.
    QTest::mouseClick(child<QRadioButton>("optHourly"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>("optStart"), Qt::LeftButton);
    auto *start = child<QLineEdit>("DTPickerStart");
    QTest::keyClick(start, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(start->text(), QString("06:15 AM"));
}

// Steps the interval by method call instead of mouse, to check the limits: values stop at the ends
// of the range, without wrapping and without a carry from minutes into hours.
void tst_frmSchedule::intervalSpinsKeepTheirRanges()
{
    auto *hrs = child<SpinButtons>("UpDownHrs");
    auto *min = child<SpinButtons>("UpDownMin");
    hrs->stepDown();
    QCOMPARE(child<QLineEdit>("txtHrs")->text(), QString("1"));
    // Four steps from 0 give 15, 30, 45 and again 45.
    for (int i = 0; i < 4; ++i)
        min->stepUp();
    QCOMPARE(child<QLineEdit>("txtMin")->text(), QString("45"));
    // Typing is allowed too; the next step starts from what was typed.
    child<QLineEdit>("txtHrs")->setText("22");
    // From the typed 22 the first step gives 23 and the second stays there.
    hrs->stepUp();
    hrs->stepUp();
    QCOMPARE(child<QLineEdit>("txtHrs")->text(), QString("23"));
}

void tst_frmSchedule::weeklyOkWritesTheRecord()
{
    QTest::mouseClick(child<QRadioButton>("optWeekly"), Qt::LeftButton);
    // All seven days start checked, so clicking these five off leaves Monday and Friday: 1 + 16
    // gives the mask 17 expected below.
    for (const char *day : {"chkTues", "chkWed", "chkThur", "chkSat", "chkSun"})
        QTest::mouseClick(child<QCheckBox>(day), Qt::LeftButton);
    auto *box = child<QLineEdit>("DTPickerAT");
    box->setFocus();
    // 36 steps of 15 minutes are 540 minutes, which takes the box from midnight to 9:00 AM.
    for (int i = 0; i < 36; ++i)
        QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(box->text(), QString("09:00 AM"));
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_spec.intScheduleType, schedule::Weekly);
    QCOMPARE(m_spec.intDayMask, qint16(17));
    QCOMPARE(timeText(m_spec.dtAt), QString("9:00 AM"));
    // A schedule that needs no adjustment is written without a word to the user.
    QVERIFY(m_prompter->prompts().isEmpty());
}

void tst_frmSchedule::okWithAnAdjustmentSaysSo()
{
    // With the hour already in the box this makes 70 minutes, which is no multiple of 15. After
    // the message the record gets 60.
    child<QLineEdit>("txtMin")->setText("10");
    m_prompter->expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    // The lines of the message are separated by a carriage return alone, so the text has to be
    // compared with \r and not with \n.
    QCOMPARE(m_prompter->messageTexts(),
             QStringList({"Either the interval is not on a 15 minute boundary\r"
                          "or the interval does not divide day evenly.\r"
                          "The interval will be adjusted accordingly."}));
    QCOMPARE(m_prompter->last().icon, PromptIcon::Information);
    QCOMPARE(m_spec.intInterval, qint16(60));
    QCOMPARE(m_spec.intScheduleType, schedule::Hourly);
    // All Day is written as a window that ends at 11:59 PM, the same form opensOnAnHourlyWindow
    // reads back as All Day.
    QCOMPARE(timeText(m_spec.dtEndTime), QString("11:59 PM"));
    QVERIFY(!m_dialog->isVisible());
}

void tst_frmSchedule::okWithIntervalZeroStaysOpen()
{
    // The minutes box already holds 0, so this makes the whole interval zero. OK then gives one
    // message, writes nothing and keeps the dialog open, unlike an interval that can be adjusted.
    child<QLineEdit>("txtHrs")->setText("0");
    m_prompter->expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_prompter->messageTexts().size(), 1);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_spec, ScheduleSpec{});
    QVERIFY(m_dialog->scheduleLine().startsWith("Never runs"));

    // Choosing a real interval then closes it.
    child<QLineEdit>("txtMin")->setText("30");
    // No answer is queued for this second OK: 0 hours and 30 minutes need neither refusal nor
    // adjustment.
    QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_spec.intInterval, qint16(30));
}

// Looking at a schedule never changes it: Cancel and Esc leave the record
// as it was when the dialog opened, whatever was changed in the boxes.
void tst_frmSchedule::cancelAndEscLeaveTheRecord()
{
    // A weekly record with values unlike the defaults, so that a write of any part of the form
    // would show in the comparison.
    const ScheduleSpec existing{at(7, 30), 21, at(6, 0), at(18, 0), 30, schedule::Weekly};
    open(existing);
    QTest::mouseClick(child<QRadioButton>("optHourly"), Qt::LeftButton);
    child<QLineEdit>("txtMin")->setText("15");
    QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(m_spec, existing);
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));

    open(existing);
    QTest::mouseClick(child<QRadioButton>("optDaily"), Qt::LeftButton);
    // The key goes to the dialog itself, not to a control in it.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_spec, existing);

    // Half typed into a time box, Cancel drops it without a word.
    open(existing);
    auto *box = child<QLineEdit>("DTPickerAT");
    box->setFocus();
    QTest::keyClicks(box, "x");
    // The click can take the focus out of the box, and leaving a box with a bad text normally
    // brings the refusal message. On the way to Cancel it must not appear, so no answer is queued.
    QTest::mouseClick(child<QPushButton>("cmdCancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_spec, existing);
    QVERIFY(m_prompter->prompts().isEmpty());
}

// The column "shown" is used twice: as the text the box has to show afterwards and, for a taken
// time, as the form of the time written to the record. Refused rows show 12:00 AM because that is
// what the At box holds before anything is typed.
void tst_frmSchedule::typedTimes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else the box is left for another control
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("refusal"); // empty: taken
    QTest::newRow("12-hour time, Enter") << "9:30 AM" << true << "09:30 AM" << "";
    QTest::newRow("24-hour time, left") << "21:30" << false << "09:30 PM" << "";
    QTest::newRow("a bare hour with pm, left") << "7 pm" << false << "07:00 PM" << "";
    QTest::newRow("no time, Enter")
        << "25:00" << true << "12:00 AM"
        << "\"25:00\" is not a time of day. Type a time such as 09:30 AM or 21:30; the box keeps 12:00 AM.";
    QTest::newRow("no time, left")
        << "half past nine" << false << "12:00 AM"
        << "\"half past nine\" is not a time of day. Type a time such as 09:30 AM or 21:30; the box keeps 12:00 AM.";
}

// A time typed into a time box is taken in the boxes' one form when the box
// is left or Enter is pressed; a text that is no time is refused with a
// message and the box keeps its time. Enter on a taken time is OK.
void tst_frmSchedule::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, shown);
    QFETCH(QString, refusal);
    // The At box is disabled under Hourly, so Daily has to be chosen before anything can be typed.
    QTest::mouseClick(child<QRadioButton>("optDaily"), Qt::LeftButton);
    auto *box = child<QLineEdit>("DTPickerAT");
    box->setFocus();
    // With the old text selected, the typed text replaces it instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, typed);
    if (!refusal.isEmpty())
        m_prompter->expectMessage(PromptAnswer::Ok);
    if (enter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        child<QRadioButton>("optWeekly")->setFocus();
    // Holds for both ways of finishing: after Enter or after the focus has moved on, the box
    // already shows the accepted time in its own form, or the time it had before.
    QCOMPARE(box->text(), shown);
    QCOMPARE(m_prompter->messageTexts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    if (!refusal.isEmpty()) {
        QCOMPARE(m_prompter->last().icon, PromptIcon::Exclamation);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_spec, ScheduleSpec{});
        return;
    }
    // Enter on an accepted time has already pressed OK; after merely leaving the box the dialog is
    // still open and needs the click.
    if (enter) {
        QVERIFY(!m_dialog->isVisible());
    } else {
        QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton);
    }
    QCOMPARE(timeBoxText(m_spec.dtAt), shown);
}

// OK with a time box still holding a text that is no time refuses it and
// stays open; nothing is written.
void tst_frmSchedule::okRefusesATypedTextThatIsNoTime()
{
    // The end box is only in use with Start chosen.
    QTest::mouseClick(child<QRadioButton>("optStart"), Qt::LeftButton);
    auto *end = child<QLineEdit>("DTPickerEnd");
    end->setText("5:75 PM"); // as if typed, the box never left
    m_prompter->expectMessage(PromptAnswer::Ok);
    // Called directly because a mouse click could move the focus first, and the refusal would then
    // come from leaving the box and not from the check OK makes itself.
    m_dialog->cmdOK_Click();
    QCOMPARE(m_prompter->messageTexts().size(), 1);
    QVERIFY(m_prompter->messageTexts().first().startsWith("\"5:75 PM\" is not a time of day."));
    QCOMPARE(end->text(), QString("06:00 PM"));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_spec, ScheduleSpec{});
}

// Up and Down step like the spin buttons, Page Up and Page Down by an hour,
// from what was typed; every result in the one form.
void tst_frmSchedule::arrowsAndPagesStepTheTimes()
{
    QTest::mouseClick(child<QRadioButton>("optStart"), Qt::LeftButton);
    auto *start = child<QLineEdit>("DTPickerStart");
    start->setFocus();
    // From 6:00 AM: Up gives 6:15, Page Up 7:15, and two times Down 6:45.
    QTest::keyClick(start, Qt::Key_Up);
    QCOMPARE(start->text(), QString("06:15 AM"));
    QTest::keyClick(start, Qt::Key_PageUp);
    QCOMPARE(start->text(), QString("07:15 AM"));
    QTest::keyClick(start, Qt::Key_Down);
    QTest::keyClick(start, Qt::Key_Down);
    QCOMPARE(start->text(), QString("06:45 AM"));
    start->selectAll();
    // The typed text is not confirmed with Enter, yet the step counts from it: 23:30 plus an hour
    // wraps to 12:30 AM, and two hours back give 10:30 PM.
    QTest::keyClicks(start, "23:30");
    QTest::keyClick(start, Qt::Key_PageUp);
    QCOMPARE(start->text(), QString("12:30 AM"));
    QTest::keyClick(start, Qt::Key_PageDown);
    QTest::keyClick(start, Qt::Key_PageDown);
    QCOMPARE(start->text(), QString("10:30 PM"));
    QVERIFY(m_prompter->prompts().isEmpty());
}

void tst_frmSchedule::closeBoxLeavesTheRecord()
{
    const ScheduleSpec existing{at(7, 30), 21, at(6, 0), at(18, 0), 30, schedule::Weekly};
    open(existing);
    QTest::mouseClick(child<QRadioButton>("optDaily"), Qt::LeftButton);
    // close() returns true only if the dialog accepts being closed, so unsaved changes must not
    // hold it open.
    QVERIFY(m_dialog->close());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_spec, existing);
}

void tst_frmSchedule::lineInWordsFollowsTheControls()
{
    // Runs are counted from the start of the window, not from the current time: at 9:05 the next
    // hourly run is 10:00, not 10:05.
    QCOMPARE(m_dialog->scheduleLine(), QString("Every hour all day; next: 10:00 AM, 11:00 AM, 12:00 PM"));
    child<QLineEdit>("txtHrs")->setText("0");
    child<QLineEdit>("txtMin")->setText("15");
    QTest::mouseClick(child<QRadioButton>("optStart"), Qt::LeftButton);
    QCOMPARE(m_dialog->scheduleLine(),
             QString("Every 15 minutes from 6:00 AM to 6:00 PM; next: 9:15 AM, 9:30 AM, 9:45 AM"));
    // The line shows what OK would write, adjustment included.
    child<QLineEdit>("txtHrs")->setText("1");
    child<QLineEdit>("txtMin")->setText("10");
    // The same 1 hour 10 minutes comes out as 60 in okWithAnAdjustmentSaysSo, where the window is
    // all day. The adjusted interval depends on the window too, so the two cannot be tested apart.
    QVERIFY(m_dialog->scheduleLine().startsWith("Every 40 minutes from 6:00 AM"));
    // Asking for the line must not write to the record, even though it works out the adjusted
    // values.
    QCOMPARE(m_spec, ScheduleSpec{});
}

void tst_frmSchedule::opensModallyThroughExec()
{
    // The dialog from init() goes first, so that the one opened below is the only schedule dialog
    // around.
    m_dialog.reset();
    ScheduleSpec record;
    // The step has to be set up before showScheduleDialog, which does not return until the dialog
    // is closed. The ran flag afterwards proves that the step really took place.
    auto step = ModalDriver::whenModal([](QWidget *window) {
        QCOMPARE(window->objectName(), QString("frmSchedule"));
        QCOMPARE(window->windowTitle(), QString("Scheduled Event"));
        window->findChild<QRadioButton *>("optDaily")->click();
        ModalDriver::clickButton(window, "cmdOK");
    });
    showScheduleDialog(nullptr, record);
    QVERIFY(step->ran);
    QCOMPARE(record.intScheduleType, schedule::Daily);

    // Every opening starts from the window as designed, filled anew.
    step = ModalDriver::whenModal([](QWidget *window) {
        QVERIFY(window->findChild<QRadioButton *>("optDaily")->isChecked());
        QVERIFY(window->close());
    });
    showScheduleDialog(nullptr, record);
    QVERIFY(step->ran);
    QCOMPARE(record.intScheduleType, schedule::Daily);
}

// The tests use widgets, so this main has to create a full QApplication. The moc file is included
// below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_frmSchedule)
#include "tst_frmschedule.moc"
