// SPDX-License-Identifier: Apache-2.0
// The schedule in words beside the schedule button.
#include "agents/schedulewordslabel.h"

#include "agents/scheduletext.h"

namespace quillon {

namespace {

constexpr int kMsPerMinute = 60000;
// Room for the longest words (a weekly schedule on several days and its
// next three runs) without the dialog growing or the words being cut.
constexpr int kWidthInCharacters = 40;
constexpr int kLines = 3;

} // namespace

ScheduleWordsLabel::ScheduleWordsLabel(const ScheduleSpec &record, QWidget *parent)
    : QLabel(parent), m_record(record), m_now([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("lblScheduleWords"));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumWidth(fontMetrics().averageCharWidth() * kWidthInCharacters);
    setMinimumHeight(fontMetrics().lineSpacing() * kLines);
    m_minute.setSingleShot(true);
    connect(&m_minute, &QTimer::timeout, this, &ScheduleWordsLabel::refresh);
}

void ScheduleWordsLabel::setScheduled(bool scheduled)
{
    m_scheduled = scheduled;
    refresh();
}

void ScheduleWordsLabel::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    refresh();
}

void ScheduleWordsLabel::refresh()
{
    if (!m_scheduled) {
        m_minute.stop();
        clear();
        return;
    }
    setText(scheduleInWords(m_record, m_now()));
    waitForNextMinute();
}

void ScheduleWordsLabel::waitForNextMinute()
{
    // Just past the minute's turn, when a run time may have gone by.
    const int intoMinute = QTime::currentTime().msecsSinceStartOfDay() % kMsPerMinute;
    m_minute.start(kMsPerMinute - intoMinute + 50);
}

} // namespace quillon
