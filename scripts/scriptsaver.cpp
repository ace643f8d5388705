// SPDX-License-Identifier: Apache-2.0
// The Save Script command.
#include "scripts/scriptsaver.h"

#include "agents/bindinglookup.h"
#include "agents/scriptversions.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/generaldate.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"
#include "platform/store/proptags.h"
#include "scripts/panetext.h"
#include "scripts/scriptdiffdialog.h"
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

const QString kConflictText = QStringLiteral(
    "The script of '%1' was changed by %2 on %3, after you opened it here.\r\r"
    "Yes: save your text over that change.\r"
    "No: show the differences first.\r"
    "Cancel: keep your text unsaved in the pane.");
const QString kSomeoneElse = QStringLiteral("someone else");

} // namespace

QString saveConflictText(const QString &subject, const QString &user, const QDateTime &when)
{
    return kConflictText.arg(subject, user.isEmpty() ? kSomeoneElse : user, generalDateText(when));
}

QString savePromptText(const QString &subject, const QString &displayPath)
{
    return kSavePromptStart + subject + kSavePromptIn + QLatin1Char('\r') + displayPath
           + kSavePromptEnd;
}

ScriptSaver::ScriptSaver(MainView &view, AppGlobals &globals, const Browser &browser)
    : m_view(view), m_globals(globals), m_browser(browser)
{
}

ScriptSaver::Outcome ScriptSaver::Save()
{
    if (m_running)
        return Outcome::NotSaved;
    QScopedValueRollback<bool> running(m_running, true);
    m_last = save();
    return m_last;
}

void ScriptSaver::Restore(const QString &text)
{
    if (m_running)
        return;
    if (!m_view.preview())
        return;
    m_view.selection().document.replace(text);
    QScopedValueRollback<std::optional<QString>> restoring(m_restoring, text);
    Save();
}

ScriptSaver::Outcome ScriptSaver::save()
{
    SelectionState &selection = m_view.selection();
    ScriptDocument &document = selection.document;
    if (m_globals.options.gSaveChangesMode == SaveChangesMode::Discard) {
        document.setModified(false);
        return Outcome::NotSaved;
    }

    WaitCursor wait(m_view);
    try {
        if (!containsValidityMarker(paneText(*m_view.preview()))
            && !prompter().askYesNo(kInvalidAgentScriptQuestion, PromptAnswer::No)) {
            return Outcome::NotSaved;
        }
        if (!document.isModified())
            return Outcome::NotSaved;

        Message message = m_globals.gSession->GetMessage(selection.strEntryID,
                                                         selection.strStoreID);
        if (m_globals.options.gSaveChangesMode == SaveChangesMode::Prompt) {
            KeyedTree *tree = m_view.tree();
            const QString path = m_browser.StripUserPrefix(tree->fullPath(tree->selectedKey()));
            if (!prompter().askYesNo(savePromptText(message.Subject(), path),
                                     PromptAnswer::Yes)) {
                document.setModified(false);
                return Outcome::NotSaved;
            }
        }

        // A restored version keeps its own line ends; anything else takes
        // those of the script the pane was loaded with.
        const QString text = paneScript(*m_view.preview(),
                                        m_restoring ? *m_restoring : document.savedScript());
        if (!mayOverwrite(message, text))
            return Outcome::KeptUnsaved;

        wait.on();
        const Folder folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        BoundFolder bound = m_globals.gEvents->OpenBoundFolder(folder, true);
        Binding binding = findBinding(bound.bindings(), selection.strEntryID);
        if (binding.isNull()) {
            // The flag stays set, so the next focus loss tries again.
            wait.off();
            prompter().inform(kBindingNotSaved + QLatin1Char('\r') + kBindingNotFound,
                              PromptIcon::Critical);
            return Outcome::NotSaved;
        }

        binding.PrepareSave();
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(text);
        // SaveCustomChanges commits the message's pending script together
        // with the binding in one transaction. Updating the message first
        // would commit the script on its own, so a save reported as failed
        // could already have stored it.
        binding.SaveCustomChanges(message);
        document.markSaved(selection.strEntryID, text);
        if (m_stored)
            m_stored(text, binding);
        return Outcome::Saved;
    } catch (const MapiError &error) {
        // Nothing was stored: the pane keeps its text and stays marked
        // changed, so moving away or saving again retries the save.
        wait.off();
        prompter().inform(errorInfoText(error.number(), error.description()));
    } catch (const std::exception &error) {
        wait.off();
        prompter().inform(errorInfoText(err::CallFailed, QString::fromLocal8Bit(error.what())));
    }
    return Outcome::NotSaved;
}

bool ScriptSaver::mayOverwrite(const Message &message, const QString &text)
{
    const SelectionState &selection = m_view.selection();
    const ScriptDocument &document = selection.document;
    if (document.agentId() != selection.strEntryID)
        return true; // nothing known of what the pane loaded
    const Field field = message.fields().Item(PR_EVENT_SCRIPT);
    const QString stored = field.exists() ? field.Value().toString() : QString();
    if (stored == document.savedScript() || stored == text)
        return true;

    // The newest kept version names who wrote the stored text and when;
    // without one, the message's last change stands in.
    QString user = message.fields().Item(PR_LAST_MODIFIER_NAME).Value().toString();
    QDateTime when = message.TimeLastModified();
    try {
        if (const std::optional<ScriptVersion> newest =
                newestScriptVersion(*m_globals.gSession, selection.strEntryID, selection.strStoreID)) {
            user = newest->user;
            when = newest->when;
        }
    } catch (const MapiError &) {
        // Unread versions leave the message's own last change to name who
        // wrote the stored text; the question is asked either way.
    }

    MessagePrompt question;
    question.text = saveConflictText(message.Subject(), user, when);
    question.icon = PromptIcon::Exclamation;
    question.buttons = PromptButtons::YesNoCancel;
    question.defaultButton = PromptAnswer::Cancel;
    for (;;) {
        switch (prompter().message(question)) {
        case PromptAnswer::Yes:
            return true;
        case PromptAnswer::No:
            ScriptDiffDialog::show(m_view.window(), kStoredScriptTitle, stored, kPaneScriptTitle,
                                   text);
            break;
        default:
            return false;
        }
    }
}

} // namespace quillon
