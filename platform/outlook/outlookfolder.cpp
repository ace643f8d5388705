// SPDX-License-Identifier: Apache-2.0
// Folders as the mail client shows them. Its hierarchy differs from the
// store's in one place: a store's root folder is the store's top folder,
// named after the store, and has no parent folder. So paths run
// "\Public Folders\All Public Folders\Sales" and "\Mailbox - Ann\Inbox".
#include "platform/outlook/outlook.h"

#include "platform/mapierror.h"
#include "platform/outlook/folderwindow.h"
#include "platform/outlook/outlookstate.h"
#include "platform/store/session.h"

namespace quillon {

OutlookFolder::OutlookFolder(std::shared_ptr<OutlookState> state, QString entryId, QString storeId)
    : m_state(std::move(state))
    , m_entryId(std::move(entryId))
    , m_storeId(std::move(storeId))
{
}

OutlookFolder::OutlookFolder(std::shared_ptr<OutlookState> state, Folder folder)
    : m_state(std::move(state))
    , m_entryId(folder.ID())
    , m_storeId(folder.StoreID())
    , m_folder(std::move(folder))
{
}

Folder OutlookFolder::storeFolder() const
{
    if (!m_state)
        throw MapiError(err::NotFound, kMailClientSource, QStringLiteral("The folder is empty."));
    if (m_folder.isNull())
        return m_state->folder(m_entryId, m_storeId);
    try {
        return m_state->store().CachedFolder(m_folder);
    } catch (const MapiError &e) {
        if (e.number() == err::NotLoggedOn)
            throw;
        throw MapiError(err::NotFound, kMailClientSource,
                        QStringLiteral("The mail client cannot find the folder \"%1\": %2")
                            .arg(m_entryId, e.description()));
    }
}

QString OutlookFolder::Name() const
{
    const Folder folder = storeFolder();
    if (folder.ParentID().isEmpty()) {
        const QString storeName = m_state->storeNameOfRoot(folder.ID());
        if (!storeName.isEmpty())
            return storeName;
    }
    return folder.Name();
}

std::optional<OutlookFolder> OutlookFolder::Parent() const
{
    try {
        const Folder folder = storeFolder();
        if (folder.ParentID().isEmpty())
            return std::nullopt;
        const Folder parent = m_state->store().CachedParent(folder);
        if (parent.isNull())
            return std::nullopt;
        return OutlookFolder(m_state, parent);
    } catch (const MapiError &) {
        return std::nullopt;
    }
}

void OutlookFolder::Display()
{
    // A window shows what the file holds now, so the folder is looked up
    // afresh.
    if (!m_state)
        throw MapiError(err::NotFound, kMailClientSource, QStringLiteral("The folder is empty."));
    const Folder folder = m_state->folder(m_entryId, m_storeId);
    m_state->forgetClosedWindows();
    for (qsizetype i = 0; i < m_state->windows.size(); ++i) {
        auto *window = qobject_cast<FolderWindow *>(m_state->windows.at(i).data());
        if (window && window->entryId() == m_entryId) {
            // The window of this folder comes to the front and becomes the
            // active explorer again, as a second window would have.
            m_state->windows.move(i, m_state->windows.size() - 1);
            window->reload(folder);
            window->show();
            window->raise();
            window->activateWindow();
            return;
        }
    }
    auto *window = new FolderWindow(folder, Name());
    m_state->windows.append(window);
    window->show();
}

} // namespace quillon
