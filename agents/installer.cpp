// InstallScript: the event library's calls in their fixed order, then one
// entry in the application event log.
#include "agents/installer.h"

#include "platform/os/eventlog.h"
#include "platform/store/events.h"
#include "platform/generaldate.h"
#include "platform/mapierror.h"
#include "platform/store/proptags.h"
#include "platform/prompter.h"
#include "platform/store/session.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quillon {

namespace {

// The program's own errors, numbered as the file errors of the language it
// was first written in, so logs read the same.
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kFileAccessError = 75;
constexpr qint32 kLogWriteError = 57; // device I/O error

} // namespace

qint16 eventMaskFor(const InstallChoice &choice)
{
    if (choice.routing)
        return 15;
    return qint16((choice.scheduled ? 1 : 0) | (choice.onNew ? 2 : 0) | (choice.onUpdate ? 4 : 0)
                  | (choice.onDelete ? 8 : 0));
}

AgentInstaller::AgentInstaller(Session &session, EventsConfig &events, ScheduleSpec &schedule)
    : m_session(session), m_events(events), m_schedule(schedule),
      m_now([] { return QDateTime::currentDateTime(); })
{
}

QString AgentInstaller::readScriptFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw MapiError(kFileNotFound, kAppTitle, QStringLiteral("File not found: ") + path);
    if (!file.open(QIODevice::ReadOnly))
        throw MapiError(kFileAccessError, kAppTitle,
                        QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (")
                            + file.errorString() + QLatin1Char(')'));
    const QByteArray bytes = file.readAll();
    const bool failed = file.error() != QFileDevice::NoError;
    const QString reason = file.errorString();
    file.close();
    if (failed)
        throw MapiError(kFileAccessError, kAppTitle,
                        QStringLiteral("Path/File access error: ") + path + QStringLiteral(" (")
                            + reason + QLatin1Char(')'));
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(bytes);
}

void AgentInstaller::install(const QString &strFilePath, const QString &strAgentName,
                             const QString &strEntryID, const QString &strStoreID,
                             const InstallChoice &choice)
{
    const Folder folder = m_session.GetFolder(strEntryID, strStoreID);
    BoundFolder bound = m_events.OpenBoundFolder(folder, true);
    Binding binding = bound.bindings().Add();

    if (choice.scheduled) {
        Schedule schedule = binding.schedule();
        writeSchedule(m_schedule, schedule);
    }
    binding.SetName(strAgentName);
    const qint16 mask = eventMaskFor(choice);
    binding.SetActive(mask != 0);
    binding.SetEventMask(mask);
    binding.SetHandlerClassID(choice.routing ? kRoutingHandlerClassId : kScriptHandlerClassId);
    binding.SaveChanges();

    Message message = m_session.GetMessage(binding.EntryID());
    const QString script = readScriptFile(strFilePath);
    message.fields().Item(PR_EVENT_SCRIPT).SetValue(script);
    message.Update();
    message.SetSubject(strAgentName);
    message.Update();
    binding.SaveCustomChanges(message);
    bound.SaveChanges();
}

qint16 AgentInstaller::InstallScript(const QString &strFilePath, const QString &strAgentName,
                                     const QString &strEntryID, const QString &strStoreID,
                                     const QString &folderPath, const InstallChoice &choice)
{
    const auto failure = [&](const MapiError &e) {
        WriteEventLog(generalDateText(m_now()) + QLatin1Char(' ') + choice.agentNameText
                          + kInstallationFailure + e.source() + QStringLiteral(" Error#: ")
                          + QString::number(e.number()) + QStringLiteral(" Description: ")
                          + e.description(),
                      EventType::Error);
        return qint16(-1);
    };
    try {
        install(strFilePath, strAgentName, strEntryID, strStoreID, choice);
    } catch (const MapiError &e) {
        return failure(e);
    } catch (const std::exception &e) {
        return failure(MapiError(err::CallFailed, kAppTitle, QString::fromLocal8Bit(e.what())));
    }
    const QString success = generalDateText(m_now()) + QLatin1Char(' ') + choice.agentNameText
        + kInstalledIn + folderPath;
    if (!WriteEventLog(success, EventType::Information))
        return failure(MapiError(kLogWriteError, kAppTitle,
                                 QStringLiteral("The application log could not be written: ")
                                     + eventLogFile()));
    return 0;
}

} // namespace quillon
