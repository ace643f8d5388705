// SPDX-License-Identifier: Apache-2.0
// The schedule in words beside a "Sc&hedule..." button: the line the
// schedule dialog shows under its frames, for the record that button edits,
// so that the schedule an installation or an OK writes is the one the user
// reads. Empty while the Scheduled box is not ticked, since nothing of the
// record is written then. The next run times are read again every minute.
#pragma once

#include "agents/schedulerecord.h"

#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <functional>

namespace quillon {

class ScheduleWordsLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ScheduleWordsLabel(const ScheduleSpec &record, QWidget *parent = nullptr);

    // Whether the record applies: the Scheduled box is ticked.
    void setScheduled(bool scheduled);
    // Reads the record again, after anything changed it.
    void refresh();
    // The clock the next run times count from.
    void setClock(std::function<QDateTime()> now);

private:
    void waitForNextMinute();

    const ScheduleSpec &m_record;
    bool m_scheduled = false;
    std::function<QDateTime()> m_now;
    QTimer m_minute;
};

} // namespace quillon
