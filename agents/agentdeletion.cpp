// SPDX-License-Identifier: Apache-2.0
// Delete Agent and Folder Properties. Both go on past a failing step, as
// the program does everywhere outside its saving commands; the only message
// of their own is the missing binding.
#include "agents/agentdeletion.h"

#include "agents/bindinglookup.h"
#include "ui/appglobals.h"
#include "browse/keyedtree.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"
#include "platform/attempt.h"
#include "platform/prompter.h"

#include <QCoreApplication>

namespace quillon {

namespace {

const QString kDeleteQuestionStart = QStringLiteral("Are you sure you want to delete '");
const QString kDeleteQuestionEnd = QStringLiteral("'?");

} // namespace

QString deleteQuestionText(const QString &agentName)
{
    return kDeleteQuestionStart + agentName + kDeleteQuestionEnd;
}

AgentDeletion::AgentDeletion(MainView &view, AppGlobals &globals)
    : m_view(view), m_globals(globals)
{
}

void AgentDeletion::mnuFileDelete_Click()
{
    KeyedTree *tree = m_view.tree();
    if (!tree || tree->count() == 0)
        return;
    const QString key = tree->selectedKey();
    if (key.isEmpty() || !node::isAgent(tree->image(key)))
        return;
    if (!prompter().askYesNo(deleteQuestionText(tree->text(key)), PromptAnswer::Yes))
        return;

    const SelectionState &selection = m_view.selection();
    Message message;
    Folder folder;
    BoundFolder bound;
    Binding binding;
    attempt([&] {
        message = m_globals.gSession->GetMessage(selection.strEntryID, selection.strStoreID);
    });
    attempt([&] { folder = m_globals.gSession->GetFolder(message.FolderID(), message.StoreID()); });
    attempt([&] {
        bound = m_globals.gEvents->OpenBoundFolder(folder, true);
        binding = findBinding(bound.bindings(), selection.strEntryID);
    });
    if (binding.isNull()) {
        prompter().inform(kCantDeleteAgent + QLatin1Char('\r') + kBindingNotFound,
                          PromptIcon::Critical);
        return;
    }

    Message companion = findCompanion(folder, binding);
    attempt([&] { bound.bindings().RemoveBinding(binding); });
    attempt([&] { message.Delete(); });
    if (!companion.isNull())
        attempt([&] { companion.Delete(); });

    m_globals.gDeletingAgent = true;
    const QString parent = tree->parentKey(key);
    if (tree->childKeys(parent).size() == 1) {
        tree->setImage(parent, node::FolderNoAgents);
        if (KeyedTree *picker = m_view.pickerTree(); picker && picker->contains(parent))
            picker->setImage(parent, node::FolderNoAgents);
    }
    tree->remove(key);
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
