// SPDX-License-Identifier: Apache-2.0
// Registers the commands that take agents as a whole: a new agent from a
// script file, the agent's properties, deleting it, the folder properties,
// saving a script to a file and sending it by mail. Their toolbar buttons
// ("New", "Agent Properties", "Delete", "Properties", "Send") are views of
// the same commands.
#include "agents/agentdeletion.h"
#include "agents/agentproperties.h"
#include "scripts/scriptfilecommands.h"
#include "shell/wiring.h"
#include "ui/command.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"

#include <QObject>

namespace quillon {

namespace {

// Lives as long as the wiring owner, with the commands it holds.
class AgentCommandsHolder : public QObject
{
public:
    AgentCommandsHolder(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
        : QObject(owner),
          deletion(view, globals, browser),
          properties(view, globals, browser),
          files(view, globals, properties)
    {
    }
    AgentDeletion deletion;
    AgentProperties properties;
    ScriptFileCommands files;
};

} // namespace

void wireAgentCommands(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    auto *holder = new AgentCommandsHolder(view, globals, browser, owner);
    AgentDeletion &deletion = holder->deletion;
    const auto onItem = [&view, holder](const QString &name, std::function<void()> procedure) {
        if (Command *command = view.command(name))
            command->setHandler(holder, std::move(procedure));
    };
    onItem(cmd::mnuFileDelete, [&deletion] { deletion.mnuFileDelete_Click(); });
    onItem(cmd::mnuFolderProperties,
           [&deletion] { deletion.mnuFolderProperties_Click(); });
    AgentProperties &properties = holder->properties;
    onItem(cmd::mnuFileAgentProperties,
           [&properties] { properties.mnuFileAgentProperties_Click(); });
    ScriptFileCommands &files = holder->files;
    onItem(cmd::mnuFileNew, [&files] { files.NewScript(); });
    onItem(cmd::mnuFileSaveAs, [&files] { files.SaveScriptAs(); });
    onItem(cmd::mnuFileSend, [&files] { files.Send(); });
}

} // namespace quillon
