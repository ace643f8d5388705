// SPDX-License-Identifier: Apache-2.0
// Registers the agent report commands: Installed Agents, Export Agent List
// and Agent Log (the toolbar's "Installed" and "Log" buttons are views of
// the first and the last), and the installed-agents window's Help button
// asks the help code as F1 does.
#include "dialogs/helpcommands.h"
#include "reports/agentreports.h"
#include "shell/wiring.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

namespace quillon {

AgentReports *wireReports(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *reports = new AgentReports(view, globals, browser, owner);
    reports->setObjectName(QStringLiteral("agentReports"));
    reports->setHelp(sendHelpKey);
    const auto onItem = [&view, reports](const QString &name, std::function<void()> procedure) {
        if (Command *command = view.command(name))
            command->setHandler(reports, std::move(procedure));
    };
    onItem(cmd::mnuFileInstalledAgents, [reports] { reports->mnuFileInstalledAgents_Click(); });
    onItem(cmd::mnuFileExport, [reports] { reports->mnuFileExport_Click(); });
    onItem(cmd::mnuFileAgentLog, [reports] { reports->log().mnuFileAgentLog_Click(); });
    return reports;
}

} // namespace quillon
