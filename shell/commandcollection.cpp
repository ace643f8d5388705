// SPDX-License-Identifier: Apache-2.0
// Building the commands and their views from the command table.
#include "shell/commandcollection.h"

#include "shell/artwork.h"
#include "shell/commandtable.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace quillon {

// Turns the rows of mainMenus() and toolbarButtons() into Qt menus, actions and buttons, and files
// the results under their table names for lookup. buildMenus must run before buildToolbar, because
// the toolbar pass looks up the Command the menu pass made and hangs its button on it. In the
// other order the menu pass would replace those entries with new Commands, and the buttons would
// stay on the old ones.
CommandCollection::CommandCollection(QObject *parent) : QObject(parent) {}

void CommandCollection::buildMenus(QMenuBar *menuBar, QObject *owner)
{
    for (const MenuDef &menuDef : mainMenus()) {
        QMenu *menu = menuBar->addMenu(menuDef.caption);
        menu->setObjectName(menuDef.name);
        menu->menuAction()->setObjectName(menuDef.name);
        m_menuItems.insert(menuDef.name, menu->menuAction());
        for (const MenuItemDef &def : menuDef.items) {
            auto *action = new QAction(owner);
            action->setObjectName(def.name);
            if (def.separator) {
                action->setSeparator(true);
            } else {
                action->setText(def.caption);
                action->setIcon(commandIcon(def.name));
                action->setShortcut(def.shortcut);
                action->setCheckable(def.checkable);
                // The View switches start checked; frmMain::applyViews later sets the saved state.
                action->setChecked(def.checkable);
                m_commands.insert(def.name, new Command(def.name, action, this));
            }
            // A hidden item still has its action and Command, so a button can share them, as
            // tbDateTime does with mnuEditTimeDate.
            action->setVisible(!def.hidden);
            menu->addAction(action);
            m_menuItems.insert(def.name, action);
        }
    }
}

void CommandCollection::buildToolbar(QToolBar *toolbar, const QHash<QString, QIcon> &icons)
{
    for (const ToolButtonDef &def : toolbarButtons()) {
        if (def.key.isEmpty()) {
            toolbar->addSeparator();
            continue;
        }
        // A button made as the toolbar makes its own: raised under the
        // pointer, never taking the keyboard focus, at the toolbar's icon
        // size and style.
        auto *button = new QToolButton(toolbar);
        button->setObjectName(def.key);
        button->setText(def.toolTip);
        button->setToolTip(def.toolTip);
        button->setIcon(icons.value(def.imageKey));
        button->setProperty(kImageKeyProperty, def.imageKey);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIconSize(toolbar->iconSize());
        button->setToolButtonStyle(toolbar->toolButtonStyle());
        // The two calls above copy the values once; these connections carry later changes of the
        // toolbar over to the button.
        connect(toolbar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
        connect(toolbar, &QToolBar::toolButtonStyleChanged, button,
                &QToolButton::setToolButtonStyle);
        toolbar->addWidget(button);
        m_buttons.insert(def.key, button);

        // Save finds the Command of mnuFileSave here; Favorite names its own key, finds none, and
        // gets a Command without an action.
        Command *command = m_commands.value(def.command);
        if (!command) {
            command = new Command(def.command, nullptr, this);
            m_commands.insert(def.command, command);
        }
        command->setButton(button);
    }
}

} // namespace quillon
