// SPDX-License-Identifier: Apache-2.0
// Connects the Help menu: Contents and Search go to the help engine, F1
// anywhere in the program opens the topic of the window it was pressed in,
// About shows the about box, Technical Support prepares the support mail and
// Options opens the options dialog.
#include "dialogs/frmabout.h"
#include "dialogs/frmoptions.h"
#include "dialogs/helpcommands.h"
#include "dialogs/techsupport.h"
#include "shell/settings.h"
#include "shell/wiring.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

namespace quillon {

void wireDialogs(MainView &view, AppGlobals &globals, QObject *owner)
{
    auto *help = new HelpCommands(view, globals, owner);
    const auto wire = [&view, help](const QString &name, std::function<void()> procedure) {
        if (Command *command = view.command(name))
            command->setHandler(help, std::move(procedure));
    };
    wire(cmd::mnuHelpContents, [help] { help->HelpContents(); });
    wire(cmd::mnuHelpSearch, [help] { help->HelpSearch(); });
    wire(cmd::mnuHelpAbout, [&view, &globals] { ShowAbout(view.window(), globals); });
    wire(cmd::mnuHelpTechSupport,
         [&globals] { TechnicalSupport(globals, supportAddress(kSettingsKey)); });
    wire(cmd::mnuViewOptions, [&view, &globals] { ShowOptions(view.window(), globals); });
}

} // namespace quillon
