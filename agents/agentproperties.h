// SPDX-License-Identifier: Apache-2.0
// The Agent Properties command and the new-agent mode New Script uses: read
// the selected agent's binding into frmProperties, show it, and on OK save
// the name, events, schedule and active flag into the binding (or create a
// script agent from a file in the selected folder).
#pragma once

#include "agents/scriptsource.h"

#include <QString>

namespace quillon {

class Browser;
class MainView;
class frmProperties;
struct AppGlobals;

inline const QString kCantOpenProperties = QStringLiteral("Can't open properties for this agent.");
inline const QString kPermissionDeniedTitle = QStringLiteral("Permission Denied");
inline const QString kPermissionDeniedText =
    QStringLiteral("You do not have author or above permission for Event scripting.\r"
                   "Please contact your Exchange Administrator.");
inline const QString kSavingChangesTo = QStringLiteral("Saving changes to ");

class AgentProperties
{
public:
    AgentProperties(MainView &view, AppGlobals &globals, Browser &browser);

    // For the agent selected in the folder tree.
    void mnuFileAgentProperties_Click();
    // New-agent mode: on OK a script agent holding the script file read
    // before (readScriptSource) is added to the folder selected in the tree.
    void showNewAgent(const ScriptSource &script);

private:
    void fillFromSelectedAgent(frmProperties &dialog, bool *found);
    void save(frmProperties &dialog);
    void run(frmProperties &dialog);

    MainView &m_view;
    AppGlobals &m_globals;
    Browser &m_browser;
    ScriptSource m_script;
};

} // namespace quillon
