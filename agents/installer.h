// SPDX-License-Identifier: Apache-2.0
// Installing one agent into one folder (InstallScript) and the application
// event log entry that says how it went. Plain class: the installation tab
// hands it the boxes as they stand, tests and the benchmark call it
// directly.
#pragma once

#include "agents/schedulerecord.h"
#include "agents/scriptsource.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace quillon {

class EventsConfig;
class MapiError;
class Session;

inline const QString kInstalledIn = QStringLiteral(" installed in ");
inline const QString kInstallationFailure = QStringLiteral(" installation failure. ");

// The tab's boxes that decide what kind of agent is made.
struct InstallChoice
{
    bool scheduled = false; // chkScheduled
    bool onNew = false;     // chkNew
    bool onUpdate = false;  // chkUpdate
    bool onDelete = false;  // chkDelete
    bool routing = false;   // chkRouting
    QString agentNameText;  // txtAgentName as shown, for the log lines
};

// 1 scheduled, 2 new item, 4 item changed, 8 item deleted; always 15 for a
// routing agent.
qint16 eventMaskFor(const InstallChoice &choice);

class AgentInstaller
{
public:
    AgentInstaller(Session &session, EventsConfig &events, ScheduleSpec &schedule = gSchedule);

    // 0 on success, -1 on failure; either way one log entry is written.
    // What was saved before a failure stays saved. The file is read before
    // anything is written (see readScriptSource).
    qint16 InstallScript(const QString &strFilePath, const QString &strAgentName,
                         const QString &strEntryID, const QString &strStoreID,
                         const QString &folderPath, const InstallChoice &choice);
    // The same with the file read already, once for every target folder.
    qint16 InstallScript(const ScriptSource &source, const QString &strAgentName,
                         const QString &strEntryID, const QString &strStoreID,
                         const QString &folderPath, const InstallChoice &choice);

    // The clock the log lines take their time from.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

private:
    void install(const ScriptSource &source, const QString &strAgentName,
                 const QString &strEntryID, const QString &strStoreID,
                 const InstallChoice &choice);
    qint16 failed(const MapiError &error, const InstallChoice &choice);

    Session &m_session;
    EventsConfig &m_events;
    ScheduleSpec &m_schedule;
    std::function<QDateTime()> m_now;
};

} // namespace quillon
