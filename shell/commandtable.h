// SPDX-License-Identifier: Apache-2.0
// The main window's menus and toolbar as tables: names, captions, shortcuts,
// separators, hidden items, tooltips and image keys. The window builds its
// actions from these, so a caption lives here and nowhere else.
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
    // The menu item whose command the button runs; empty when the button has
    // a procedure of its own (the two view switches, Favorite).
    QString menuItem;
    bool twoState = false;
};

// The toolbar, left to right: 16 buttons and 6 separators.
const QList<ToolButtonDef> &toolbarButtons();

// Commands disabled when the window opens without a tree.
const QStringList &startupDisabledMenuItems();
const QStringList &startupDisabledToolButtons();

} // namespace quillon
