// SPDX-License-Identifier: Apache-2.0
// Connects the agent report commands: Installed Agents, Export Agent List
// and Agent Log run from their menu items (the toolbar's "Installed" and
// "Log" buttons reach them through the window), and the installed-agents
// window's Help button asks the help code as F1 does.
#include "dialogs/helpcommands.h"
#include "reports/agentreports.h"
#include "shell/wiring.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

#include <QAction>

namespace quillon {

AgentReports *wireReports(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *reports = new AgentReports(view, globals, browser, owner);
    reports->setObjectName(QStringLiteral("agentReports"));
    reports->setHelp(sendHelpKey);
    const auto onItem = [&view, reports](const QString &name, auto command) {
        if (QAction *action = view.menuItem(name))
            QObject::connect(action, &QAction::triggered, reports, command);
    };
    onItem(cmd::mnuFileInstalledAgents, [reports] { reports->mnuFileInstalledAgents_Click(); });
    onItem(cmd::mnuFileExport, [reports] { reports->mnuFileExport_Click(); });
    onItem(cmd::mnuFileAgentLog, [reports] { reports->log().mnuFileAgentLog_Click(); });
    return reports;
}

} // namespace quillon
