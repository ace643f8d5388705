// The application event log stand-in: each entry goes to syslog under the
// ident "Quillon" and is appended to a plain-text file under the user's XDG
// state directory, one line an entry: local time, type, text.
#pragma once

#include <QList>
#include <QString>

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

QString eventLogFile();
QList<EventLogEntry> readEventLog();

} // namespace quillon
