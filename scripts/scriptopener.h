// SPDX-License-Identifier: Apache-2.0
// The Open Script command: the selected agent's script goes through a
// temporary file into the external editor chosen in the options, and what
// the editor leaves in the file comes back into the preview and the agent.
#pragma once

#include <QString>

namespace quillon {

class MainView;
class ScriptSaver;
struct AppGlobals;

inline const QString kInvalidEditedScriptQuestion =
    QStringLiteral("This script does not appear to be a valid script. Continue?");

class ScriptOpener
{
public:
    ScriptOpener(MainView &view, AppGlobals &globals, ScriptSaver &saver);

    // Blocks until the editor ends.
    void OpenScript();

    // The command line of the last editor started, as the system would be
    // given it. The editor itself is started from an argument list.
    QString lastCommandLine() const { return m_lastCommandLine; }

private:
    MainView &m_view;
    AppGlobals &m_globals;
    ScriptSaver &m_saver;
    QString m_lastCommandLine;
};

} // namespace quillon
