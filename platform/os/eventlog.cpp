// SPDX-License-Identifier: Apache-2.0
// The application event log stand-in. Syslog is where an administrator looks;
// the file is what the program and its tests read back. A text may hold line
// breaks (error descriptions do), so the file escapes them and one entry
// always stays one line.
#include "platform/os/eventlog.h"

#include "platform/mapierror.h"
#include "platform/os/safefile.h"
#include "platform/textescape.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <syslog.h>

namespace quillon {

namespace {

const char kSyslogIdent[] = "Quillon";
const QString kLogDir = QStringLiteral("quillon");
const QString kLogFileName = QStringLiteral("eventlog.txt");

QString stateHome()
{
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

// An entry some other program broke keeps its raw text.
QString readText(QStringView escaped)
{
    QString text;
    return unescapeText(escaped, text) ? text : escaped.toString();
}

SystemLogSink &systemLogSink()
{
    static SystemLogSink sink;
    return sink;
}

void writeSyslog(const QString &text, EventType type)
{
    if (const SystemLogSink &sink = systemLogSink()) {
        sink(text, type);
        return;
    }
    static bool opened = false;
    if (!opened) {
        openlog(kSyslogIdent, LOG_PID, LOG_USER);
        opened = true;
    }
    syslog(type == EventType::Error ? LOG_ERR : LOG_INFO, "%s", text.toUtf8().constData());
}

} // namespace

void setSystemLogSink(SystemLogSink sink)
{
    systemLogSink() = std::move(sink);
}

QString eventLogFile()
{
    return stateHome() + QLatin1Char('/') + kLogDir + QLatin1Char('/') + kLogFileName;
}

bool WriteEventLog(const QString &text, EventType type)
{
    writeSyslog(text, type);

    const QString path = eventLogFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t')
        + QString::number(int(type)) + QLatin1Char('\t') + escapeText(text) + QLatin1Char('\n');
    // Appended under the rule for every file we write: a log that is a link
    // to a device, a FIFO or someone else's file is not written to.
    return !appendFileSafely(path, line.toUtf8());
}

void logFailure(const QString &what, const std::exception &error)
{
    // A log that cannot be written loses this entry and nothing else: the
    // failure it records was already passed over.
    WriteEventLog(what + QStringLiteral(": ") + errorDescription(error), EventType::Error);
}

QList<EventLogEntry> readEventLog()
{
    QList<EventLogEntry> entries;
    const FileContents file =
        readRegularFile(eventLogFile(), std::numeric_limits<qint64>::max());
    const QString content = QString::fromUtf8(file.bytes);
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype firstTab = line.indexOf(QLatin1Char('\t'));
        const qsizetype secondTab = line.indexOf(QLatin1Char('\t'), firstTab + 1);
        if (firstTab < 0 || secondTab < 0)
            continue;
        bool ok = false;
        const int type = line.mid(firstTab + 1, secondTab - firstTab - 1).toInt(&ok);
        if (!ok)
            continue;
        entries << EventLogEntry{line.left(firstTab).toString(), static_cast<EventType>(type),
                                 readText(line.mid(secondTab + 1))};
    }
    return entries;
}

} // namespace quillon
