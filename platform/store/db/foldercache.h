// SPDX-License-Identifier: Apache-2.0
// The folder cache of one store file: every store and folder with the
// user's rights, linked into a forest however the file's parents are
// tangled, and per folder a summary of its hidden messages, so that a walk
// of the whole hierarchy costs no query per folder. Re-read when another
// connection committed.
#pragma once

#include "platform/keytable.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace quillon {

class StoreConnection;
struct FolderData;

// The user's rights on folder f (the user's own entry, else the default
// entry '', else all rights for the folder's creator), as the tail of a
// SELECT; binds the user, all rights and the user again.
extern const QString kRightsOfFolder;

struct StoreRecord
{
    qint64 rowid = 0;
    QString entryId;
    QString name;
    QString provider;
    QString rootFolderId;
};

class FolderCache
{
public:
    // What a folder walk reads of a binding message, kept without a
    // MessageData so that the cache holds no reference to its store.
    struct BindingMessageRec
    {
        qint64 rowid;
        QString entryId;
        QString subject;
        qint64 version;
        QVariant handler; // null when the field is missing
    };
    // A folder's binding messages. Most folders have none, so the list
    // is made at the first one: an empty list is one null pointer.
    class BindingList
    {
    public:
        size_t size() const { return m_items ? m_items->size() : 0; }
        const BindingMessageRec *begin() const { return m_items ? m_items->data() : nullptr; }
        const BindingMessageRec *end() const { return begin() + size(); }
        void push_back(BindingMessageRec rec);
        void clear() { m_items.reset(); }

    private:
        std::unique_ptr<std::vector<BindingMessageRec>> m_items;
    };
    // A hundred thousand of these stay for the session; they are kept
    // small.
    struct FolderRec
    {
        qint64 rowid;
        QString entryId;
        QString name;
        BindingList bindingMessages;
        int store;      // index into Cache::stores
        int parent;     // index, -1 for a root
        int rights;
        int firstChild = 0; // into Cache::childIndex
        int childCount = 0;
        // Hidden messages: all, and those of the binding class.
        unsigned summaryKnown : 1 = false;
        int hiddenCount : 31 = 0;
    };
    struct Cache
    {
        std::vector<StoreRecord> stores;
        std::vector<FolderRec> folders;
        std::vector<qint64> rowids; // of `folders`, ascending
        // Every folder's children, each folder's in one run.
        std::vector<int> childIndex;
        std::span<const int> children(const FolderRec &rec) const
        {
            return {childIndex.data() + rec.firstChild, size_t(rec.childCount)};
        }
        // Indices into `folders` by entry ID, built at the first look-up by
        // ID; the IDs themselves stay in the records.
        KeyTable byEntryId;
        const QString &entryIdAt(int index) const { return folders[size_t(index)].entryId; }
        // Index into `folders`, -1 for none.
        int indexOfRowid(qint64 rowid) const;
    };

    explicit FolderCache(StoreConnection &store) : m_store(store) {}

    // Read at the first use and after another connection committed.
    Cache &cache();
    // Moves on with every read of the cache; folder handles of an older
    // generation look themselves up again.
    quint64 generation() const { return m_generation; }
    // Drops the cache when another connection committed since it was read.
    void checkForOutsideChanges();
    FolderRec *byRowid(qint64 rowid);
    FolderRec *of(const FolderData &folder);
    void ensureSummary(FolderRec &rec);
    // Forget cached facts about one folder's hidden messages after a write.
    void folderChanged(qint64 folderRowid);

private:
    void load();
    void linkFolders(Cache &c, const std::vector<qint64> &parentRows,
                     const std::unordered_map<qint64, int> &rootRows);
    void loadSummaries();
    void loadSummary(FolderRec &rec);
    static BindingMessageRec readBindingMessage(const QSqlQuery &q, int first);

    StoreConnection &m_store;
    std::unique_ptr<Cache> m_cache;
    quint64 m_generation = 0;
    bool m_summariesLoaded = false;
    qint64 m_dataVersion = -1;
};

} // namespace quillon
