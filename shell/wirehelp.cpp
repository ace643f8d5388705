// Connects the Help menu: Contents and Search go to the help engine, and F1
// anywhere in the program opens the topic of the window it was pressed in.
#include "ui/mainview.h"
#include "dialogs/helpcommands.h"
#include "shell/wiring.h"
#include "ui/commandnames.h"

#include <QAction>

namespace quillon {

void wireHelp(MainView &view, AppGlobals &globals, QObject *owner)
{
    auto *help = new HelpCommands(view, globals, owner);
    if (QAction *item = view.menuItem(cmd::mnuHelpContents))
        QObject::connect(item, &QAction::triggered, help, [help] { help->HelpContents(); });
    if (QAction *item = view.menuItem(cmd::mnuHelpSearch))
        QObject::connect(item, &QAction::triggered, help, [help] { help->HelpSearch(); });
}

} // namespace quillon
