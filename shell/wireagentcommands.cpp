// Connects the commands that change agents as a whole, and the folder
// properties, to their menu items. The toolbar's "Delete" and "Properties"
// buttons reach them through the window, which hands each button's click
// to its menu item; connecting the buttons here too would run each command
// twice.
#include "agents/agentdeletion.h"
#include "browse/mainview.h"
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
        : QObject(owner), deletion(view, globals)
    {
    }
    AgentDeletion deletion;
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
}

} // namespace quillon
