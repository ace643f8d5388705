// SPDX-License-Identifier: Apache-2.0
// The schedule dialog frmSchedule ("Scheduled Event"): fills itself from a
// schedule record when it is created, OK writes the record, Cancel resets it
// to the defaults, the close box leaves it alone. A new dialog is made for
// every opening, so each starts from the window as designed.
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

class frmSchedule : public QDialog
{
    Q_OBJECT
public:
    explicit frmSchedule(ScheduleSpec &schedule, QWidget *parent = nullptr);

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

private:
    void buildControls();
    void Form_Load();
    void kindSelected(qint16 kind);
    void windowOptionClicked();
    void applySwitches(const QList<ControlSwitch> &switches);
    void stepTimeBox(QLineEdit *box, bool up);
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
};

// Shows the dialog modally over `parent` on the record, gSchedule unless
// told otherwise.
void showScheduleDialog(QWidget *parent, ScheduleSpec &schedule = gSchedule);

} // namespace quillon
