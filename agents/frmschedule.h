// SPDX-License-Identifier: Apache-2.0
// The schedule dialog frmSchedule ("Scheduled Event"): fills itself from a
// schedule record when it is created and OK writes the record; Cancel, Esc
// and the close box leave it exactly as it was, so that looking at a
// schedule never changes it. A new dialog is made for every opening, so
// each starts from the window as designed.
#pragma once

#include "agents/schedulerules.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillon {

class SpinButtons;

inline const QString kScheduleCaption = QStringLiteral("Scheduled Event");
inline const QString kTimeBoxToolTip =
    QStringLiteral("Use + or - on num keypad for large change; mouse for small");
// Said when a time box is left holding a text that is no time: the text
// typed, and the time the box goes back to.
inline const QString kNotATimeOfDay =
    QStringLiteral("\"%1\" is not a time of day. Type a time such as 09:30 AM or 21:30; "
                   "the box keeps %2.");

class frmSchedule : public QDialog
{
    Q_OBJECT
public:
    explicit frmSchedule(ScheduleSpec &schedule, QWidget *parent = nullptr);
    ~frmSchedule() override;

    // The controls' state, as OK reads it.
    ScheduleForm form() const;
    // Sets the seven weekday boxes from a day mask.
    void GetDays(qint16 intDays);

    void cmdOK_Click();
    void cmdCancel_Click();

    // The clock the line of next run times counts from.
    void setClock(std::function<QDateTime()> now);
    QString scheduleLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int result) override;

private:
    void buildControls();
    void Form_Load();
    void kindSelected(qint16 kind);
    void windowOptionClicked();
    void applySwitches(const QList<ControlSwitch> &switches);
    // A time box's text as the box keeps it: every change the program
    // makes goes through here, so that a refused entry has a time to go
    // back to.
    void setTimeBox(QLineEdit *box, const QString &text);
    // Takes what was typed into a time box, in the box's one form; a text
    // that is no time is refused with a message and the kept time put
    // back. False when it was refused.
    bool commitTimeBox(QLineEdit *box);
    void stepTimeBox(QLineEdit *box, int minutes);
    QList<QLineEdit *> timeBoxes() const;
    void updateScheduleLine();

    ScheduleSpec &m_schedule;
    std::function<QDateTime()> m_now;

    QRadioButton *m_optHourly = nullptr;
    QRadioButton *m_optDaily = nullptr;
    QRadioButton *m_optWeekly = nullptr;
    QGroupBox *m_fraRun = nullptr;
    QRadioButton *m_optEvery = nullptr;
    QLineEdit *m_txtHrs = nullptr;
    QLineEdit *m_txtMin = nullptr;
    SpinButtons *m_UpDownHrs = nullptr;
    SpinButtons *m_UpDownMin = nullptr;
    QRadioButton *m_optAt = nullptr;
    QLineEdit *m_DTPickerAT = nullptr;
    QList<QCheckBox *> m_weekdays; // Monday first
    QGroupBox *m_fraOnly = nullptr;
    QRadioButton *m_optAllDay = nullptr;
    QRadioButton *m_optStart = nullptr;
    QLineEdit *m_DTPickerStart = nullptr;
    QLineEdit *m_DTPickerEnd = nullptr;
    QLabel *m_lblScheduleLine = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QHash<QString, QWidget *> m_byName;
    QHash<QLineEdit *, QString> m_keptTimes;
    bool m_committing = false; // a refusal's message is up
    bool m_closing = false;    // what the boxes hold no longer matters
};

// Shows the dialog modally over `parent` on the record, gSchedule unless
// told otherwise.
void showScheduleDialog(QWidget *parent, ScheduleSpec &schedule = gSchedule);

} // namespace quillon
