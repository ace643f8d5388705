// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties. The deletion is one of the saving
// commands: it happens whole or not at all, and a failure is reported with
// the store's reason while the node stays. Folder Properties goes on past
// a failing step, as the program does everywhere else.
#include "agents/agentdeletion.h"

#include "agents/bindinglookup.h"
#include "browse/browser.h"
#include "ui/appglobals.h"
#include "browse/keyedtree.h"
#include "ui/errortext.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "ui/waitcursor.h"
#include "platform/attempt.h"
#include "platform/mapierror.h"
#include "platform/prompter.h"

#include <QCoreApplication>

namespace quillon {

namespace {

// Carries out two commands on the node selected in the folder tree. Deleting follows the view's
// selection to the message, its folder and the binding, has them in hand before anything is
// removed, and then corrects the tree by hand. Showing folder properties first turns an agent
// selection into its parent folder and then drives the mail client. Both work on the view and the
// program globals, which supply the session, event and mail client objects.
const QString kDeleteQuestionStart = QStringLiteral("Are you sure you want to delete '");
const QString kDeleteQuestionEnd = QStringLiteral("'?");

// The agent is no longer there to delete: the binding message or its folder
// was removed meanwhile. Every other failure has a reason worth telling.
bool agentGone(const MapiError &error)
{
    return error.number() == err::NotFound || error.number() == err::InvalidEntryId;
}

} // namespace

QString deleteQuestionText(const QString &agentName)
{
    return kDeleteQuestionStart + agentName + kDeleteQuestionEnd;
}

QString deletionFailedText(qint32 number, const QString &description)
{
    return kCantDeleteAgent + QLatin1Char('\r') + kNothingDeleted + QLatin1Char('\r')
        + errorBoxText(number, description);
}

AgentDeletion::AgentDeletion(MainView &view, AppGlobals &globals, Browser &browser)
    : m_view(view), m_globals(globals), m_browser(browser)
{
}

void AgentDeletion::mnuFileDelete_Click()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || tree->count() == 0 || !m_globals.gSession || !m_globals.gEvents)
        return;
    const QString key = tree->selectedKey();
    if (key.isEmpty() || !node::isAgent(tree->image(key)))
        return;
    const QString name = tree->text(key);
    if (!prompter().askYesNo(deleteQuestionText(name), PromptAnswer::Yes))
        return;

    const QString entryId = m_view.selection().strEntryID;
    const QString storeId = m_view.selection().strStoreID;
    WaitCursor wait(m_view);
    wait.on();
    Message message;
    Folder folder;
    BoundFolder bound;
    Binding binding;
    try {
        message = m_globals.gSession->GetMessage(entryId, storeId);
        folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID());
        bound = m_globals.gEvents->OpenBoundFolder(folder, true);
        binding = findBinding(bound.bindings(), entryId);
    } catch (const MapiError &error) {
        if (!agentGone(error)) {
            wait.off();
            prompter().inform(deletionFailedText(error.number(), error.description()),
                              PromptIcon::Critical);
            return;
        }
    }
    if (binding.isNull()) {
        wait.off();
        prompter().inform(kCantDeleteAgent + QLatin1Char('\r') + kBindingNotFound,
                          PromptIcon::Critical);
        return;
    }

    // The binding, its message (with the script versions the store keeps
    // for it) and its companion go in one transaction: a step that fails
    // undoes the ones before it, and the agent stays as it was.
    m_view.StatBar(kDeletingAgent + name, true);
    try {
        StoreTransaction transaction(*m_globals.gSession);
        Message companion = companionOf(folder, binding);
        bound.bindings().RemoveBinding(binding);
        message.Delete();
        if (!companion.isNull())
            companion.Delete();
        transaction.commit();
    } catch (const MapiError &error) {
        m_view.StatBar({});
        wait.off();
        prompter().inform(deletionFailedText(error.number(), error.description()),
                          PromptIcon::Critical);
        return;
    }
    m_view.StatBar({});

    m_globals.gDeletingAgent = true;
    const QString parent = tree->parentKey(key);
    if (tree->childKeys(parent).size() == 1) {
        tree->setImage(parent, node::FolderNoAgents);
        if (KeyedTree *picker = m_view.pickerTree(); picker && picker->contains(parent))
            picker->setImage(parent, node::FolderNoAgents);
    }
    tree->remove(key);
    // The agent is gone: its folder is selected as a click on it selects
    // it, so that the pane, the commands and the caption stop offering it.
    tree->select(parent);
    m_browser.treOutl_NodeClick();
}

void AgentDeletion::mnuFolderProperties_Click()
{
    const SelectionState &selection = m_view.selection();
    if (selection.strEntryID.isEmpty() && selection.strStoreID.isEmpty())
        return;

    QString folderId = selection.strEntryID;
    QString storeId = selection.strStoreID;
    if (KeyedTree *tree = m_view.tree()) {
        const QString key = tree->selectedKey();
        // For an agent the selection names its message, not a folder. The parent node supplies
        // both IDs instead: its key is the folder's entry ID and its tag the store ID.
        if (node::isAgent(tree->image(key))) {
            folderId = tree->parentKey(key);
            storeId = tree->tag(folderId);
        }
    }

    if (!m_globals.gOutlookNS || !m_globals.gOutlookApp)
        return;
    // Without the folder there is nothing to display, and the properties
    // command would act on whichever folder window happened to be active.
    OutlookFolder folder;
    if (!attempt([&] { folder = m_globals.gOutlookNS->GetFolderFromID(folderId, storeId); }))
        return;
    QCoreApplication::processEvents();
    if (!attempt([&] { folder.Display(); }))
        return;
    attempt([&] {
        m_globals.gOutlookApp->ActiveExplorer().FindControl(kFolderPropertiesControlId).Execute();
    });
}

} // namespace quillon
