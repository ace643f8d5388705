// SPDX-License-Identifier: Apache-2.0
// Connects the script-editing commands of the main window: the menu items
// run the procedures, every edit of the preview marks it unsaved, and the
// preview's own events go to its editor.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "scripts/scriptcommands.h"
#include "shell/wiring.h"
#include "textedit/textedits.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

namespace quillon {

namespace {

template<typename Slot>
void connectCommand(QAction *action, QObject *context, Slot slot)
{
    if (action)
        QObject::connect(action, &QAction::triggered, context, slot);
}

// Script History is a command of its own beside the designed ones: its item
// goes into the File menu after Agent Properties, off until an agent is
// selected, on for every agent node.
void addScriptHistory(MainView &view, Browser &browser, ScriptCommands *commands)
{
    QWidget *window = view.window();
    auto *menu = window ? window->findChild<QMenu *>(cmd::mnuFile) : nullptr;
    if (!menu)
        return;
    auto *item = new QAction(kScriptHistoryCaption, window);
    item->setObjectName(kScriptHistoryItem);
    item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
    item->setEnabled(false);
    menu->insertAction(view.menuItem(cmd::mnuFolderProperties), item);
    ScriptHistoryCommand &history = commands->history();
    QObject::connect(item, &QAction::triggered, commands,
                     [&history] { history.mnuFileScriptHistory_Click(); });
    QObject::connect(&browser, &Browser::nodeSelected, item, [&view, item](const QString &key) {
        KeyedTree *tree = view.tree();
        item->setEnabled(tree && node::isAgent(tree->image(key)));
    });
}

} // namespace

void wireScripts(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *commands = new ScriptCommands(view, globals, browser, owner);
    ScriptSaver &saver = commands->saver();
    ScriptOpener &opener = commands->opener();
    PreviewEditor &editor = commands->editor();

    // The toolbar's "Open", "Save", "Cut", "Copy", "Paste" and "DateTime"
    // buttons run these menu items' commands through the window, which hands
    // each button's click to its menu item; connecting them here too would
    // run each command twice.
    connectCommand(view.menuItem(cmd::mnuFileSave), commands, [&saver] { saver.Save(); });
    connectCommand(view.menuItem(cmd::mnuFileOpen), commands, [&opener] { opener.OpenScript(); });
    connectCommand(view.menuItem(cmd::mnuEditUndo), commands, [&editor] { editor.Undo(); });
    connectCommand(view.menuItem(cmd::mnuEditCut), commands, [&editor] { editor.Cut(); });
    connectCommand(view.menuItem(cmd::mnuEditCopy), commands, [&editor] { editor.Copy(); });
    connectCommand(view.menuItem(cmd::mnuEditPaste), commands, [&editor] { editor.Paste(); });
    connectCommand(view.menuItem(cmd::mnuEditSelectAll), commands,
                   [&editor] { editor.SelectAll(); });
    connectCommand(view.menuItem(cmd::mnuEditTimeDate), commands,
                   [&editor] { editor.TimeDate(); });
    connectCommand(view.menuItem(cmd::mnuEditFind), commands, [&editor] { editor.Find(); });
    connectCommand(view.menuItem(cmd::mnuEditReplace), commands, [&editor] { editor.Replace(); });
    connectCommand(view.menuItem(cmd::mnuViewSetFont), commands, [&editor] { editor.SetFont(); });
    connectCommand(view.menuItem(cmd::mnuViewDecrease), commands,
                   [&editor] { editor.DecreaseFontSize(); });
    connectCommand(view.menuItem(cmd::mnuViewIncrease), commands,
                   [&editor] { editor.IncreaseFontSize(); });

    addScriptHistory(view, browser, commands);
    browser.setLeaveGuard([&editor] { return editor.mayLeaveAgent(); });

    if (QWidget *window = view.window()) {
        if (auto *menu = window->findChild<QMenu *>(cmd::mnuEdit))
            QObject::connect(menu, &QMenu::aboutToShow, commands,
                             [&editor] { editor.editMenuOpening(); });
    }

    if (QPlainTextEdit *pane = view.preview()) {
        // Edits of the characters only: colouring the script changes its
        // formats, and must not make a loaded script count as edited.
        connectTextEdits(pane, commands, [&view] { view.selection().document.setModified(true); });
        editor.install();
        commands->check().install(browser);
    }
}

} // namespace quillon
