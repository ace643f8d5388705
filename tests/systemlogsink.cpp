// SPDX-License-Identifier: Apache-2.0
// Built into every suite by quillon_test: before the suite's main runs, the
// event log's system sink is pointed at a list in memory, so no test writes
// into the machine's syslog or journal, and a suite can read what would
// have gone there.
#include "tests/testlib/systemlog.h"

namespace quillon::testlib {

QList<SystemLogRecord> &systemLogRecords()
{
    static QList<SystemLogRecord> records;
    return records;
}

namespace {

const bool installed = [] {
    setSystemLogSink([](const QString &text, EventType type) { systemLogRecords().append({text, type}); });
    return true;
}();

} // namespace

} // namespace quillon::testlib
