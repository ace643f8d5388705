// Connects the commands that take agents as a whole to their menu items:
// deleting an agent, the folder properties, saving a script to a file and
// sending it by mail. The toolbar's "Delete", "Properties" and "Send"
// buttons reach them through the window, which hands each button's click
// to its menu item; connecting the buttons here too would run each command
// twice.
#include "agents/agentdeletion.h"
#include "ui/mainview.h"
#include "scripts/scriptfilecommands.h"
#include "shell/wiring.h"

#include <QAction>
#include <QObject>

namespace quillon {

namespace {

// Lives as long as the wiring owner, with the commands it holds.
class AgentCommandsHolder : public QObject
{
public:
    AgentCommandsHolder(MainView &view, AppGlobals &globals, QObject *owner)
        : QObject(owner), deletion(view, globals), files(view, globals)
    {
    }
    AgentDeletion deletion;
    ScriptFileCommands files;
};

} // namespace

void wireAgentCommands(MainView &view, AppGlobals &globals, Browser &browser, QObject *owner)
{
    Q_UNUSED(browser);
    auto *holder = new AgentCommandsHolder(view, globals, owner);
    AgentDeletion &deletion = holder->deletion;
    const auto onItem = [&view, holder](const QString &name, auto command) {
        if (QAction *action = view.menuItem(name))
            QObject::connect(action, &QAction::triggered, holder, command);
    };
    onItem(QStringLiteral("mnuFileDelete"), [&deletion] { deletion.mnuFileDelete_Click(); });
    onItem(QStringLiteral("mnuFolderProperties"),
           [&deletion] { deletion.mnuFolderProperties_Click(); });
    ScriptFileCommands &files = holder->files;
    onItem(QStringLiteral("mnuFileSaveAs"), [&files] { files.SaveScriptAs(); });
    onItem(QStringLiteral("mnuFileSend"), [&files] { files.Send(); });
}

} // namespace quillon
