// SPDX-License-Identifier: Apache-2.0
// What selecting a node offers, as data: the help text the preview shows for
// a node that is no agent, and which commands the selection enables. The
// tree controller applies these to the window by name.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace quillon {

inline const QString kCrLf = QStringLiteral("\r\n");

inline const QString kHelpFavorites = QStringLiteral("Cannot view agents under Favorites.") + kCrLf
    + QStringLiteral("Navigate to the source folder to view agents.");
inline const QString kHelpSelectAgent = QStringLiteral("Select an agent below this node.");
inline const QString kHelpNoAgents = QStringLiteral("No agents installed.");
inline const QString kHelpRoot = QStringLiteral("* on numeric keypad expands all nodes below selection.")
    + kCrLf + QStringLiteral("- collapses selected node.") + kCrLf
    + QStringLiteral("+ expands selected node.");
inline const QString kHelpRootTreeHidden =
    kCrLf + kCrLf + QStringLiteral("Select View Folder Tree command to view folders.");
inline const QString kHelpStore = QStringLiteral("Cannot install agents in this folder.");
inline const QString kNoPermissionsInFolder = QStringLiteral("You do not have permissions in this folder.");

inline const QString kRootKey = QStringLiteral("root");

// The path test for the Favorites folder of the public folders: a plain,
// case-sensitive substring search in the node's full path.
bool isUnderFavorites(const QString &fullPath, const QString &currentUser);

// The preview's text for a node that is no agent; nullopt for a kind that
// leaves the preview (and its changed flag) alone.
std::optional<QString> helpText(int image, const QString &fullPath, const QString &currentUser,
                                bool folderTreeChecked);

struct CommandSwitch
{
    QString name; // menu item name or toolbar button key
    bool enabled;
};

struct SelectionCommands
{
    QList<CommandSwitch> menuItems;
    QList<CommandSwitch> toolButtons;
};

// The commands a selected node of this kind switches, beyond the three that
// follow the entry ID (commandsForEntryId). Kinds without an entry for
// "New" leave it as it is.
SelectionCommands commandsForKind(int image);
// "Open Folder" and "Folder Properties" and the toolbar's "Properties".
SelectionCommands commandsForEntryId(bool hasEntryId);

// Captions that carry the node's text.
QString folderPropertiesCaption(const QString &nodeText);
QString propertiesToolTip(const QString &nodeText);
QString windowCaption(const QString &nodeText);

} // namespace quillon
