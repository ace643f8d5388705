// SPDX-License-Identifier: Apache-2.0
// One open store file: a StoreConnection (the SQLite connection, schema,
// statements and transactions) and what the store's objects are made of:
// the folder cache that lets a whole-hierarchy walk run from memory, and
// the store's side of messages (messagerows.cpp) and bindings
// (bindingrows.cpp).
//
// Internal to the platform layer. Sessions, folders, messages and the
// events objects all hold a shared StoreDb; the tools may use connection()
// for read-only queries over the schema below.
//
// Schema (version kSchemaVersion):
//   meta(key, value)                 "format" = kStoreFormat, "schema_version",
//                                    "host_name"
//   handlers(id, name, class_id)     event handlers of the one event host
//   stores(id, entry_id, name, provider, root_folder)
//   folders(id, entry_id, store, parent, name, creator)   parent NULL: a root
//   access(folder, user, rights)     PR_ACCESS per user; user '' is the
//                                    default for users without a row of
//                                    their own; without either, the folder's
//                                    creator has all rights, others none
//   messages(id, entry_id, folder, hidden, class, subject, created, modified,
//            creator, modifier, version)
//   fields(message, tag, name, type, value)   tag 0 + name: a named field;
//                                    text as UTF-8, integers, times as ms UTC
//   attachments(message, position, name, data)
//   (kept script versions are messages of kScriptVersionClass, see
//   scriptversions.h)
//   bindings(id, folder, entry_id, name, active, event_mask, handler_class,
//            companion_id, schedule_type, schedule_interval, schedule_days,
//            schedule_at, schedule_start, schedule_end, version)
// Times are milliseconds since the epoch, UTC. Entry IDs and store IDs are
// 48 upper-case hex digits from a random 24-byte value. `version` counts the
// commits of a row, so a write based on an older read loses with an error.
#pragma once

#include "platform/store/events.h"
#include "platform/store/folder.h"
#include "platform/mapierror.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"
#include "platform/store/db/foldercache.h"
#include "platform/store/db/storeconnection.h"
#include "platform/store/db/storevalues.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QRandomGenerator64>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quillon {

class RowReader;


// The six access rights that make up kAllRights.
constexpr int kRightModify = 0x01;
constexpr int kRightRead = 0x02;
constexpr int kRightDelete = 0x04;
constexpr int kRightCreateHierarchy = 0x08;
constexpr int kRightCreateContents = 0x10;
constexpr int kRightCreateAssociated = 0x20;

using FieldKey = QPair<quint32, QString>; // (tag, "") or (0, name)


struct MessageData
{
    std::shared_ptr<StoreDb> db;
    qint64 rowid = 0; // 0 until first stored
    qint64 folderRowid = 0;
    QString entryId;
    QString folderId;
    QString storeId;
    QString messageClass;
    QString subject;
    bool hidden = false;
    qint64 version = 0;

    bool rowLoaded = false; // times and names below read
    QDateTime created;
    QDateTime modified;
    // A listing reads the two times as stored and turns them into local
    // times only when asked: that turn costs more than the rest of a row.
    bool timesStored = false;
    QVariant createdStored;
    QVariant modifiedStored;
    QString creator;
    QString modifier;

    bool fieldsLoaded = false;
    QMap<FieldKey, QVariant> fields;  // stored values (all once fieldsLoaded)
    // The collection this message was read with, if any: the first read of
    // a field of one of its messages reads that field of all of them.
    std::weak_ptr<MessagesData> collection;
    QMap<FieldKey, QVariant> pending; // a null QVariant removes the field
    QList<QPair<QString, QByteArray>> pendingAttachments;
    bool deleted = false;
};

struct MessagesData : std::enable_shared_from_this<MessagesData>
{
    std::shared_ptr<StoreDb> db;
    qint64 folderRowid = 0;
    QString folderId;
    QString storeId;
    bool hidden = false;
    QString filter;
    PropTag sortTag = 0;
    bool descending = false;
    bool loaded = false;
    QSet<FieldKey> prefetched; // fields read for every item since the load
    std::vector<std::shared_ptr<MessageData>> items;
};

struct FolderData
{
    std::shared_ptr<StoreDb> db;
    qint64 rowid = 0;
    QString entryId;
    QString storeId;
    QString parentId;
    QString name;
    int index = -1;          // position in the folder cache of `generation`
    quint64 generation = 0;
};

struct FoldersData
{
    std::shared_ptr<StoreDb> db;
    qint64 parentRowid = 0;
    std::vector<int> children; // indices into the folder cache of `generation`
    quint64 generation = 0;
};

struct BindingData
{
    std::shared_ptr<StoreDb> db;
    qint64 rowid = 0; // 0 until first saved
    qint64 folderRowid = 0;
    QString folderName;
    QString entryId;
    QString companionId;
    QString name;
    bool active = false;
    qint16 eventMask = 0;
    QString handlerClassId;
    qint16 scheduleType = 0;
    qint16 interval = 0;
    qint16 days = 0;
    QDateTime at;
    QDateTime startTime;
    QDateTime endTime;
    qint64 version = 0;
    bool dirty = false;
    bool removed = false;
};

struct BoundFolderData
{
    std::shared_ptr<StoreDb> db;
    qint64 folderRowid = 0;
    QString folderId;
    QString folderName;
    bool loaded = false;
    std::vector<std::shared_ptr<BindingData>> items;
    std::vector<std::shared_ptr<BindingData>> added; // Add()ed, not yet saved
    // Handed out by Find while the collection was not loaded; saved with
    // the folder like the loaded ones.
    std::vector<std::shared_ptr<BindingData>> found;
};


class StoreDb : public StoreConnection, public std::enable_shared_from_this<StoreDb>
{
public:
    // An existing store, for `user` (whose rights apply and who is stamped
    // as creator and modifier). Throws NotFound for a missing file,
    // DiskError for one that is no store or cannot be opened; a file that
    // is no store is left exactly as it was.
    static std::shared_ptr<StoreDb> open(const QString &path, const QString &user);
    // The same, only for reading: nothing is written to the store, not
    // even the settings a writer makes, and every change fails.
    static std::shared_ptr<StoreDb> openReadOnly(const QString &path, const QString &user);
    // A new, empty store: an existing file (and its journal) is replaced.
    static std::shared_ptr<StoreDb> create(const QString &path, const QString &hostName);
    // The store of `path` that open() gave this program for `user` and that
    // is still in use, the latest first; null when there is none or the
    // file there has been replaced since. For a second client of the same
    // session, which then shares its connection and folder cache.
    static std::shared_ptr<StoreDb> openedFor(const QString &path, const QString &user);
    // The SQLite integrity check and the store's own rules (every binding
    // has its binding message, every companion ID resolves or is empty,
    // every folder has its store and parent). Empty when all is well;
    // otherwise one line per problem.
    QStringList integrityReport();

    // --- folders (cache) ---------------------------------------------------
    // Re-reads the cache at the next use when another connection committed;
    // inside a walk only at its first call.
    void checkForOutsideChanges();
    void beginWalk();
    void endWalk();
    std::vector<StoreRecord> stores();
    Folder folderById(const QString &entryId, const QString &storeId);
    Folder folderByRowid(qint64 rowid);
    // `folder` as the cache holds it now, and its parent (null for a root),
    // without asking the file whether another program changed it: for a
    // walk up from a folder just looked up. NotFound when it is gone.
    Folder cachedFolder(const Folder &folder);
    Folder cachedParent(const Folder &folder);
    Folders subFolders(const FolderData &folder);
    Folder folderAt(const FoldersData &folders, int index);
    int rights(const FolderData &folder);
    // The user's rights read from the file itself, for write checks.
    int rightsFromFile(qint64 folderRowid);
    void requireRights(qint64 folderRowid, int needed, qint32 error, const QString &source,
                       const QString &what);
    // Forget cached facts about one folder's hidden messages after a write.
    void folderChanged(qint64 folderRowid);

    // --- messages ----------------------------------------------------------
    Messages messages(const FolderData &folder, bool hidden);
    int collectionCount(MessagesData &collection);
    void loadCollection(MessagesData &collection);
    Message messageById(const QString &entryId, const QString &storeId);
    void loadMessageRow(MessageData &message);
    void loadFields(MessageData &message);
    // One field of every message of a loaded collection, in one query: a
    // walk that reads a few fields of each message costs a query per field,
    // not one per message, and reads none of the fields it does not ask for.
    void prefetchField(MessagesData &collection, const FieldKey &key);
    QList<QPair<QString, QByteArray>> attachments(const MessageData &message);
    void updateMessage(MessageData &message);
    void deleteMessage(MessageData &message);
    // Inside an open transaction: writes the message's pending changes;
    // `faultName`, when set, is the fault switch checked half-way. Returns
    // the time stamped on the row.
    qint64 writeMessage(MessageData &message, const QString &source,
                      const QString &faultName = QString());
    // After the commit of writeMessage(): the object shows what the store
    // holds (`isNew`: the row was inserted; `stamp`: writeMessage's).
    void settleWritten(MessageData &message, bool isNew, qint64 stamp);
    static Message wrap(std::shared_ptr<MessageData> d) { return Message(std::move(d)); }

    // --- bindings ----------------------------------------------------------
    BoundFolder openBoundFolder(const Folder &folder);
    void loadBindings(BoundFolderData &folder);
    // The stored binding of `entryId` in `folder` when it is among the
    // folder's first `limit` bindings; null otherwise.
    std::shared_ptr<BindingData> findBinding(BoundFolderData &folder, const QString &entryId,
                                             int limit);
    void saveBinding(BindingData &binding, MessageData *custom);
    // Writes the binding message handed in (and the binding, when changed),
    // then hands back a fresh copy of the message.
    void saveCustomChanges(BindingData &binding, Message &message);
    void removeBinding(BindingData &binding);
    void refreshBinding(BindingData &binding);
    QList<EventHost> eventHosts();

    // How many replaced scripts each agent keeps (kept script versions).
    void setScriptVersionLimit(int limit) { m_scriptVersionLimit = limit; }
    // And how many bytes they may hold together.
    void setScriptVersionBytes(qint64 bytes) { m_scriptVersionBytes = bytes; }

    // Row ID of a folder or message by entry ID, 0 when there is none.
    qint64 folderRowid(const QString &entryId);
    qint64 messageRowid(const QString &entryId);

private:
    StoreDb(QString path, QString user) : StoreConnection(std::move(path), std::move(user)) {}
    static std::shared_ptr<StoreDb> openFor(const QString &path, const QString &user, bool onlyRead);

    using FolderRec = FolderCache::FolderRec;
    using BindingMessageRec = FolderCache::BindingMessageRec;
    using Cache = FolderCache::Cache;
    Folder makeFolder(int index);
    int readRightsFromFile(qint64 folderRowid);
    // Every store open() gave out that is still in use, oldest first.
    static std::vector<std::weak_ptr<StoreDb>> &openedStores();
    std::shared_ptr<MessageData> readMessage(const RowReader &q);

    FolderCache m_folders{*this};
    int m_walks = 0;           // FolderWalks open on this store
    bool m_walkChecked = false; // the open walk checked for outside changes
    // The rights read from the file during the open commit group: the
    // access rows are written by no one while it lasts.
    quint64 m_rightsGroup = 0;
    std::unordered_map<qint64, int> m_groupRights;
    // Which file open() opened, to tell it from one put in its place.
    QString m_canonicalPath;
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
    int m_scriptVersionLimit = kDefaultScriptVersionLimit;
    qint64 m_scriptVersionBytes = kDefaultScriptVersionBytes;
};

} // namespace quillon
