// SPDX-License-Identifier: Apache-2.0
// InstallScript: the event library's calls in their fixed order, then one
// entry in the application event log.
#include "agents/installer.h"

#include "agents/scriptsource.h"
#include "platform/os/eventlog.h"
#include "platform/store/events.h"
#include "platform/generaldate.h"
#include "platform/mapierror.h"
#include "platform/store/proptags.h"
#include "platform/prompter.h"
#include "platform/os/safefile.h"
#include "platform/store/session.h"

namespace quillon {

namespace {

// What the success entry fails with when the log file cannot be written.
MapiError logNotWritten()
{
    // The file error's number and text are repackaged as a MapiError, the type the failure lambda
    // in InstallScript takes, with the log file's path added after the text.
    const FileError error = fileError(fileerr::PathFileAccess);
    return MapiError(error.number, kAppTitle,
                     error.description + QStringLiteral(": ") + eventLogFile());
}

} // namespace

// Each box sets its own bit, so scheduled plus onUpdate gives 1 | 4 = 5 and no box at all gives 0.
// Routing returns 15, all four bits, before the boxes are looked at.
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

void AgentInstaller::install(const ScriptSource &source, const QString &strAgentName,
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
    writeScriptInto(message, source);
    message.Update();
    message.SetSubject(strAgentName);
    message.Update();
    binding.SaveCustomChanges(message);
    bound.SaveChanges();
}

qint16 AgentInstaller::failed(const MapiError &e, const InstallChoice &choice)
{
    WriteEventLog(generalDateText(m_now()) + QLatin1Char(' ') + choice.agentNameText
                      + kInstallationFailure + e.source() + QStringLiteral(" Error#: ")
                      + QString::number(e.number()) + QStringLiteral(" Description: ")
                      + e.description(),
                  EventType::Error);
    return qint16(-1);
}

qint16 AgentInstaller::InstallScript(const QString &strFilePath, const QString &strAgentName,
                                     const QString &strEntryID, const QString &strStoreID,
                                     const QString &folderPath, const InstallChoice &choice)
{
    ScriptSource source;
    try {
        source = readScriptSource(strFilePath);
    } catch (const MapiError &e) {
        return failed(e, choice);
    }
    return InstallScript(source, strAgentName, strEntryID, strStoreID, folderPath, choice);
}

qint16 AgentInstaller::InstallScript(const ScriptSource &source, const QString &strAgentName,
                                     const QString &strEntryID, const QString &strStoreID,
                                     const QString &folderPath, const InstallChoice &choice)
{
    try {
        // One commit of the store for the whole install instead of one per
        // call; each call still fails on its own, keeping what came before.
        StoreCommitGroup group(m_session);
        install(source, strAgentName, strEntryID, strStoreID, choice);
        group.commit();
    } catch (const MapiError &e) {
        return failed(e, choice);
    } catch (const std::exception &e) {
        return failed(MapiError(err::CallFailed, kAppTitle, QString::fromLocal8Bit(e.what())),
                      choice);
    }
    const QString success = generalDateText(m_now()) + QLatin1Char(' ') + choice.agentNameText
        + kInstalledIn + folderPath;
    if (!WriteEventLog(success, EventType::Information))
        return failed(logNotWritten(), choice);
    return 0;
}

} // namespace quillon
