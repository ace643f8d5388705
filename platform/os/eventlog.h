// SPDX-License-Identifier: Apache-2.0
// The application event log stand-in: each entry goes to syslog under the
// ident "Quillon" and is appended to a plain-text file under the user's XDG
// state directory, one line an entry: local time, type, text.
#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace quillon {

enum class EventType { Error = 1, Information = 4 };

struct EventLogEntry
{
    QString time; // ISO local time as written
    EventType type;
    QString text;
};

// False when the entry could not be written to the file.
bool WriteEventLog(const QString &text, EventType type);

// An error the program goes on past, kept with its reason: an error entry
// "<what>: <the error's description>".
void logFailure(const QString &what, const std::exception &error);

QString eventLogFile();
QList<EventLogEntry> readEventLog();

// Where each entry goes besides the file: syslog unless a sink is set. The
// test suites set one, so that no test run writes into the machine's
// journal. An empty sink brings syslog back.
using SystemLogSink = std::function<void(const QString &text, EventType type)>;
void setSystemLogSink(SystemLogSink sink);

} // namespace quillon
