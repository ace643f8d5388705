// SPDX-License-Identifier: Apache-2.0
// The help texts and command tables of the node selection.
#include "browse/nodeselection.h"

#include "browse/folderpaths.h"
#include "platform/prompter.h"
#include "ui/commandnames.h"
#include "ui/nodekinds.h"

namespace quillon {

namespace {

// Turns a node's kind and path into data: a help text, and lists of command names paired with on
// or off. The two tables of agent commands are shared by the agent and non-agent branches of
// commandsForKind, so a command added to a table is switched on for agents and off elsewhere
// without further code.
const QString kFavoritesPath = QStringLiteral("\\Public Folders\\Favorites");

// Agent commands: on for an agent, off for anything else.
const QStringList kAgentToolButtons = {
    cmd::tbOpen, cmd::tbSave, cmd::tbAgentProperties,
    cmd::tbLog, cmd::tbDelete, cmd::tbSend,
    cmd::tbDateTime,
};
const QStringList kAgentMenuItems = {
    cmd::mnuFileOpen, cmd::mnuFileSave,
    cmd::mnuFileSaveAs, cmd::mnuFileDelete,
    cmd::mnuFileSend, cmd::mnuEditFind,
    cmd::mnuEditReplace, cmd::mnuFileAgentProperties,
    cmd::mnuFileAgentLog, cmd::mnuFileScriptHistory,
};
const QStringList kRoutingMenuItems = {
    cmd::mnuFileProcInst, cmd::mnuFileRouteMap,
};

void switchAll(QList<CommandSwitch> &into, const QStringList &names, bool enabled)
{
    for (const QString &name : names)
        into.append({name, enabled});
}

} // namespace

bool isUnderFavorites(const QString &fullPath, const QString &currentUser)
{
    // The root node's text goes in front, so a folder of the same name that lies deeper under
    // other folders does not match.
    return fullPath.contains(rootNodeText(currentUser) + kFavoritesPath);
}

std::optional<QString> helpText(int image, const QString &fullPath, const QString &currentUser,
                                bool folderTreeChecked)
{
    switch (image) {
    case node::FolderWithAgents:
        return isUnderFavorites(fullPath, currentUser) ? kHelpFavorites : kHelpSelectAgent;
    case node::FolderNoAgents:
        return kHelpNoAgents;
    case node::Root:
        // The extra text begins with two line breaks, which sets it off from the key help by a
        // blank line.
        return folderTreeChecked ? kHelpRoot : kHelpRoot + kHelpRootTreeHidden;
    case node::Store:
        return kHelpStore;
    case node::FolderNoRights:
        return isUnderFavorites(fullPath, currentUser) ? kHelpFavorites : kNoPermissionsInFolder;
    default:
        return std::nullopt;
    }
}

SelectionCommands commandsForKind(int image)
{
    SelectionCommands commands;
    if (node::isAgent(image)) {
        switchAll(commands.toolButtons, kAgentToolButtons, true);
        commands.toolButtons.append({cmd::tbNew, false});
        commands.menuItems.append({cmd::mnuFileNew, false});
        commands.menuItems.append({cmd::mnuFileOpenFolder, false});
        switchAll(commands.menuItems, kAgentMenuItems, true);
        // Both routing entries go into the list for every agent, so moving from a routing agent to
        // a script agent switches them off again.
        switchAll(commands.menuItems, kRoutingMenuItems, image == node::RoutingAgent);
        return commands;
    }

    // Three states: on, off, or unset. An image outside the five cases below leaves it unset, and
    // then no entry for "New" is added to either list.
    std::optional<bool> newScript;
    switch (image) {
    case node::FolderWithAgents:
    case node::FolderNoAgents:
        newScript = true;
        break;
    case node::Root:
    case node::Store:
    case node::FolderNoRights:
        newScript = false;
        break;
    default:
        break;
    }
    if (newScript) {
        commands.menuItems.append({cmd::mnuFileNew, *newScript});
        commands.toolButtons.append({cmd::tbNew, *newScript});
    }
    switchAll(commands.toolButtons, kAgentToolButtons, false);
    switchAll(commands.menuItems, kAgentMenuItems, false);
    switchAll(commands.menuItems, kRoutingMenuItems, false);
    return commands;
}

SelectionCommands commandsForEntryId(bool hasEntryId)
{
    // Menu items come first and tool buttons second, in the member order of SelectionCommands;
    // swapped braces would still compile.
    return {{{cmd::mnuFileOpenFolder, hasEntryId},
             {cmd::mnuFolderProperties, hasEntryId}},
            {{cmd::tbProperties, hasEntryId}}};
}

QString folderPropertiesCaption(const QString &nodeText)
{
    // The ampersand makes the i the menu mnemonic; propertiesToolTip has the same words without
    // it.
    return QStringLiteral("Propert&ies for ") + nodeText;
}

QString propertiesToolTip(const QString &nodeText)
{
    return QStringLiteral("Properties for ") + nodeText;
}

QString windowCaption(const QString &nodeText)
{
    return nodeText + QStringLiteral(" - ") + kAppTitle;
}

} // namespace quillon
