// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties, the two File-menu commands that act on
// the folder tree's selected node: the first removes the selected agent's
// binding, binding message and companion message and takes its node out of
// the tree without rebuilding it; the second opens the mail client's own
// properties dialog for the selected folder or the agent's folder.
#pragma once

#include <QString>

namespace quillon {

class MainView;
struct AppGlobals;

inline const QString kCantDeleteAgent = QStringLiteral("Can't delete this agent.");
// The mail client's command bar control that opens the folder's properties.
constexpr int kFolderPropertiesControlId = 2502;

// "Are you sure you want to delete '" name "'?"
QString deleteQuestionText(const QString &agentName);

class AgentDeletion
{
public:
    AgentDeletion(MainView &view, AppGlobals &globals);

    void mnuFileDelete_Click();
    void mnuFolderProperties_Click();

private:
    MainView &m_view;
    AppGlobals &m_globals;
};

} // namespace quillon
