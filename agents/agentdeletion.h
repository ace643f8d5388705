// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties, the two File-menu commands that act on
// the folder tree's selected node: the first removes the selected agent's
// binding, binding message, companion message and kept script versions in
// one transaction, takes its node out of the tree without rebuilding it and
// selects its folder; the second opens the mail client's own properties
// dialog for the selected folder or the agent's folder.
#pragma once

#include <QString>

namespace quillon {

class Browser;
class MainView;
struct AppGlobals;

inline const QString kCantDeleteAgent = QStringLiteral("Can't delete this agent.");
// Said, with the store's error, when the deletion failed and was undone.
inline const QString kNothingDeleted = QStringLiteral("Nothing was deleted.");
inline const QString kDeletingAgent = QStringLiteral("Deleting agent ");
// The mail client's command bar control that opens the folder's properties.
constexpr int kFolderPropertiesControlId = 2502;

// "Are you sure you want to delete '" name "'?"
QString deleteQuestionText(const QString &agentName);
// "Can't delete this agent." CR "Nothing was deleted." CR "Error#: " number
// CR description.
QString deletionFailedText(qint32 number, const QString &description);

class AgentDeletion
{
public:
    AgentDeletion(MainView &view, AppGlobals &globals, Browser &browser);

    void mnuFileDelete_Click();
    void mnuFolderProperties_Click();

private:
    MainView &m_view;
    AppGlobals &m_globals;
    Browser &m_browser;
};

} // namespace quillon
