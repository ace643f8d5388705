// SPDX-License-Identifier: Apache-2.0
// The main window's commands built from the command table, in the manner of
// Kate's actionCollection(): the menus with their items (separators and the
// menus themselves reachable by name too), one Command per item, and the
// toolbar's buttons, each a view of the command its table row names. The
// subsystems register each command's procedure on the Command; nothing is
// connected to a menu item or a button directly.
#pragma once

#include "ui/command.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace quillon {

// The property of a toolbar button that holds its image key.
inline constexpr char kImageKeyProperty[] = "imageKey";

class CommandCollection : public QObject
{
    Q_OBJECT
public:
    explicit CommandCollection(QObject *parent = nullptr);

    // The menu bar's menus and items, the items' actions owned by `owner`
    // (the window, whose shortcuts they are).
    void buildMenus(QMenuBar *menuBar, QObject *owner);
    // The toolbar's buttons and separators, left to right, with their
    // images from `icons` by image key; commands only the toolbar offers
    // are made here.
    void buildToolbar(QToolBar *toolbar, const QHash<QString, QIcon> &icons);

    Command *command(const QString &name) const { return m_commands.value(name); }
    QAction *menuItem(const QString &name) const { return m_menuItems.value(name); }
    QToolButton *toolButton(const QString &key) const { return m_buttons.value(key); }
    QList<Command *> commands() const { return m_commands.values(); }

private:
    QHash<QString, Command *> m_commands;
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QToolButton *> m_buttons;
};

} // namespace quillon
