// SPDX-License-Identifier: Apache-2.0
// The agent properties dialog frmProperties ("Agent Properties"): the
// agent's name, its events, its schedule and its active flag, with the
// binding's creation and modification facts as read-only labels. The
// dialog holds the flags and the change handlers and asks OK's questions;
// reading the agent into it and saving it are AgentProperties'.
#pragma once

#include "agents/agenttexts.h"

#include "agents/schedulerecord.h"

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class ScheduleWordsLabel;

inline const QString kPropertiesCaption = QStringLiteral("Agent Properties");
inline const QString kNoAgentName = QStringLiteral("You must supply an agent name!");

// "Apply changes to '" name "'?"
QString applyQuestionText(const QString &name);

// The event boxes with the event mask bit each stands for.
struct EventBox
{
    QString name;    // objectName: chkScheduled ...
    QString caption;
    qint16 bit;
};
const QList<EventBox> &eventBoxes();

// The labels below the events, as OpeningAgentProperties fills them. (Not
// the installed-agents list's AgentFacts: one name, one class.)
struct AgentLabels
{
    QString created;
    QString createdBy;
    QString modified;
    QString modifiedBy;
    QString server;
    QString handler;
};

class frmProperties : public QDialog
{
    Q_OBJECT
public:
    // Steps 5 to 18 of OK: saving, reporting and closing. Without one, OK
    // closes the dialog once its questions are answered.
    using SaveHandler = std::function<void(frmProperties &)>;

    // Loading: sets blnIsLoading and clears blnDirty and blnName. The
    // schedule is the record the check box resets while the dialog is
    // filled, the schedule dialog edits and OK writes.
    explicit frmProperties(ScheduleSpec &schedule, QWidget *parent = nullptr);

    bool blnIsLoading = true;
    bool blnDirty = false;
    bool blnName = false;
    bool blnNew = false; // new-agent mode; cleared whenever the dialog closes

    QLineEdit *txtAgentName() const { return m_txtAgentName; }
    QCheckBox *chkActive() const { return m_chkActive; }
    QCheckBox *chkScheduled() const { return m_events.at(0); }
    QPushButton *cmdSchedule() const { return m_cmdSchedule; }
    ScheduleSpec &schedule() { return m_schedule; }
    ScheduleWordsLabel *scheduleWords() const { return m_lblScheduleWords; }
    // Shows the schedule in words again, once the filling changed the record.
    void scheduleFilled();

    // Checks each event box whose bit is set, for a mask from 1 to 15; any
    // other mask leaves the boxes as they are. The boxes' change handlers
    // run.
    void setEventMask(qint16 mask);
    // The sum of the checked boxes' bits.
    qint16 eventMask() const;
    void setFacts(const AgentLabels &facts);
    AgentLabels facts() const;

    void setSaveHandler(SaveHandler handler) { m_save = std::move(handler); }

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSchedule_Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void eventBoxChanged(QCheckBox *box);
    void chkScheduled_Click();

    ScheduleSpec &m_schedule;
    SaveHandler m_save;

    QLineEdit *m_txtAgentName = nullptr;
    QCheckBox *m_chkActive = nullptr;
    QGroupBox *m_fraWhen = nullptr;
    QList<QCheckBox *> m_events; // in the order of eventBoxes()
    QPushButton *m_cmdSchedule = nullptr;
    ScheduleWordsLabel *m_lblScheduleWords = nullptr;
    QLabel *m_lblCreated = nullptr;
    QLabel *m_lblCreatedBy = nullptr;
    QLabel *m_lblModified = nullptr;
    QLabel *m_lblModifiedBy = nullptr;
    QLabel *m_lblServer = nullptr;
    QLabel *m_lblAgent = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdCancel = nullptr;
};

} // namespace quillon
