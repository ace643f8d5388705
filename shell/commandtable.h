// SPDX-License-Identifier: Apache-2.0
// The main window's commands as tables: the menus with their items' names,
// captions, shortcuts, separators and hidden items, and the toolbar with
// each button's key, tooltip, image key and the command it is a view of.
// The window builds its commands from these (CommandCollection), so a
// caption lives here and nowhere else.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

namespace quillon {

struct MenuItemDef
{
    QString name;    // objectName of the action, e.g. "mnuFileSave"
    QString caption; // empty for a separator
    QKeySequence shortcut;
    bool separator = false;
    bool hidden = false;
    bool checkable = false; // the View switches: checked at design
};

struct MenuDef
{
    QString name; // "mnuFile" ...
    QString caption;
    QList<MenuItemDef> items;
};

// The menu bar, left to right, each menu top to bottom.
const QList<MenuDef> &mainMenus();

struct ToolButtonDef
{
    QString key; // empty for a separator
    QString toolTip;
    QString imageKey;
    // The command the button is a view of: a menu item's name, or for
    // Favorite, whose procedure has no menu item, its own key. A button of
    // a checkable item (the two View switches) is two-state.
    QString command;
};

// The toolbar, left to right: 16 buttons and 6 separators.
const QList<ToolButtonDef> &toolbarButtons();

// Commands disabled when the window opens without a tree.
const QStringList &startupDisabledMenuItems();
const QStringList &startupDisabledToolButtons();

} // namespace quillon
