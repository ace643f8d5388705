// SPDX-License-Identifier: Apache-2.0
// Writes store files: the demo store a new user meets, synthetic servers for
// benchmarks, and the small named stores tests build. Works on the file
// directly, in one transaction per build, not through a session.
#pragma once

#include "platform/store/db/storeconnection.h"
#include "platform/store/proptags.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace quillon {

class StoreDb;

// The folders below a mailbox store's root, in the order they are made.
inline const QStringList kMailboxFolderNames = {
    QStringLiteral("Inbox"),    QStringLiteral("Sent Items"), QStringLiteral("Deleted Items"),
    QStringLiteral("Outbox"),   QStringLiteral("Calendar"),   QStringLiteral("Contacts"),
    QStringLiteral("Tasks"),    QStringLiteral("Drafts"),
};

class StoreBuilder
{
public:
    // Creates (or empties) the store file, with the two standard handlers
    // ("Exchange Scripting Agent" for kScriptHandlerClassId, "Exchange
    // Routing Engine" for kRoutingHandlerClassId). Throws MapiError on failure.
    StoreBuilder(const QString &path, const QString &hostName = QStringLiteral("EXCHANGE01"));
    ~StoreBuilder();
    StoreBuilder(const StoreBuilder &) = delete;
    StoreBuilder &operator=(const StoreBuilder &) = delete;

    // Ends the build, committing everything. Also done by the destructor.
    // Adding more afterwards starts a new transaction.
    void commit();

    // The user stamped as creator and modifier of what is added from now on
    // (a folder's creator holds all rights where no rights entry applies).
    void setCreator(const QString &user);
    // The creation and modification time stamped from now on; invalid: now.
    void setClock(const QDateTime &time);
    // Makes the entry IDs of this build a function of `seed`, so that a
    // synthetic store comes out the same every time.
    void seedEntryIds(quint64 seed);

    // Returns the store's ID; `rootFolderId` receives its root folder's ID.
    QString addStore(const QString &name, const QString &provider, QString *rootFolderId);
    QString addFolder(const QString &parentId, const QString &name);
    // Rights of `user` on the folder (PR_ACCESS). An empty `user` sets the
    // default entry for every user without one of their own. A folder
    // without an entry for the user gives kAllRights to its creator only.
    void setAccess(const QString &folderId, const QString &user, int rights);
    QString addMessage(const QString &folderId, const QString &messageClass,
                       const QString &subject, bool hidden,
                       const QString &sender = {}, const QDateTime &delivered = {});
    void setField(const QString &messageId, PropTag tag, const QVariant &value);
    void setNamedField(const QString &messageId, const QString &name, const QVariant &value);

    // Every member has a default, so `{.name = "Auto Reply", .script = ...}`
    // names only what a caller needs.
    struct BindingDef
    {
        QString name{};
        QString handlerClassId = kScriptHandlerClassId;
        bool active = true;
        qint16 eventMask = 2;
        QString script{};
        QString log{}; // non-empty: a companion message holds it
        qint16 scheduleType = 0;
        qint16 interval = 0;
        qint16 days = 0;
        QDateTime at{};
        QDateTime startTime{};
        QDateTime endTime{};
    };
    // Adds a binding with its binding message (and companion message when
    // `log` is set); returns the binding message's entry ID.
    QString addBinding(const QString &folderId, const BindingDef &def,
                       const QString &creator = {});

    // Adds a handler to the event host, or renames the one of that class.
    void addEventHandler(const QString &name, const QString &classId);

    // The open store, for tools that read it right after building.
    std::shared_ptr<StoreDb> db() const { return m_db; }

    // Builds a whole store with `build` into a file beside `path` and moves
    // it over `path` only when it is complete, so that an interrupted or
    // failed build neither leaves a half-built store at `path` nor loses
    // the one that was there. On failure the partial file is removed and
    // DiskError names `path` and the reason.
    static void buildReplacing(const QString &path, const QString &hostName,
                               const std::function<void(StoreBuilder &)> &build);
    // Where buildReplacing builds: `path` with this suffix.
    static inline const QString kPartialSuffix = QStringLiteral(".building");

    // The demo server: a mailbox store for `userName`, public folders with a
    // dozen folders and about ten agents, and a store of another provider.
    static void createDemo(const QString &path, const QString &userName);
    // A store to start from: a mailbox store for `userName` with its
    // standard folders, and public folders with "All Public Folders" empty.
    static void createEmpty(const QString &path, const QString &userName);

private:
    struct FolderRow
    {
        qint64 rowid;
        qint64 store;
    };
    FolderRow folderRow(const QString &folderId);
    qint64 messageRow(const QString &messageId);
    QString insertMessage(qint64 folderRowid, const QString &messageClass, const QString &subject,
                          bool hidden, const QString &creator, qint64 *rowid);
    void insertField(qint64 messageRowid, PropTag tag, const QString &name, const QVariant &value);
    void begin();

    std::shared_ptr<StoreDb> m_db;
    QString m_creator;
    std::unique_ptr<StoreConnection::Transaction> m_transaction; // the build's open write
    QHash<QString, FolderRow> m_folderRows;
    QHash<QString, qint64> m_messageRows;
};

} // namespace quillon
