// SPDX-License-Identifier: Apache-2.0
// Connects the routing inspection commands of the main window: the Route
// Map and Process Instances menu items run their procedures, the tree's
// F11 on a routing agent reaches DisplayMap through the browser's hook, and
// the routing windows' Help buttons ask the help code as F1 does.
#include "browse/browser.h"
#include "dialogs/helpcommands.h"
#include "routing/routingcommands.h"
#include "shell/wiring.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

#include <QAction>

namespace quillon {

RoutingCommands *wireRouting(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *commands = new RoutingCommands(view, globals, browser, owner);
    commands->setObjectName(QStringLiteral("routingCommands"));
    commands->setHelp(sendHelpKey);
    if (QAction *routeMap = view.menuItem(cmd::mnuFileRouteMap))
        QObject::connect(routeMap, &QAction::triggered, commands, &RoutingCommands::mnuFileRouteMap_Click);
    if (QAction *procInst = view.menuItem(cmd::mnuFileProcInst))
        QObject::connect(procInst, &QAction::triggered, commands, &RoutingCommands::mnuFileProcInst_Click);
    browser.setDisplayMap([commands](const QString &strID, const QString &strStore,
                                     const QString &strCaption) {
        commands->DisplayMap(strID, strStore, strCaption);
    });
    return commands;
}

} // namespace quillon
