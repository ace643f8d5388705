// SPDX-License-Identifier: Apache-2.0
// The store's side of the event bindings: binding rows read and written in
// the store file next to their binding messages, every write re-checking
// the user's rights on the folder inside its own transaction.
#include "platform/store/db/messagerows.h"
#include "platform/store/db/rowreader.h"
#include "platform/store/db/storedb.h"

#include <algorithm>

namespace quillon {

namespace {

// Loads, finds, saves and removes a folder's event bindings, each a row in the bindings table and
// a message with the same entry ID that carries the script and handler class. openBoundFolder
// checks the rights and makes the BoundFolderData that loadBindings and findBinding fill. A
// binding has rowid 0 until saveBinding inserts it; its version reveals changes by others, and
// dirty marks unsaved edits. Saving and removing check and write in one transaction and update the
// binding object only after the commit.
MapiError permissionDenied(const QString &folderName)
{
    return MapiError(err::PermissionDenied, kEventsSource,
                     QStringLiteral("Permission denied: you need all six access rights on the "
                                    "folder \"%1\" to manage its event agents.")
                         .arg(folderName));
}

MapiError bindingGone(const BindingData &b)
{
    return MapiError(err::ObjectChanged, kEventsSource,
                     QStringLiteral("The agent \"%1\" was removed, perhaps by someone else. "
                                    "Refresh the folder list.")
                         .arg(b.name));
}

} // namespace

BoundFolder StoreDb::openBoundFolder(const Folder &folder)
{
    // A folder of another session's store is looked up here, so that the
    // rights are those of this session's user.
    const Folder own = folder.m_d->db.get() == this ? folder : folderById(folder.ID(), QString());
    const FolderData &d = *own.m_d;
    // One missing right is enough to refuse. Passing here is not lasting permission: refreshing,
    // saving and removing a binding each check the rights again.
    if (rights(d) != kAllRights)
        throw permissionDenied(d.name);
    auto bf = std::make_shared<BoundFolderData>();
    bf->db = shared_from_this();
    bf->folderRowid = d.rowid;
    bf->folderId = d.entryId;
    bf->folderName = d.name;
    return BoundFolder(std::move(bf));
}

namespace {

// Columns are read by position, starting at first, so the offsets must follow the order of
// kBindingColumns. All saved values in b are overwritten and dirty is cleared, so a caller must
// not pass an object whose unsaved edits are still wanted.
void readBinding(BindingData &b, const QSqlQuery &q, int first)
{
    b.rowid = q.value(first).toLongLong();
    b.entryId = q.value(first + 1).toString();
    b.companionId = q.value(first + 2).toString();
    b.name = q.value(first + 3).toString();
    b.active = q.value(first + 4).toInt() != 0;
    b.eventMask = qint16(q.value(first + 5).toInt());
    b.handlerClassId = q.value(first + 6).toString();
    b.scheduleType = qint16(q.value(first + 7).toInt());
    b.interval = qint16(q.value(first + 8).toInt());
    b.days = qint16(q.value(first + 9).toInt());
    b.at = fromStoreTime(q.value(first + 10));
    b.startTime = fromStoreTime(q.value(first + 11));
    b.endTime = fromStoreTime(q.value(first + 12));
    b.version = q.value(first + 13).toLongLong();
    b.dirty = false;
    b.removed = false;
}

// A new column belongs at the end, with a matching line in readBinding. The 14 columns take the
// indexes 0 to 13, and findBinding reads its own extra column at 14, which would then have to move
// too.
const QString kBindingColumns = QStringLiteral(
    "id, entry_id, companion_id, name, active, event_mask, handler_class, schedule_type, "
    "schedule_interval, schedule_days, schedule_at, schedule_start, schedule_end, version");

} // namespace

// Rebuilds the collection as the saved rows in id order, followed by the additions not yet saved.
// Saved bindings become new objects, so one handed out earlier no longer belongs to the list and
// does not see the values read here.
void StoreDb::loadBindings(BoundFolderData &f)
{
    f.items.clear();
    f.found.clear();
    {
        QSqlQuery &q = run(QStringLiteral("SELECT ") + kBindingColumns
                               + QStringLiteral(" FROM bindings WHERE folder = ? ORDER BY id"),
                           {f.folderRowid});
        FinishQuery done{q};
        while (next(q)) {
            auto b = std::make_shared<BindingData>();
            b->db = shared_from_this();
            b->folderRowid = f.folderRowid;
            b->folderName = f.folderName;
            readBinding(*b, q, 0);
            f.items.push_back(std::move(b));
        }
    }
    // Added and not yet saved: still part of the collection.
    std::erase_if(f.added, [](const std::shared_ptr<BindingData> &b) {
        // A binding saved since it was added has a row and is supplied by the SELECT above; kept
        // here as well, it would be listed twice.
        return b->rowid != 0 || b->removed;
    });
    f.items.insert(f.items.end(), f.added.begin(), f.added.end());
    f.loaded = true;
}

std::shared_ptr<BindingData> StoreDb::findBinding(BoundFolderData &f, const QString &entryId,
                                                  int limit)
{
    // A binding's place in its folder is the count of the folder's bindings
    // up to its row; it cannot exceed the distance from the folder's first
    // row, so the count is only needed when that distance is over the limit.
    QSqlQuery &q = run(
        QStringLiteral("SELECT ") + kBindingColumns
            + QStringLiteral(", CASE WHEN b.id - (SELECT min(id) FROM bindings WHERE folder = "
                             "b.folder) < ? THEN 1 WHEN (SELECT count(*) FROM bindings c WHERE "
                             "c.folder = b.folder AND c.id <= b.id) <= ? THEN 1 ELSE 0 END "
                             "FROM bindings b WHERE b.entry_id = ? AND b.folder = ?"),
        {limit, limit, entryId, f.folderRowid});
    FinishQuery done{q};
    // Column 14 is the result of the CASE. With a limit of 100 and a first row id of 10, id 60 is
    // 50 away and passes without a count; id 500 passes only if at most 100 of the folder's rows
    // have ids up to 500. A distance of 99 still means 100 rows at most, hence "<" for the
    // distance and "<=" for the count. An unknown ID, another folder's binding and one beyond the
    // limit all return null.
    if (!next(q) || !q.value(14).toBool())
        return {};
    auto b = std::make_shared<BindingData>();
    b->db = shared_from_this();
    b->folderRowid = f.folderRowid;
    b->folderName = f.folderName;
    readBinding(*b, q, 0);
    // As a re-read of the whole collection would, the fresh copy takes the
    // place of the one loaded before.
    auto &list = f.loaded ? f.items : f.found;
    const auto same = std::find_if(list.begin(), list.end(), [&b](const auto &item) {
        return item->rowid == b->rowid;
    });
    // If the collection is loaded but lacks this row, the copy goes to found, which leaves the
    // loaded items and their positions as they were.
    if (same != list.end())
        *same = b;
    else
        f.found.push_back(b);
    return b;
}

void StoreDb::refreshBinding(BindingData &b)
{
    if (b.removed)
        throw bindingGone(b);
    // A binding that was never saved has no row to compare with and stays as it is.
    if (b.rowid == 0)
        return;
    requireRights(b.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                  permissionDenied(b.folderName).description());
    QSqlQuery &q = run(QStringLiteral("SELECT ") + kBindingColumns
                           + QStringLiteral(" FROM bindings WHERE id = ?"),
                       {b.rowid});
    FinishQuery done{q};
    if (!next(q))
        throw bindingGone(b);
    // With unsaved edits the object keeps its old version number too. If it was read at version 3
    // and the row is now at 4, the next save is refused instead of overwriting the other user's
    // change.
    if (!b.dirty)
        readBinding(b, q, 0);
}

// Writes the binding, the caller's message, or both in one transaction. Without custom the binding
// is written even if it is not dirty; with custom it is written only if it is.
void StoreDb::saveBinding(BindingData &b, MessageData *custom)
{
    if (b.removed)
        throw bindingGone(b);
    // An empty result is taken to mean that the text is no class ID. It matters only when the
    // binding itself is written, so saving just the script is not held up by it.
    const QString handlerHex = classIdToMemoryHex(b.handlerClassId);
    const bool writeBinding = custom == nullptr || b.dirty;
    if (writeBinding && handlerHex.isEmpty())
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The handler class ID \"%1\" of the agent \"%2\" is not a "
                                       "class ID such as %3.")
                            .arg(b.handlerClassId, b.name, kScriptHandlerClassId));
    const qint64 stamp = now();
    // The order must match the INSERT columns after folder and entry_id as well as the SET list of
    // the UPDATE, since both bind these ten values by position.
    const QVariantList bindingValues{sqlText(b.name),          b.active ? 1 : 0,
                                     int(b.eventMask),         sqlText(b.handlerClassId),
                                     int(b.scheduleType),      int(b.interval),
                                     int(b.days),              toStoreTimeOrNull(b.at),
                                     toStoreTimeOrNull(b.startTime),   toStoreTimeOrNull(b.endTime)};
    // The new IDs wait in local variables until the commit. Set on b earlier, they would make a
    // failed first save look like a stored binding.
    QString newEntryIdText;
    qint64 newRowid = 0;
    const bool customIsNew = custom && custom->rowid == 0;
    qint64 customStamp = 0;
    {
        Transaction t(*this);
        requireRights(b.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                      permissionDenied(b.folderName).description());
        if (b.rowid != 0) {
            RowReader q(*this, QStringLiteral("SELECT version FROM bindings WHERE id = ?"), {b.rowid});
            if (!q.nextOrThrow())
                throw bindingGone(b);
            // The row must exist in either case, but its version counts only when the row is going
            // to be overwritten. Saving just the script leaves the row alone, so another user's
            // change to it does not matter.
            if (writeBinding && q.integer(0) != b.version)
                throw MapiError(err::ObjectChanged, kEventsSource,
                                QStringLiteral("The agent \"%1\" was changed by someone else "
                                               "since it was opened. Refresh the folder list and "
                                               "repeat the change.")
                                    .arg(b.name));
        }
        // The caller's message first: its version is the one it read.
        if (custom)
            customStamp = writeMessage(*custom, kEventsSource);
        if (writeBinding) {
            const QString entryId = b.rowid == 0 ? newEntryId() : b.entryId;
            // A new binding's ID was drawn just now: a message with it would
            // be another's, and the insert refuses it instead of taking it.
            qint64 messageRow = b.rowid == 0 ? 0 : messageRowid(entryId);
            if (messageRow == 0) {
                // A new binding, or one whose message was deleted: the binding
                // message is (re)made with an empty script.
                messageRow = messagerow::insert(
                    *this, {entryId, b.folderRowid, true, kBindingClass, b.name, stamp, m_user});
                messagerow::insertFields(*this, messageRow,
                                         {{PR_EVENT_SCRIPT, QString()},
                                          {PR_EVENT_HANDLER_CLASS, handlerHex}});
            } else {
                // The script is left out here on purpose: an existing message gets the new name,
                // stamp, user and handler class only.
                messagerow::touch(*this, messageRow, b.name, stamp, m_user);
                messagerow::setField(*this, messageRow, PR_EVENT_HANDLER_CLASS, QString(),
                                     handlerHex);
            }
            if (b.rowid == 0) {
                newRowid = insert(
                    QStringLiteral("INSERT INTO bindings (folder, entry_id, name, active, "
                                   "event_mask, handler_class, schedule_type, schedule_interval, "
                                   "schedule_days, schedule_at, schedule_start, schedule_end, "
                                   "version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    QVariantList{b.folderRowid, entryId} + bindingValues);
                newEntryIdText = entryId;
            } else {
                // The version rises in the statement itself and is mirrored by ++b.version after
                // the commit. The check above, in the same transaction, has shown both to be
                // equal, so no second read is needed.
                write(QStringLiteral("UPDATE bindings SET name = ?, active = ?, event_mask = ?, "
                                   "handler_class = ?, schedule_type = ?, schedule_interval = ?, "
                                   "schedule_days = ?, schedule_at = ?, schedule_start = ?, "
                                   "schedule_end = ?, version = version + 1 WHERE id = ?"),
                    bindingValues + QVariantList{b.rowid});
            }
        }
        // An exception anywhere above leaves b as it was, with its edits still marked dirty and a
        // new binding still at rowid 0.
        t.commit();
    }
    if (writeBinding) {
        if (b.rowid == 0) {
            b.rowid = newRowid;
            b.entryId = newEntryIdText;
            b.version = 1;
        } else {
            ++b.version;
        }
        b.dirty = false;
    }
    if (custom) {
        if (writeBinding) {
            // The binding's write changed the message once more: the caller
            // reads it anew.
            custom->pending.clear();
            custom->pendingAttachments.clear();
            custom->fieldsLoaded = false;
            custom->fields.clear();
        } else {
            // Nothing wrote to the message after writeMessage, so its result is passed on and the
            // caller's copy need not be read anew.
            settleWritten(*custom, customIsNew, customStamp);
        }
    }
    folderChanged(b.folderRowid);
}

void StoreDb::saveCustomChanges(BindingData &b, Message &message)
{
    // A binding gets its entry ID and its message in its first save, so before that there is
    // nothing a script could be saved to.
    if (b.rowid == 0)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("Save the agent \"%1\" with SaveChanges before saving its "
                                       "script.")
                            .arg(b.name));
    // Without this check a different message could be saved under the rights and version checks of
    // this binding.
    if (message.isNull() || message.m_d->entryId != b.entryId)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The message handed over is not the binding message of the "
                                       "agent \"%1\".")
                            .arg(b.name));
    // A binding with unsaved changes of its own writes its message again.
    const bool rewritesMessage = b.dirty;
    // This call clears b.dirty, which is why the flag is copied beforehand. When the binding was
    // written too, the caller's handle is replaced by a freshly read message, because the loaded
    // fields were dropped.
    saveBinding(b, message.m_d.get());
    if (rewritesMessage)
        message = messageById(b.entryId, QString());
}

void StoreDb::removeBinding(BindingData &b)
{
    if (b.removed)
        throw bindingGone(b);
    {
        Transaction t(*this);
        requireRights(b.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                      permissionDenied(b.folderName).description());
        // Fewer than one deleted row means that the binding had already gone. The version is not
        // compared, so a binding that someone else has changed in the meantime is removed all the
        // same.
        if (write(QStringLiteral("DELETE FROM bindings WHERE id = ?"), {b.rowid}) < 1)
            throw MapiError(err::NotFound, kEventsSource,
                            QStringLiteral("The agent \"%1\" was already removed, perhaps by "
                                           "someone else. Refresh the folder list.")
                                .arg(b.name));
        t.commit();
    }
    // From now on refreshing, saving or removing this object again throws bindingGone, and the
    // next loadBindings drops it from the unsaved additions.
    b.removed = true;
}

// The list holds exactly one host, this store's own, with the handlers in id order. An empty
// handlers table still gives the host, with no handlers.
QList<EventHost> StoreDb::eventHosts()
{
    EventHost host;
    host.HostName = hostName();
    QSqlQuery &q = run(QStringLiteral("SELECT name, class_id FROM handlers ORDER BY id"));
    FinishQuery done{q};
    while (next(q))
        host.Handlers.append(EventHandler{q.value(0).toString(), q.value(1).toString()});
    return {host};
}

} // namespace quillon
