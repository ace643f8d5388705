// The Save Script command.
#include "scripts/scriptsaver.h"

#include "agents/bindinglookup.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"
#include "platform/store/proptags.h"
#include "scripts/panetext.h"
#include "scripts/scriptvalidity.h"
#include "ui/appglobals.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/waitcursor.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>

namespace quillon {

namespace {

const QString kSavePromptStart = QStringLiteral("Save '");
const QString kSavePromptIn = QStringLiteral("' in");
const QString kSavePromptEnd = QStringLiteral("?");

} // namespace

QString savePromptText(const QString &subject, const QString &displayPath)
{
    return kSavePromptStart + subject + kSavePromptIn + QLatin1Char('\r') + displayPath
           + kSavePromptEnd;
}

ScriptSaver::ScriptSaver(MainView &view, AppGlobals &globals, const Browser &browser)
    : m_view(view), m_globals(globals), m_browser(browser)
{
}

void ScriptSaver::Save()
{
    if (m_running)
        return;
    QScopedValueRollback<bool> running(m_running, true);
    save();
}

void ScriptSaver::save()
{
    SelectionState &selection = m_view.selection();
    if (m_globals.options.gSaveChangesMode == kSaveModeDiscard) {
        selection.blnPreviewDirty = false;
        return;
    }

    WaitCursor wait(m_view);
    try {
        if (!containsValidityMarker(paneText(*m_view.preview()))
            && !prompter().askYesNo(kInvalidAgentScriptQuestion, PromptAnswer::No)) {
            return;
        }
        if (!selection.blnPreviewDirty)
            return;

        Message message = m_globals.gSession->GetMessage(selection.strEntryID,
                                                         selection.strStoreID);
        if (m_globals.options.gSaveChangesMode == kSaveModePrompt) {
            KeyedTree *tree = m_view.tree();
            const QString path = m_browser.StripUserPrefix(tree->fullPath(tree->selectedKey()));
            if (!prompter().askYesNo(savePromptText(message.Subject(), path),
                                     PromptAnswer::Yes)) {
                selection.blnPreviewDirty = false;
                return;
            }
        }

        wait.on();
        const Folder folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        BoundFolder bound = m_globals.gEvents->OpenBoundFolder(folder, true);
        Binding binding = findBinding(bound.bindings(), selection.strEntryID);
        if (binding.isNull()) {
            // The flag stays set, so the next focus loss tries again.
            wait.off();
            prompter().inform(kBindingNotSaved + QLatin1Char('\r') + kBindingNotFound,
                              PromptIcon::Critical);
            return;
        }

        binding.PrepareSave();
        const QString script = paneScript(*m_view.preview(), selection.previewScript);
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(script);
        // SaveCustomChanges commits the message's pending script together
        // with the binding in one transaction. Updating the message first
        // would commit the script on its own, so a save reported as failed
        // could already have stored it.
        binding.SaveCustomChanges(message);
        selection.blnPreviewDirty = false;
        selection.previewScript = script;
    } catch (const MapiError &error) {
        // Nothing was stored: the pane keeps its text and stays marked
        // changed, so moving away or saving again retries the save.
        wait.off();
        prompter().inform(errorInfoText(error.number(), error.description()));
    } catch (const std::exception &error) {
        wait.off();
        prompter().inform(errorInfoText(err::CallFailed, QString::fromLocal8Bit(error.what())));
    }
}

} // namespace quillon
