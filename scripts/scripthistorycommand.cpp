// SPDX-License-Identifier: Apache-2.0
// The Script History command.
#include "scripts/scripthistorycommand.h"

#include "agents/scriptversions.h"
#include "browse/keyedtree.h"
#include "platform/mapierror.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"
#include "scripts/frmscripthistory.h"
#include "scripts/scriptsaver.h"
#include "ui/appglobals.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "ui/waitcursor.h"

namespace quillon {

// Reads the selected agent's current script and kept versions from the store, shows them in a
// modal window and hands a chosen version to the shared saver. Everything is read before the
// window opens, so a failed read ends the command with only an error box.
ScriptHistoryCommand::ScriptHistoryCommand(MainView &view, AppGlobals &globals, ScriptSaver &saver)
    : m_view(view), m_globals(globals), m_saver(saver)
{
}

void ScriptHistoryCommand::mnuFileScriptHistory_Click()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || !m_globals.gSession)
        return;
    const QString key = tree->selectedKey();
    if (key.isEmpty() || !node::isAgent(tree->image(key)))
        return;
    const SelectionState &selection = m_view.selection();

    // Declared outside the block below because the choice is read from it after exec(), while the
    // wait cursor's scope ends before the window opens.
    frmScriptHistory window(m_view.window());
    {
        QString current;
        std::vector<ScriptVersion> versions;
        WaitCursor wait(m_view);
        wait.on();
        try {
            const Message message = m_globals.gSession->GetMessage(selection.strEntryID,
                                                                   selection.strStoreID);
            const Field script = message.fields().Item(PR_EVENT_SCRIPT);
            // An agent without a stored script counts as having an empty one.
            current = script.exists() ? script.Value().toString() : QString();
            versions = readScriptVersions(*m_globals.gSession, selection.strEntryID,
                                          selection.strStoreID);
        } catch (const MapiError &error) {
            // The handler is still inside the cursor's scope, so the pointer is reset by hand
            // before the error box waits for the user.
            wait.off();
            showErrorBox(error.number(), error.description());
            return;
        }
        // The newest rows' summaries and the first differences are worked
        // out before the window shows.
        window.setHistory(tree->text(key), current, versions);
    }
    window.exec();
    const std::optional<ScriptVersion> chosen = window.restoreChoice();
    // Tests whether a version was chosen, not whether it has text.
    if (!chosen)
        return;

    m_saver.Restore(chosen->text);
}

} // namespace quillon
