// SPDX-License-Identifier: Apache-2.0
// The agent properties dialog.
#include "agents/frmproperties.h"

#include "agents/agenttexts.h"
#include "agents/frmschedule.h"
#include "agents/schedulewordslabel.h"
#include "platform/prompter.h"
#include "ui/accessiblecaption.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Builds the dialog for one agent's settings and keeps track of whether anything in it was
// changed. The caller fills it while blnIsLoading is set, and showing it ends that phase, so later
// edits count as the user's. OK asks its questions, hands the dialog to the save handler and
// closes; both buttons leave through done. The event boxes and the mask are tied together by
// position in one table.
const QString kApplyQuestionStart = QStringLiteral("Apply changes to '");
const QString kApplyQuestionEnd = QStringLiteral("'?");

// The text can be selected with the mouse, so a user can copy a value that cannot be edited.
QLabel *factLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString applyQuestionText(const QString &name)
{
    return kApplyQuestionStart + name + kApplyQuestionEnd;
}

// The order is relied on elsewhere: chkScheduled() takes the first box, and the mask methods pair
// box and bit by index. The bits add up to 15, the highest mask setEventMask accepts, so a further
// event needs that limit raised too.
const QList<EventBox> &eventBoxes()
{
    static const QList<EventBox> boxes = {
        {QStringLiteral("chkScheduled"), kScheduledCaption, 1},
        {QStringLiteral("chkNew"), kNewCaption, 2},
        {QStringLiteral("chkUpdate"), kUpdateCaption, 4},
        {QStringLiteral("chkDelete"), kDeleteCaption, 8},
    };
    return boxes;
}

// The schedule is held by reference and changed in place, so it must outlive the dialog.
frmProperties::frmProperties(ScheduleSpec &schedule, QWidget *parent)
    : QDialog(parent), m_schedule(schedule)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(kPropertiesCaption);
    setModal(true);
    buildControls();
}

void frmProperties::buildControls()
{
    m_txtAgentName = new QLineEdit;
    m_txtAgentName->setObjectName(QStringLiteral("txtAgentName"));
    auto *nameLabel = new QLabel(QStringLiteral("&Agent Name:"));
    nameLabel->setBuddy(m_txtAgentName);
    m_chkActive = new QCheckBox(QStringLiteral("Acti&ve"));
    m_chkActive->setObjectName(QStringLiteral("chkActive"));

    m_fraWhen = new QGroupBox(QStringLiteral("&When the following events occur:"));
    m_fraWhen->setObjectName(QStringLiteral("fraWhen"));
    auto *whenLayout = new QVBoxLayout(m_fraWhen);
    for (const EventBox &def : eventBoxes()) {
        auto *box = new QCheckBox(def.caption);
        box->setObjectName(def.name);
        whenLayout->addWidget(box);
        m_events.append(box);
    }
    m_cmdSchedule = new QPushButton(QStringLiteral("Sc&hedule..."));
    m_cmdSchedule->setObjectName(QStringLiteral("cmdSchedule"));
    m_cmdSchedule->setEnabled(false);
    m_cmdSchedule->setAutoDefault(false);
    m_lblScheduleWords = new ScheduleWordsLabel(m_schedule);
    m_lblScheduleWords->setAccessibleName(accessibleCaption(m_cmdSchedule->text()));
    auto *scheduleRow = new QHBoxLayout;
    scheduleRow->addWidget(m_cmdSchedule, 0, Qt::AlignLeft | Qt::AlignTop);
    scheduleRow->addWidget(m_lblScheduleWords, 1);
    whenLayout->addLayout(scheduleRow);

    m_lblCreated = factLabel("lblCreated");
    m_lblCreatedBy = factLabel("lblCreatedBy");
    m_lblModified = factLabel("lblModified");
    m_lblModifiedBy = factLabel("lblModifiedBy");
    m_lblServer = factLabel("lblServer");
    m_lblAgent = factLabel("lblAgent");
    auto *facts = new QFormLayout;
    facts->addRow(QStringLiteral("Created:"), m_lblCreated);
    facts->addRow(QStringLiteral("Created By:"), m_lblCreatedBy);
    facts->addRow(QStringLiteral("Last Modified:"), m_lblModified);
    facts->addRow(QStringLiteral("Modified By:"), m_lblModifiedBy);
    facts->addRow(QStringLiteral("Server:"), m_lblServer);
    facts->addRow(QStringLiteral("Handler:"), m_lblAgent);

    m_cmdOK = new QPushButton(QStringLiteral("OK"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(m_cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_cmdCancel, QDialogButtonBox::RejectRole);

    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_txtAgentName, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(m_chkActive);
    layout->addWidget(m_fraWhen);
    layout->addLayout(facts);
    layout->addWidget(buttons);

    // OK and Cancel run their own procedures; the button box must not
    // close the dialog behind OK's questions.
    connect(m_cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmProperties::cmdCancel_Click);
    connect(m_cmdSchedule, &QPushButton::clicked, this, &frmProperties::cmdSchedule_Click);
    connect(m_txtAgentName, &QLineEdit::textChanged, this, [this] {
        if (blnIsLoading)
            return;
        blnDirty = true;
        blnName = true;
    });
    connect(m_chkActive, &QCheckBox::toggled, this, [this] { eventBoxChanged(m_chkActive); });
    for (QCheckBox *box : m_events)
        connect(box, &QCheckBox::toggled, this, [this, box] { eventBoxChanged(box); });
}

void frmProperties::eventBoxChanged(QCheckBox *box)
{
    if (box == chkScheduled()) {
        chkScheduled_Click();
        return;
    }
    if (!blnIsLoading)
        blnDirty = true;
}

void frmProperties::chkScheduled_Click()
{
    // Runs while loading too: checking the box for an agent's mask resets
    // the record, which the opening then fills from the binding. Once the
    // dialog is open, the record holds the agent's schedule (or what the
    // user made of it): ticking the box again brings that back instead of
    // replacing it with the defaults.
    blnDirty = true;
    if (chkScheduled()->isChecked()) {
        if (blnIsLoading)
            m_schedule = defaultSchedule();
        m_cmdSchedule->setEnabled(true);
    } else {
        m_cmdSchedule->setEnabled(false);
    }
    m_lblScheduleWords->setScheduled(chkScheduled()->isChecked());
}

void frmProperties::scheduleFilled()
{
    m_lblScheduleWords->setScheduled(chkScheduled()->isChecked());
}

// Works through all the boxes, so those whose bit is clear become unchecked. A mask of 5 checks
// chkScheduled (5 & 1) and chkUpdate (5 & 4) and clears the other two.
void frmProperties::setEventMask(qint16 mask)
{
    if (mask < 1 || mask > 15)
        return;
    for (int i = 0; i < m_events.size(); ++i)
        m_events[i]->setChecked(mask & eventBoxes()[i].bit);
}

// Each bit occurs once in the table, so adding is the same as combining bits: chkScheduled and
// chkDelete give 1 + 8 = 9. No checked box gives 0, which OK asks about.
qint16 frmProperties::eventMask() const
{
    qint16 mask = 0;
    for (int i = 0; i < m_events.size(); ++i)
        if (m_events[i]->isChecked())
            mask = qint16(mask + eventBoxes()[i].bit);
    return mask;
}

void frmProperties::setFacts(const AgentLabels &facts)
{
    m_lblCreated->setText(facts.created);
    m_lblCreatedBy->setText(facts.createdBy);
    m_lblModified->setText(facts.modified);
    m_lblModifiedBy->setText(facts.modifiedBy);
    m_lblServer->setText(facts.server);
    m_lblAgent->setText(facts.handler);
}

AgentLabels frmProperties::facts() const
{
    return {m_lblCreated->text(), m_lblCreatedBy->text(), m_lblModified->text(),
            m_lblModifiedBy->text(), m_lblServer->text(), m_lblAgent->text()};
}

void frmProperties::showEvent(QShowEvent *event)
{
    // The first time the dialog shows, its filling is over.
    blnIsLoading = false;
    QDialog::showEvent(event);
}

void frmProperties::cmdSchedule_Click()
{
    // Only an OK that changed the schedule is a change; looking is none.
    const ScheduleSpec before = m_schedule;
    showScheduleDialog(this, m_schedule);
    if (m_schedule != before)
        blnDirty = true;
    m_lblScheduleWords->refresh();
}

// The checks run in a fixed order: events, changes, name, confirmation. Only an empty name or a No
// to the first question keeps the dialog open; a No to the last one closes it without saving.
void frmProperties::cmdOK_Click()
{
    if (eventMask() == 0) {
        if (!prompter().askYesNo(kNoEventsQuestion, PromptAnswer::No))
            return;
        // A Yes counts as a change. Otherwise an untouched dialog would be closed just below
        // without saving.
        blnDirty = true;
    }
    if (!blnDirty) {
        done(QDialog::Rejected);
        return;
    }
    const QString name = m_txtAgentName->text();
    if (name.isEmpty()) {
        prompter().inform(kNoAgentName, PromptIcon::Critical);
        m_txtAgentName->setFocus();
        return;
    }
    if (!prompter().askYesNo(applyQuestionText(name), PromptAnswer::Yes)) {
        done(QDialog::Rejected);
        return;
    }
    // Calling an empty std::function throws, so a dialog without a handler skips the saving. The
    // handler returns nothing, so the dialog closes as accepted even if it reported an error.
    if (m_save)
        m_save(*this);
    done(QDialog::Accepted);
}

void frmProperties::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

void frmProperties::done(int result)
{
    // The handler has already run by now, so clearing the flag here cannot affect the saving.
    // QDialog's own reject, which Esc triggers, comes through here too.
    blnNew = false;
    QDialog::done(result);
}

} // namespace quillon
