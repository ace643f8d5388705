// The application event log stand-in. Syslog is where an administrator looks;
// the file is what the program and its tests read back. A text may hold line
// breaks (error descriptions do), so the file escapes them and one entry
// always stays one line.
#include "platform/eventlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <syslog.h>

namespace quillon {

namespace {

// Sends an event to syslog and appends it to a text file as one line: ISO time, type number and
// escaped text, parted by tabs. WriteEventLog escapes the text and readEventLog undoes it, so the
// two must agree on the field order and the escape codes. Both take the path from eventLogFile,
// which reads the environment again on each call.
const char kSyslogIdent[] = "Quillon";
const QString kLogDir = QStringLiteral("quillon");
const QString kLogFileName = QStringLiteral("eventlog.txt");

QString stateHome()
{
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over like an unset one, since it would make the log's
    // place depend on the working directory.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // The backslash is doubled so that a backslash followed by n in the text stays distinct
        // from an escaped line break.
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar next = text.at(++i);
        switch (next.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        default:
            out += next;
        }
    }
    return out;
}

void writeSyslog(const QString &text, EventType type)
{
    static bool opened = false;
    if (!opened) {
        // openlog may keep the pointer rather than a copy, so the name has to outlive this call,
        // as the static array does.
        openlog(kSyslogIdent, LOG_PID, LOG_USER);
        opened = true;
    }
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    syslog(type == EventType::Error ? LOG_ERR : LOG_INFO, "%s", text.toUtf8().constData());
}

} // namespace

QString eventLogFile()
{
    return stateHome() + QLatin1Char('/') + kLogDir + QLatin1Char('/') + kLogFileName;
}

bool WriteEventLog(const QString &text, EventType type)
{
    // Syslog comes first, so the event is handed to it even when the file cannot be written; the
    // result speaks for the file alone.
    writeSyslog(text, type);

    const QString path = eventLogFile();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t')
        + QString::number(int(type)) + QLatin1Char('\t') + escapeText(text) + QLatin1Char('\n');
    const QByteArray bytes = line.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // Buffered bytes may fail only when close flushes them, so the error is read after it.
    return written && file.error() == QFileDevice::NoError;
}

QList<EventLogEntry> readEventLog()
{
    QList<EventLogEntry> entries;
    QFile file(eventLogFile());
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QString content = QString::fromUtf8(file.readAll());
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype firstTab = line.indexOf(QLatin1Char('\t'));
        const qsizetype secondTab = line.indexOf(QLatin1Char('\t'), firstTab + 1);
        // A line without two tabs or with a type that is no number is skipped, and the rest are
        // still read.
        if (firstTab < 0 || secondTab < 0)
            continue;
        bool ok = false;
        const int type = line.mid(firstTab + 1, secondTab - firstTab - 1).toInt(&ok);
        if (!ok)
            continue;
        entries << EventLogEntry{line.left(firstTab).toString(), static_cast<EventType>(type),
                                 unescapeText(line.mid(secondTab + 1))};
    }
    return entries;
}

} // namespace quillon
