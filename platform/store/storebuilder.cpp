// SPDX-License-Identifier: Apache-2.0
// Building store files directly: one transaction for the whole build and
// the store's cached prepared statements, so that a synthetic server of a
// hundred thousand folders is written in seconds.
#include "platform/store/storebuilder.h"

#include "platform/os/safefile.h"
#include "platform/store/db/messagerows.h"
#include "platform/store/db/storedb.h"
#include "platform/store/db/storefileclaim.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quillon {

namespace {

// addStore() gives this name to the root folder of each store it makes, the one folder row this
// builder writes without a parent.
const QString kRootFolderName = QStringLiteral("Top of Information Store");
const QString kScriptHandlerName = QStringLiteral("Exchange Scripting Agent");
const QString kRoutingHandlerName = QStringLiteral("Exchange Routing Engine");

} // namespace

// Both addEventHandler() calls go through begin(), so the build's transaction is open once the
// constructor returns. What the caller adds up to the first commit() joins the two handlers in it.
StoreBuilder::StoreBuilder(const QString &path, const QString &hostName)
    : m_db(StoreDb::create(path, hostName))
{
    addEventHandler(kScriptHandlerName, kScriptHandlerClassId);
    addEventHandler(kRoutingHandlerName, kRoutingHandlerClassId);
}

// A server gets the build in place, while a file is built under the partial name and then renamed
// over the target. Both ways report a MapiError from the build as a DiskError that says where the
// store was to go.
void StoreBuilder::buildReplacing(const QString &path, const QString &hostName,
                                  const std::function<void(StoreBuilder &)> &build)
{
    if (ServerLocation::isServer(path)) {
        // A database cannot be built beside the old one and moved over it:
        // the build goes into it, in its one transaction.
        try {
            StoreBuilder b(path, hostName);
            build(b);
            // Committed here and not left to the destructor, which only logs a MapiError: thrown
            // from here it reaches the catch below and then the caller.
            b.commit();
        } catch (const MapiError &e) {
            throw MapiError(err::DiskError, kStoreSource,
                            QStringLiteral("The store could not be written to %1: %2")
                                .arg(ServerLocation::parse(path).displayName(), e.description()));
        }
        return;
    }
    StoreDb::refuseNonFile(path);
    // Asked before the build starts, so that a refused target costs no building time and leaves no
    // partial file.
    if (const std::optional<FileError> refused = checkWritableTarget(path))
        throw MapiError(err::DiskError, kStoreSource,
                        QStringLiteral("The store could not be written to \"%1\": %2")
                            .arg(path, refused->description));
    // A link to a store of ours is followed: the store it leads to is
    // replaced and the link stays.
    const QFileInfo info(path);
    const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
    // Built beside the resolved target and not beside the link, which keeps the final rename
    // within one directory. A rename cannot move a file from one file system to another.
    const QString partial = target + kPartialSuffix;
    // Held from before the build until the new file is in place: a program
    // that has the store open would otherwise save into the old file after
    // the rename, acknowledged and lost, and none can open it meanwhile.
    StoreFileClaim claim(target);
    // Removes the partial file and returns the error, which the caller of the lambda must throw.
    // The message names `path` as it was passed in, not the file a link led to.
    const auto failed = [&](const QString &reason) {
        StoreDb::removeFiles(partial);
        return MapiError(err::DiskError, kStoreSource,
                         QStringLiteral("The store could not be written to \"%1\": %2")
                             .arg(path, reason));
    };
    try {
        // The builder lives only inside this block, so it lets go of the partial store before the
        // steps below touch its files, and before a catch handler deletes them. `build` must
        // therefore not keep a copy of db() beyond its own return.
        StoreBuilder b(partial, hostName);
        build(b);
        // The commit has to come first: SQLite cannot checkpoint while the same connection still
        // has a write transaction open.
        b.commit();
        // Everything into the one file, so that the file moved into place
        // holds every page of the build.
        b.m_db->checkpoint();
    } catch (const MapiError &e) {
        throw failed(e.description());
    } catch (...) {
        // Whatever else `build` throws passes through unchanged, once the partial file is gone.
        StoreDb::removeFiles(partial);
        throw;
    }
    // The partial file's own log is empty now; the target's, left by a
    // program that was killed, belongs to the store being replaced and
    // must not be applied to the new one.
    try {
        StoreDb::removeFiles(partial, StoreDb::kJournalSuffixes);
        claim.replaced();
        StoreDb::removeFiles(target, StoreDb::kJournalSuffixes);
    } catch (const MapiError &e) {
        throw failed(e.description());
    }
    // On POSIX systems the rename replaces the target in one step, so a reader finds either the
    // old store or the new one. The errno text is made as the argument of failed(), before its
    // body deletes files and could change errno.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData())
        != 0)
        throw failed(QString::fromLocal8Bit(std::strerror(errno)));
}

// A destructor is noexcept by default, and an escaping exception would end the program, so a
// MapiError becomes a warning here. A caller that has to know about a failure calls commit()
// itself; after that no transaction is left and this does nothing.
StoreBuilder::~StoreBuilder()
{
    try {
        commit();
    } catch (const MapiError &e) {
        qWarning("The store build could not be committed: %s", qPrintable(e.description()));
    }
}

// Called first by each method that adds or sets rows. The first write after a commit() thus opens
// a new transaction, and the writes after it join that one.
void StoreBuilder::begin()
{
    if (!m_transaction)
        m_transaction = std::make_unique<StoreConnection::Transaction>(*m_db);
}

// The transaction is moved out of the member before it is committed, so m_transaction is null even
// when the commit throws. The destructor then does not try the same commit again. With no
// transaction open, nothing happens.
void StoreBuilder::commit()
{
    if (const auto t = std::move(m_transaction))
        t->commit();
}

// Rows already written keep their creator. A creator passed to addBinding() goes before this one
// for the messages of that binding.
void StoreBuilder::setCreator(const QString &user)
{
    m_creator = user;
}

void StoreBuilder::setClock(const QDateTime &time)
{
    m_db->setClock(time);
}

// Call it before the first store or folder is added: IDs handed out earlier are already in the
// rows and in the lookup caches, and stay as they are.
void StoreBuilder::seedEntryIds(quint64 seed)
{
    m_db->seedEntryIds(seed);
}

// Turns an entry ID into the row number and store that the inserts need. Folders added by this
// builder enter the cache at once, so the query runs only for other IDs. A cached row is not
// checked again: a folder deleted through db() during the build would still be found here.
StoreBuilder::FolderRow StoreBuilder::folderRow(const QString &folderId)
{
    const auto it = m_folderRows.constFind(folderId);
    if (it != m_folderRows.constEnd())
        return *it;
    QSqlQuery &q = m_db->run(QStringLiteral("SELECT id, store FROM folders WHERE entry_id = ?"),
                             {folderId});
    // Row 0 stands for "not found", here as in messageRow().
    FolderRow row{0, 0};
    if (q.next())
        row = FolderRow{q.value(0).toLongLong(), q.value(1).toLongLong()};
    // The statement belongs to the store and outlives this call, so its read is ended here, before
    // the throw below can leave the method.
    q.finish();
    if (row.rowid == 0)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The store being built has no folder %1.").arg(folderId));
    m_folderRows.insert(folderId, row);
    return row;
}

// Works like folderRow(). insertMessage() fills the cache, so setField() on a message just added
// needs no query.
qint64 StoreBuilder::messageRow(const QString &messageId)
{
    const auto it = m_messageRows.constFind(messageId);
    if (it != m_messageRows.constEnd())
        return *it;
    const qint64 row = m_db->messageRowid(messageId);
    if (row == 0)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The store being built has no message %1.").arg(messageId));
    m_messageRows.insert(messageId, row);
    return row;
}

// A store and its root folder refer to each other, so neither row can be complete at first. The
// store goes in without a root, the folder is inserted with the store's row, and the update closes
// the circle: with store row 2 and folder row 9, root_folder of row 2 becomes 9. `rootFolderId`
// may be null.
QString StoreBuilder::addStore(const QString &name, const QString &provider, QString *rootFolderId)
{
    begin();
    const QString storeId = m_db->newEntryId();
    const qint64 storeRow = m_db->insert(
        QStringLiteral("INSERT INTO stores (entry_id, name, provider) VALUES (?, ?, ?)"),
        {storeId, sqlText(name), sqlText(provider)});
    const QString rootId = m_db->newEntryId();
    const qint64 rootRow = m_db->insert(
        QStringLiteral("INSERT INTO folders (entry_id, store, parent, name, creator) "
                       "VALUES (?, ?, NULL, ?, ?)"),
        {rootId, storeRow, kRootFolderName, sqlText(m_creator)});
    m_db->write(QStringLiteral("UPDATE stores SET root_folder = ? WHERE id = ?"), {rootRow, storeRow});
    m_folderRows.insert(rootId, FolderRow{rootRow, storeRow});
    if (rootFolderId)
        *rootFolderId = rootId;
    return storeId;
}

// The new folder takes its store from the parent's row, so a tree cannot spread over two stores.
// An unknown parent throws NotFound before anything is inserted.
QString StoreBuilder::addFolder(const QString &parentId, const QString &name)
{
    begin();
    const FolderRow parent = folderRow(parentId);
    const QString id = m_db->newEntryId();
    const qint64 rowid = m_db->insert(
        QStringLiteral("INSERT INTO folders (entry_id, store, parent, name, creator) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {id, parent.store, parent.rowid, sqlText(name), sqlText(m_creator)});
    m_folderRows.insert(id, FolderRow{rowid, parent.store});
    return id;
}

// A second call for the same folder and user replaces the rights and does not combine them: 1 and
// then 2 leaves 2, not 3.
void StoreBuilder::setAccess(const QString &folderId, const QString &user, int rights)
{
    begin();
    m_db->write(QStringLiteral("INSERT INTO access (folder, \"user\", rights) VALUES (?, ?, ?) "
                             "ON CONFLICT (folder, \"user\") DO UPDATE SET rights = excluded.rights"),
              {folderRow(folderId).rowid, sqlText(user), rights});
}

// Writes the message row alone and leaves begin() to the caller. `rowid` must not be null; it lets
// the caller add fields without looking the message up. An empty `creator` means the one from
// setCreator().
QString StoreBuilder::insertMessage(qint64 folderRowid, const QString &messageClass,
                                    const QString &subject, bool hidden, const QString &creator,
                                    qint64 *rowid)
{
    const QString id = m_db->newEntryId();
    const qint64 stamp = m_db->now();
    const QString who = sqlText(creator.isEmpty() ? m_creator : creator);
    *rowid = messagerow::insert(*m_db, {id, folderRowid, hidden, sqlText(messageClass), subject,
                                        stamp, who});
    m_messageRows.insert(id, *rowid);
    return id;
}

// Tag 0 marks a named field, whose type comes from the value itself; otherwise the tag decides the
// type. A value that cannot be converted to that type throws before the field is written.
void StoreBuilder::insertField(qint64 messageRowid, PropTag tag, const QString &name,
                               const QVariant &value)
{
    const int type = tag ? int(propType(tag)) : valueType(value);
    const QVariant v = coerceValue(value, type);
    if (!v.isValid())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("The value \"%1\" does not suit the field %2.")
                            .arg(value.toString(), tag ? tagText(tag) : name));
    messagerow::setField(*m_db, messageRowid, tag, name, v);
}

// An empty sender or an invalid delivery time writes no field at all, so the message then lacks
// that property instead of holding a blank one.
QString StoreBuilder::addMessage(const QString &folderId, const QString &messageClass,
                                 const QString &subject, bool hidden, const QString &sender,
                                 const QDateTime &delivered)
{
    begin();
    qint64 row = 0;
    const QString id = insertMessage(folderRow(folderId).rowid, messageClass, subject, hidden,
                                     QString(), &row);
    if (!sender.isEmpty())
        insertField(row, PR_SENDER_NAME, QString(), sender);
    if (delivered.isValid())
        insertField(row, PR_MESSAGE_DELIVERY_TIME, QString(), delivered);
    return id;
}

void StoreBuilder::setField(const QString &messageId, PropTag tag, const QVariant &value)
{
    // insertField() would take tag 0 for a named field, here one with an empty name.
    if (tag == 0)
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("0 is not a property tag."));
    begin();
    insertField(messageRow(messageId), tag, QString(), value);
}

void StoreBuilder::setNamedField(const QString &messageId, const QString &name,
                                 const QVariant &value)
{
    // The field is stored with tag 0, so the name is all that tells it from the message's other
    // named fields.
    if (name.isEmpty())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("A named field needs a name."));
    begin();
    insertField(messageRow(messageId), 0, name, value);
}

// A binding is kept in up to three places: a hidden message with the script and handler class, a
// hidden companion message with the log, and a row in the bindings table that ties their entry IDs
// to the folder.
QString StoreBuilder::addBinding(const QString &folderId, const BindingDef &def,
                                 const QString &creator)
{
    // Converted before begin() and the inserts, so that a bad class ID leaves nothing of the
    // binding behind.
    const QString handlerHex = classIdToMemoryHex(def.handlerClassId);
    if (handlerHex.isEmpty())
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The handler class ID \"%1\" of the agent \"%2\" is not a "
                                       "class ID.")
                            .arg(def.handlerClassId, def.name));
    begin();
    const qint64 folder = folderRow(folderId).rowid;
    qint64 messageRowid = 0;
    const QString entryId = insertMessage(folder, kBindingClass, def.name, true, creator,
                                          &messageRowid);
    insertField(messageRowid, PR_EVENT_SCRIPT, QString(), sqlText(def.script));
    // The message holds the class ID in its hex form, while the bindings row below holds the text
    // as given in `def`. Code that changes the handler has to change both.
    insertField(messageRowid, PR_EVENT_HANDLER_CLASS, QString(), handlerHex);
    // Stays empty when there is no log, and the bindings row then names no companion.
    QString companionId;
    if (!def.log.isEmpty()) {
        qint64 companionRow = 0;
        companionId = insertMessage(folder, kCompanionClass, def.name, true, creator, &companionRow);
        insertField(companionRow, PR_EVENT_LOG, QString(), def.log);
    }
    // The event mask, the schedule and the active flag are written only to this row, not to the
    // message. The thirteen values follow the order of the columns; the fourteenth column,
    // version, starts at 1.
    m_db->write(QStringLiteral("INSERT INTO bindings (folder, entry_id, name, active, event_mask, "
                             "handler_class, companion_id, schedule_type, schedule_interval, "
                             "schedule_days, schedule_at, schedule_start, schedule_end, version) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
              {folder, entryId, sqlText(def.name), def.active ? 1 : 0, int(def.eventMask),
               def.handlerClassId, sqlText(companionId),
               int(def.scheduleType), int(def.interval), int(def.days), toStoreTimeOrNull(def.at),
               toStoreTimeOrNull(def.startTime), toStoreTimeOrNull(def.endTime)});
    return entryId;
}

// The class ID is the key. Calling this with the class of a standard handler therefore renames the
// entry the constructor made and adds no second one.
void StoreBuilder::addEventHandler(const QString &name, const QString &classId)
{
    begin();
    m_db->write(QStringLiteral("INSERT INTO handlers (name, class_id) VALUES (?, ?) "
                             "ON CONFLICT (class_id) DO UPDATE SET name = excluded.name"),
              {sqlText(name), sqlText(classId)});
}

} // namespace quillon
