// SPDX-License-Identifier: Apache-2.0
// Registers the script-editing commands of the main window, Script History
// among them; every edit of the preview marks it unsaved, and the preview's
// own events go to its editor.
#include "browse/browser.h"
#include "scripts/scriptcommands.h"
#include "shell/wiring.h"
#include "textedit/textedits.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace quillon {

namespace {

void connectCommand(MainView &view, const QString &name, QObject *context,
                    std::function<void()> procedure)
{
    if (Command *command = view.command(name))
        command->setHandler(context, std::move(procedure));
}

} // namespace

void wireScripts(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *commands = new ScriptCommands(view, globals, browser, owner);
    ScriptSaver &saver = commands->saver();
    ScriptOpener &opener = commands->opener();
    PreviewEditor &editor = commands->editor();

    // The toolbar's "Open", "Save", "Cut", "Copy", "Paste" and "DateTime"
    // buttons are views of these commands too.
    connectCommand(view, cmd::mnuFileSave, commands, [&saver] { saver.Save(); });
    connectCommand(view, cmd::mnuFileOpen, commands, [&opener] { opener.OpenScript(); });
    connectCommand(view, cmd::mnuEditUndo, commands, [&editor] { editor.Undo(); });
    connectCommand(view, cmd::mnuEditCut, commands, [&editor] { editor.Cut(); });
    connectCommand(view, cmd::mnuEditCopy, commands, [&editor] { editor.Copy(); });
    connectCommand(view, cmd::mnuEditPaste, commands, [&editor] { editor.Paste(); });
    connectCommand(view, cmd::mnuEditSelectAll, commands, [&editor] { editor.SelectAll(); });
    connectCommand(view, cmd::mnuEditTimeDate, commands, [&editor] { editor.TimeDate(); });
    connectCommand(view, cmd::mnuEditFind, commands, [&editor] { editor.Find(); });
    connectCommand(view, cmd::mnuEditReplace, commands, [&editor] { editor.Replace(); });
    connectCommand(view, cmd::mnuViewSetFont, commands, [&editor] { editor.SetFont(); });
    connectCommand(view, cmd::mnuViewDecrease, commands, [&editor] { editor.DecreaseFontSize(); });
    connectCommand(view, cmd::mnuViewIncrease, commands, [&editor] { editor.IncreaseFontSize(); });
    ScriptHistoryCommand &history = commands->history();
    connectCommand(view, cmd::mnuFileScriptHistory, commands,
                   [&history] { history.mnuFileScriptHistory_Click(); });

    browser.setLeaveGuard([&editor] { return editor.mayLeaveAgent(); });

    if (QAction *edit = view.menuItem(cmd::mnuEdit); edit && edit->menu())
        QObject::connect(edit->menu(), &QMenu::aboutToShow, commands,
                         [&editor] { editor.editMenuOpening(); });

    if (QPlainTextEdit *pane = view.preview()) {
        // Edits of the characters only: colouring the script changes its
        // formats, and must not make a loaded script count as edited.
        connectTextEdits(pane, commands, [&view] { view.selection().document.setModified(true); });
        editor.install();
        commands->check().install(browser);
    }
}

} // namespace quillon
