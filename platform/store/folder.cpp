// SPDX-License-Identifier: Apache-2.0
// Folders and folder collections: thin handles over the store's folder
// cache, so that walking a large hierarchy costs no query per folder.
#include "platform/store/folder.h"

#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

// Returns const data, so the methods of Folder can read the shared folder entry but not change it.
// A default-constructed Folder throws here.
const FolderData &require(const std::shared_ptr<FolderData> &d)
{
    if (!d)
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("The folder object is empty; open a folder first."));
    return *d;
}

} // namespace

Folder::Folder(std::shared_ptr<FolderData> d)
    : m_d(std::move(d))
{
}

QString Folder::Name() const { return require(m_d).name; }
QString Folder::ID() const { return require(m_d).entryId; }
QString Folder::StoreID() const { return require(m_d).storeId; }
QString Folder::ParentID() const { return require(m_d).parentId; }

Folders Folder::SubFolders() const
{
    const FolderData &d = require(m_d);
    return d.db->subFolders(d);
}

Messages Folder::messages() const
{
    const FolderData &d = require(m_d);
    // The flag chooses between the two sets of messages in one folder: false for the ordinary
    // ones, true for the hidden ones that HiddenMessages returns.
    return d.db->messages(d, false);
}

Messages Folder::HiddenMessages() const
{
    const FolderData &d = require(m_d);
    return d.db->messages(d, true);
}

QVariant Folder::Fields(PropTag tag) const
{
    const FolderData &d = require(m_d);
    switch (tag) {
    case PR_ACCESS:
        // The rights are asked of the store on each call, while the name below comes straight from
        // the folder data held by this handle.
        return QVariant(qint32(d.db->rights(d)));
    case PR_DISPLAY_NAME:
        return QVariant(d.name);
    default:
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The folder \"%1\" has no property %2.")
                            .arg(d.name, tagText(tag)));
    }
}

Folders::Folders(std::shared_ptr<FoldersData> d)
    : m_d(std::move(d))
{
}

int Folders::Count() const
{
    // A default-constructed collection counts as empty. Iteration then starts at 1 and ends at 0 +
    // 1, so a range-for runs no step and never reaches the throw in Item.
    return m_d ? int(m_d->children.size()) : 0;
}

Folder Folders::Item(int index) const
{
    if (!m_d)
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: the collection is empty."));
    return m_d->db->folderAt(*m_d, index);
}

} // namespace quillon
