// Connects the Help menu: Contents and Search go to the help engine, and F1
// anywhere in the program opens the topic of the window it was pressed in.
#include "browse/mainview.h"
#include "dialogs/helpcommands.h"
#include "shell/wiring.h"

#include <QAction>

namespace quillon {

void wireHelp(MainView &view, AppGlobals &globals, QObject *owner)
{
    auto *help = new HelpCommands(view, globals, owner);
    if (QAction *item = view.menuItem(QStringLiteral("mnuHelpContents")))
        QObject::connect(item, &QAction::triggered, help, [help] { help->HelpContents(); });
    if (QAction *item = view.menuItem(QStringLiteral("mnuHelpSearch")))
        QObject::connect(item, &QAction::triggered, help, [help] { help->HelpSearch(); });
}

} // namespace quillon
