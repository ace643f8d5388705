// SPDX-License-Identifier: Apache-2.0
// Folders and folder collections of the store stand-in.
#pragma once

#include "platform/store/message.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace quillon {

struct FolderData;
struct FoldersData;
class Folders;

class Folder
{
public:
    Folder() = default;
    bool isNull() const { return !m_d; }

    QString Name() const;
    QString ID() const;
    QString StoreID() const;
    QString ParentID() const; // empty for a store's root folder
    Folders SubFolders() const;
    Messages messages() const;      // ordinary messages
    Messages HiddenMessages() const; // folder-associated messages
    // Folder properties by tag: PR_ACCESS gives the current user's rights
    // (the user's own entry, else the folder's default entry, else all six
    // for the folder's creator and none for others), PR_DISPLAY_NAME the
    // name. Throws NotFound for a property the folder does not have.
    // Folders are read from a per-session cache of the whole hierarchy,
    // refreshed when another program changed the store (seen at
    // Session::InfoStores and GetFolder) and after this session's writes.
    QVariant Fields(PropTag tag) const;

private:
    friend class StoreDb;
    friend class Folders;
    explicit Folder(std::shared_ptr<FolderData> d);
    std::shared_ptr<FolderData> m_d;
};

class Folders
{
public:
    Folders() = default;
    int Count() const;
    Folder Item(int index) const; // 1-based

    class const_iterator
    {
    public:
        const_iterator(const Folders *owner, int index) : m_owner(owner), m_index(index) {}
        Folder operator*() const { return m_owner->Item(m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

    private:
        const Folders *m_owner;
        int m_index;
    };
    const_iterator begin() const { return {this, 1}; }
    const_iterator end() const { return {this, Count() + 1}; }

private:
    friend class StoreDb;
    friend class Folder;
    explicit Folders(std::shared_ptr<FoldersData> d);
    std::shared_ptr<FoldersData> m_d;
};

} // namespace quillon
