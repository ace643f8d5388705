// SPDX-License-Identifier: Apache-2.0
// Agent Log: the log of the selected agent (the log field of its binding's
// companion message) in a temporary file, opened in the editor the options
// name, the file deleted once the editor has ended. Only viewed; nothing
// is read back.
#pragma once

#include "platform/store/proptags.h"
#include "scripts/editorcommand.h"

#include <QString>

namespace quillon {

class MainView;
struct AppGlobals;

inline const QString kNoLogs = QStringLiteral("There are no logs available for this agent.");
// The event log's entry when the log cannot be read; %1 the agent's entry ID.
inline const QString kAgentLogUnreadable = QStringLiteral("The log of the agent %1 could not be read");
inline const QString kLogFilePrefix = QStringLiteral("Log For ");
inline const QString kNoPrivateTempDirForLog = QStringLiteral(
    "The log cannot be shown: no private folder for temporary files could be made. Check that "
    "the folder for temporary files exists, belongs to you and is writable.");
// The file's path, the error number and its description.
inline const QString kLogFileNotWritten = QStringLiteral(
    "The log cannot be shown: the temporary file \"%1\" could not be written.\rError#: %2\r%3");

// The log text of the agent given by its binding message's identifiers;
// empty when it has no companion message, no log, or cannot be read.
QString readAgentLog(const AppGlobals &globals, const QString &entryId, const QString &storeId);

// TempDirectory() + "Log For " + CleanFileName(agent name) + ".txt"; empty
// without a private directory. The name is cleaned so that no "/" or ".."
// in an agent's name can choose where the file goes.
QString logFilePath(const QString &agentName);

class AgentLogViewer
{
public:
    AgentLogViewer(MainView &view, AppGlobals &globals) : m_view(view), m_globals(globals) {}

    // The selected node's log when it is an agent; nothing otherwise.
    void mnuFileAgentLog_Click();
    void DisplayLog();

    // The command line of the last editor started, for tests.
    QString lastCommandLine() const { return m_lastCommandLine; }
    void setClassesRootReader(ClassesRootReader reader) { m_readClassesRoot = std::move(reader); }

private:
    MainView &m_view;
    AppGlobals &m_globals;
    ClassesRootReader m_readClassesRoot = readClassesRootDefault;
    QString m_lastCommandLine;
};

} // namespace quillon
