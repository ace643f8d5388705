// SPDX-License-Identifier: Apache-2.0
// What the suites' event-log entries would have sent to syslog; the sink
// that collects them is built into every suite (tests/systemlogsink.cpp).
#pragma once

#include "platform/os/eventlog.h"

#include <QList>
#include <QString>

namespace quillon::testlib {

struct SystemLogRecord
{
    QString text;
    EventType type;
};

QList<SystemLogRecord> &systemLogRecords();

} // namespace quillon::testlib
