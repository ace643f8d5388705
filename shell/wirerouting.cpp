// SPDX-License-Identifier: Apache-2.0
// Registers the routing inspection commands of the main window: Route Map
// and Process Instances run their procedures, the tree's
// F11 on a routing agent reaches DisplayMap through the browser's hook, and
// the routing windows' Help buttons ask the help code as F1 does.
#include "browse/browser.h"
#include "dialogs/helpcommands.h"
#include "routing/routingcommands.h"
#include "shell/wiring.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

namespace quillon {

RoutingCommands *wireRouting(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *commands = new RoutingCommands(view, globals, browser, owner);
    commands->setObjectName(QStringLiteral("routingCommands"));
    commands->setHelp(sendHelpKey);
    if (Command *routeMap = view.command(cmd::mnuFileRouteMap))
        routeMap->setHandler(commands, [commands] { commands->mnuFileRouteMap_Click(); });
    if (Command *procInst = view.command(cmd::mnuFileProcInst))
        procInst->setHandler(commands, [commands] { commands->mnuFileProcInst_Click(); });
    browser.setDisplayMap([commands](const QString &strID, const QString &strStore,
                                     const QString &strCaption) {
        commands->DisplayMap(strID, strStore, strCaption);
    });
    return commands;
}

} // namespace quillon
