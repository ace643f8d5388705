// SPDX-License-Identifier: Apache-2.0
// The Script History command: opens the history window on the selected
// agent and restores the version the user chooses by putting it into the
// preview and running the normal save, so that the restore itself keeps
// the replaced script as a version.
#pragma once

#include <QString>
#include <functional>

namespace quillon {

class MainView;
class ScriptSaver;
class frmScriptHistory;
struct AppGlobals;

class ScriptHistoryCommand
{
public:
    ScriptHistoryCommand(MainView &view, AppGlobals &globals, ScriptSaver &saver);

    void mnuFileScriptHistory_Click();

private:
    MainView &m_view;
    AppGlobals &m_globals;
    ScriptSaver &m_saver;
};

} // namespace quillon
