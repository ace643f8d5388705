// SPDX-License-Identifier: Apache-2.0
// The store's side of messages: reading message rows, fields and
// attachments, and writing them inside the caller's transaction. The
// message row's SQL is written once, here, for every writer of the file.
#include "platform/store/db/messagerows.h"

#include "platform/faults.h"
#include "platform/store/db/itemrights.h"
#include "platform/store/db/rowreader.h"
#include "platform/store/db/scriptversions.h"
#include "platform/store/db/storedb.h"

namespace quillon {

// Reads message rows, fields and attachments from the store and writes them back. Collections and
// single look-ups build MessageData objects from the messages table; field values come separately,
// through loadFields for one message or prefetchField for a whole collection. Changes wait in a
// message's pending fields and attachments until updateMessage opens a transaction, has
// writeMessage send them to the file and, after the commit, has settleWritten bring the object
// into line. The version read with a row is compared again at writing, so a change made meanwhile
// by someone else is refused. A rowid of 0 marks a message not stored yet.
MapiError messageGone(const MessageData &m)
{
    return MapiError(err::ObjectChanged, kStoreSource,
                     QStringLiteral("The message \"%1\" was deleted, perhaps by someone else. "
                                    "Refresh the folder list.")
                         .arg(m.subject));
}

// Looks only at the object's own flag, which deleteMessage sets. A row that another user removed
// is noticed later, when a query for it comes back empty.
void requireStored(const MessageData &m)
{
    if (m.deleted)
        throw messageGone(m);
}

void settleTimes(MessageData &m)
{
    // The flag lets the conversion run once: a second call must not overwrite times that
    // loadMessageRow or settleWritten has since set directly.
    if (!m.timesStored)
        return;
    m.created = fromStoreTime(m.createdStored);
    m.modified = fromStoreTime(m.modifiedStored);
    m.timesStored = false;
}

namespace messagerow {

qint64 insert(StoreDb &db, const NewRow &row)
{
    // The stamp and the user are each bound twice, so a new message starts with equal times and
    // equal names. Version 1 is fixed in the SQL, and settleWritten sets the same number in the
    // object.
    return db.insert(
        QStringLiteral("INSERT INTO messages (entry_id, folder, hidden, class, subject, created, "
                       "modified, creator, modifier, version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        {row.entryId, row.folderRowid, row.hidden ? 1 : 0, row.messageClass, sqlText(row.subject),
         row.stamp, row.stamp, sqlText(row.user), sqlText(row.user)});
}

void touch(StoreDb &db, qint64 rowid, const QString &subject, qint64 stamp, const QString &user)
{
    // The file counts the version up itself and nothing is compared here: writeMessage checks the
    // version before it calls this, and settleWritten repeats the step in the object.
    db.write(QStringLiteral("UPDATE messages SET subject = ?, modified = ?, modifier = ?, "
                          "version = version + 1 WHERE id = ?"),
           {sqlText(subject), stamp, sqlText(user), rowid});
}

void setField(StoreDb &db, qint64 rowid, quint32 tag, const QString &name, const QVariant &value)
{
    // A tag carries its own type; a named field (tag 0) has only its value to go by. The type is
    // stored beside the value because fromStoreValue needs it when reading back.
    const int type = tag ? int(propType(tag)) : valueType(value);
    db.write(QStringLiteral("INSERT INTO fields (message, tag, name, type, value) "
                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (message, tag, name) "
                          "DO UPDATE SET type = excluded.type, value = excluded.value"),
           {rowid, qint64(tag), sqlText(name), type, toStoreValue(value, type)});
}

void insertFields(StoreDb &db, qint64 rowid, const QList<std::pair<quint32, QVariant>> &fields)
{
    // With no rows the text would end after VALUES, which is not valid SQL.
    if (fields.isEmpty())
        return;
    QString sql = QStringLiteral("INSERT INTO fields (message, tag, name, type, value) VALUES ");
    QVariantList values;
    values.reserve(fields.size() * 4);
    for (const auto &[tag, value] : fields) {
        // The value list is empty only before the first field, so it also tells where a comma is
        // due. Two fields give two groups of placeholders and eight bound values; the name is the
        // literal '' and binds nothing.
        if (!values.isEmpty())
            sql += QStringLiteral(", ");
        sql += QStringLiteral("(?, ?, '', ?, ?)");
        const int type = int(propType(tag));
        values << rowid << qint64(tag) << type << toStoreValue(value, type);
    }
    // Unlike setField there is no conflict clause, so a tag given twice, or one the row already
    // has, makes the whole statement fail.
    db.write(sql, values);
}

} // namespace messagerow

Messages StoreDb::messages(const FolderData &folder, bool hidden)
{
    // No query runs here: the object only notes which folder, and which of its hidden or visible
    // messages, it stands for. The rows come with loadCollection.
    auto d = std::make_shared<MessagesData>();
    d->db = shared_from_this();
    d->folderRowid = folder.rowid;
    d->folderId = folder.entryId;
    d->storeId = folder.storeId;
    d->hidden = hidden;
    return Messages(std::move(d));
}

int StoreDb::collectionCount(MessagesData &c)
{
    // Once loaded, the count is that of the items held, even if the file has changed since.
    if (c.loaded)
        return int(c.items.size());
    // A folder walk counts hidden messages, and those of the binding class,
    // of every folder: the cache answers without a query.
    if (c.hidden && (c.filter.isEmpty() || c.filter == kBindingClass)) {
        // A folder the cache does not know falls through to the counting query below.
        if (FolderRec *rec = m_folders.byRowid(c.folderRowid)) {
            m_folders.ensureSummary(*rec);
            return c.filter.isEmpty() ? rec->hiddenCount : int(rec->bindingMessages.size());
        }
    }
    // Counting alone needs no rows: a walk usually sorts or filters after
    // counting, which reads the collection anew anyway.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM messages WHERE folder = ? AND hidden = ?");
    QVariantList values{c.folderRowid, c.hidden ? 1 : 0};
    if (!c.filter.isEmpty()) {
        sql += QStringLiteral(" AND class = ?");
        values << c.filter;
    }
    QSqlQuery &q = run(sql, values);
    FinishQuery done{q};
    // A failed step is an error, not an empty collection.
    return next(q) ? q.value(0).toInt() : 0;
}

// Columns 0 to 10 must come in the order read here, so each SELECT that feeds this method lists
// them alike. The folder and store IDs are not among them; the caller fills those in.
std::shared_ptr<MessageData> StoreDb::readMessage(const RowReader &q)
{
    const auto time = [&q](int column) {
        // A NULL time stays an empty QVariant; read as an integer it would turn into 0 and pass
        // for a real time.
        return q.isNull(column) ? QVariant() : QVariant(q.integer(column));
    };
    auto d = std::make_shared<MessageData>();
    d->db = shared_from_this();
    d->rowid = q.integer(0);
    d->entryId = q.text(1);
    d->folderRowid = q.integer(2);
    d->hidden = q.integer(3) != 0;
    d->messageClass = q.text(4);
    d->subject = q.text(5);
    d->createdStored = time(6);
    d->modifiedStored = time(7);
    d->timesStored = true;
    d->creator = q.text(8);
    d->modifier = q.text(9);
    d->version = q.integer(10);
    d->rowLoaded = true;
    return d;
}

void StoreDb::loadCollection(MessagesData &c)
{
    c.items.clear();
    // The cached summary serves only the unsorted binding messages of a folder; any sorting needs
    // the query below.
    if (c.hidden && c.filter == kBindingClass && c.sortTag == 0) {
        if (FolderRec *rec = m_folders.byRowid(c.folderRowid)) {
            m_folders.ensureSummary(*rec);
            c.items.reserve(rec->bindingMessages.size());
            for (const BindingMessageRec &b : rec->bindingMessages) {
                // The cache holds no times, creator or modifier, so rowLoaded is not set here;
                // loadMessageRow is the method that reads those columns.
                auto d = std::make_shared<MessageData>();
                d->db = shared_from_this();
                d->rowid = b.rowid;
                d->entryId = b.entryId;
                d->folderRowid = c.folderRowid;
                d->folderId = c.folderId;
                d->storeId = c.storeId;
                d->hidden = true;
                d->messageClass = kBindingClass;
                d->subject = b.subject;
                d->version = b.version;
                // A null handler gets no entry in the fields at all, rather than an entry with a
                // null value.
                if (!b.handler.isNull())
                    d->fields.insert(FieldKey{PR_EVENT_HANDLER_CLASS, QString()}, b.handler);
                c.items.push_back(std::move(d));
            }
            c.loaded = true;
            return;
        }
    }

    // The SQL text is chosen from fixed pieces; the class and the tag are
    // bound values.
    QString sql = QStringLiteral(
        "SELECT m.id, m.entry_id, m.folder, m.hidden, m.class, m.subject, m.created, "
        "m.modified, m.creator, m.modifier, m.version FROM messages m "
        "WHERE m.folder = ? AND m.hidden = ?");
    QVariantList values{c.folderRowid, c.hidden ? 1 : 0};
    if (!c.filter.isEmpty()) {
        sql += QStringLiteral(" AND m.class = ?");
        values << c.filter;
    }
    if (c.sortTag == 0) {
        sql += QStringLiteral(" ORDER BY m.id");
    } else {
        // Tags the store keeps in columns sort by the column, others by the
        // field's value.
        QStringList keys;
        QString key;
        switch (c.sortTag) {
        case PR_SUBJECT: key = QStringLiteral("m.subject"); break;
        case PR_MESSAGE_CLASS: key = QStringLiteral("m.class"); break;
        case PR_CREATION_TIME: key = QStringLiteral("m.created"); break;
        case PR_LAST_MODIFICATION_TIME: key = QStringLiteral("m.modified"); break;
        case PR_CREATOR_NAME: key = QStringLiteral("m.creator"); break;
        case PR_LAST_MODIFIER_NAME: key = QStringLiteral("m.modifier"); break;
        // Any other tag is looked up in the fields table by a subquery. Its placeholder stands in
        // the ORDER BY, behind those of the WHERE clause, so the tag is appended last. With a
        // filter and a number key the values run folder, hidden, class, tag, tag.
        default:
            // A backend that keeps every value as text sorts numbers and
            // times by their number first.
            if (const QString number = backend().numberOfField(QStringLiteral("f"));
                !number.isEmpty()) {
                keys << QStringLiteral("(SELECT ") + number
                            + QStringLiteral(" FROM fields f WHERE f.message = m.id AND f.tag = ? "
                                             "AND f.name = '')");
                values << qint64(c.sortTag);
            }
            key = QStringLiteral("(SELECT f.value FROM fields f WHERE f.message = m.id "
                                 "AND f.tag = ? AND f.name = '')");
            values << qint64(c.sortTag);
            break;
        }
        keys << key;
        // A message without the field sorts first, as if its value were the
        // smallest of all (last when sorting descending).
        const QString order = c.descending ? QStringLiteral(" DESC NULLS LAST")
                                           : QStringLiteral(" ASC NULLS FIRST");
        // Joining puts the direction between the keys and the last one gets it separately. Two
        // ascending keys A and B give "A ASC NULLS FIRST, B ASC NULLS FIRST, m.id". The row ID
        // settles ties, so that equal messages keep a fixed order; it ascends even when the keys
        // descend.
        sql += QStringLiteral(" ORDER BY ") + keys.join(order + QStringLiteral(", ")) + order
            + QStringLiteral(", m.id");
    }
    RowReader q(*this, sql, values);
    // A failed step throws, so that a collection cut short is not taken for a complete one.
    while (q.nextOrThrow()) {
        auto d = readMessage(q);
        d->folderId = c.folderId;
        d->storeId = c.storeId;
        // The collection owns its messages, so the way back is a weak reference; an owning one
        // would keep both alive for ever.
        d->collection = c.weak_from_this();
        c.items.push_back(std::move(d));
    }
    c.loaded = true;
    // The messages are new objects without fields, so what was prefetched for the old ones no
    // longer counts.
    c.prefetched.clear();
}

// Reads one field for all messages of the collection in a single query, instead of one query per
// message. A message that lacks the field gets no entry; the key in c.prefetched is what records
// that it was looked for.
void StoreDb::prefetchField(MessagesData &c, const FieldKey &key)
{
    c.prefetched.insert(key);
    // Plain pointers are enough here, since c.items keeps the messages alive throughout. Messages
    // with all fields loaded, never stored or deleted are left out.
    std::unordered_map<qint64, MessageData *> unread;
    for (const auto &item : c.items)
        if (!item->fieldsLoaded && item->rowid != 0 && !item->deleted)
            unread.emplace(item->rowid, item.get());
    if (unread.empty())
        return;
    // The query repeats the collection's own conditions rather than listing row IDs. It can
    // therefore return messages added since the collection was loaded; the look-up in the map
    // drops them.
    QString sql = QStringLiteral(
        "SELECT f.message, f.type, f.value FROM messages m JOIN fields f ON f.message = m.id "
        "WHERE m.folder = ? AND m.hidden = ? AND f.tag = ? AND f.name = ?");
    QVariantList values{c.folderRowid, c.hidden ? 1 : 0, qint64(key.first), sqlText(key.second)};
    if (!c.filter.isEmpty()) {
        sql += QStringLiteral(" AND m.class = ?");
        values << c.filter;
    }
    QSqlQuery &q = run(sql, values);
    FinishQuery done{q};
    while (next(q)) {
        const auto it = unread.find(q.value(0).toLongLong());
        // A value the object already holds is kept and not replaced by the one just read.
        if (it != unread.end() && !it->second->fields.contains(key))
            it->second->fields.insert(key, fromStoreValue(q.value(2), q.value(1).toInt()));
    }
}

Message StoreDb::messageById(const QString &entryId, const QString &storeId)
{
    // Both IDs are checked for their form first, so a malformed one is reported as such and not as
    // a message that was not found.
    if (!isEntryId(entryId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a message entry ID.").arg(entryId));
    if (!storeId.isEmpty() && !isEntryId(storeId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a store ID.").arg(storeId));
    RowReader q(*this,
                QStringLiteral("SELECT m.id, m.entry_id, m.folder, m.hidden, m.class, m.subject, "
                               "m.created, m.modified, m.creator, m.modifier, m.version, "
                               "f.entry_id, s.entry_id FROM messages m JOIN folders f "
                               "ON f.id = m.folder JOIN stores s ON s.id = f.store "
                               "WHERE m.entry_id = ?"),
                {entryId});
    if (!q.nextOrThrow())
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("No message has the entry ID %1; it may have been deleted. "
                                       "Refresh the folder list.")
                            .arg(entryId));
    auto d = readMessage(q);
    // The two joined entry IDs follow the eleven columns that readMessage takes, hence 11 and 12.
    d->folderId = q.text(11);
    d->storeId = q.text(12);
    // An empty store ID accepts the message from whichever store holds it.
    if (!storeId.isEmpty() && d->storeId != storeId)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The message %1 is not in the store %2.").arg(entryId, storeId));
    return Message(std::move(d));
}

// Fills in the columns that a message built from the folder cache lacks. The version is
// deliberately not among them: it must stay the one first read, or writeMessage would miss a
// change made in between.
void StoreDb::loadMessageRow(MessageData &m)
{
    QSqlQuery &q = run(QStringLiteral("SELECT created, modified, creator, modifier FROM messages "
                                      "WHERE id = ?"),
                       {m.rowid});
    FinishQuery done{q};
    if (!next(q))
        throw messageGone(m);
    m.created = fromStoreTime(q.value(0));
    m.modified = fromStoreTime(q.value(1));
    // The times were converted just above, so settleTimes must not replace them with older stored
    // numbers.
    m.timesStored = false;
    m.creator = q.value(2).toString();
    m.modifier = q.value(3).toString();
    m.rowLoaded = true;
}

void StoreDb::loadFields(MessageData &m)
{

    QSqlQuery &q = run(QStringLiteral("SELECT tag, name, type, value FROM fields WHERE message = ?"),
                       {m.rowid});
    FinishQuery done{q};
    // Only the values read from the file are dropped; unsaved changes live in m.pending and stay.
    m.fields.clear();
    while (next(q)) {
        // Tags are stored as 64-bit integers, because one with its top bit set does not fit a
        // signed 32-bit number: 0x80000000 is kept as 2147483648 and comes back unchanged.
        const auto tag = quint32(q.value(0).toLongLong());
        // A tagged field is keyed with an empty name, as the look-ups by tag expect; the stored
        // name counts only for tag 0.
        const FieldKey key{tag, tag ? QString() : q.value(1).toString()};
        m.fields.insert(key, fromStoreValue(q.value(3), q.value(2).toInt()));
    }
    m.fieldsLoaded = true;
}

QList<QPair<QString, QByteArray>> StoreDb::attachments(const MessageData &m)
{
    QList<QPair<QString, QByteArray>> out;
    if (m.rowid != 0) {
        QSqlQuery &q = run(QStringLiteral("SELECT name, data FROM attachments WHERE message = ? "
                                          "ORDER BY position"),
                           {m.rowid});
        FinishQuery done{q};
        while (next(q))
            out.append({q.value(0).toString(), q.value(1).toByteArray()});
    }
    // Unsaved attachments follow the stored ones, which is also the order writeMessage will give
    // them. A message without a row has only these.
    out.append(m.pendingAttachments);
    return out;
}

// Must run inside the caller's transaction. A new message gets its rowid and perhaps its entry ID
// here, before the commit, so the caller has to take them back if the transaction fails, as
// updateMessage does. The pending changes are left in place for settleWritten, which the caller
// runs with the returned stamp.
qint64 StoreDb::writeMessage(MessageData &m, const QString &source, const QString &faultName)
{
    requireStored(m);
    const qint64 stamp = now();
    QString messageClass = m.messageClass;
    bool hidden = m.hidden;
    // What a binding message's script replaces, read with the row's version.
    scriptversion::ScriptBeingReplaced replaced{m.folderRowid, m.entryId, m.subject, QString()};
    if (m.rowid == 0) {
        requireItemRights(*this, m.folderRowid, messageClass, hidden, ItemChange::Create, source);
        // An entry ID that was set beforehand is kept.
        if (m.entryId.isEmpty())
            m.entryId = newEntryId();
        replaced.agentEntryId = m.entryId;
        m.rowid = messagerow::insert(
            *this, {m.entryId, m.folderRowid, hidden, messageClass, m.subject, stamp, m_user});
    } else {
        {
            // The block ends the reading before the writes start. The left join still returns the
            // row when the message has no script; the old text is then null.
            RowReader q(*this,
                        QStringLiteral("SELECT m.version, m.class, m.hidden, m.entry_id, m.folder, "
                                       "f.value FROM messages m LEFT JOIN fields f "
                                       "ON f.message = m.id AND f.tag = ? AND f.name = '' "
                                       "WHERE m.id = ?"),
                        {qint64(PR_EVENT_SCRIPT), m.rowid});
            if (!q.nextOrThrow())
                throw messageGone(m);
            // A message read at version 4 that someone else has saved stands at 5 in the file, and
            // the write is refused. If it is still 4, touch makes it 5.
            if (q.integer(0) != m.version)
                throw MapiError(err::ObjectChanged, source,
                                QStringLiteral("The message \"%1\" was changed by someone else "
                                               "since it was opened. Open it again and repeat "
                                               "the change.")
                                    .arg(m.subject));
            // Class and hidden state are taken from the file, not from the object, so that the
            // rights check below judges the row as it is stored.
            messageClass = q.text(1);
            hidden = q.integer(2) != 0;
            replaced.agentEntryId = q.text(3);
            replaced.folderRowid = q.integer(4);
            replaced.oldText = q.text(5);
        }
        requireItemRights(*this, m.folderRowid, messageClass, hidden, ItemChange::Change, source);
        messagerow::touch(*this, m.rowid, m.subject, stamp, m_user);
    }
    // A test can make the write fail here, half done, to show that nothing
    // of it stays.
    if (!faultName.isEmpty())
        Faults::check(faultName);
    if (messageClass == kBindingClass) {
        // A script version is kept only when this write touches the script; changing the subject
        // or other fields adds none.
        const auto script = m.pending.constFind(FieldKey{PR_EVENT_SCRIPT, QString()});
        if (script != m.pending.constEnd())
            scriptversion::keepReplaced(*this, replaced, script->toString(), stamp,
                                        {m_scriptVersionLimit, m_scriptVersionBytes});
    }
    for (auto it = m.pending.constBegin(); it != m.pending.constEnd(); ++it) {
        const FieldKey &key = it.key();
        // A null pending value asks for the field to be removed. Removing one that was never
        // stored changes nothing.
        if (it->isNull()) {
            write(QStringLiteral("DELETE FROM fields WHERE message = ? AND tag = ? AND name = ?"),
                {m.rowid, qint64(key.first), sqlText(key.second)});
            continue;
        }
        messagerow::setField(*this, m.rowid, key.first, key.second, *it);
    }
    for (const auto &a : std::as_const(m.pendingAttachments)) {
        // Each attachment goes one place behind the highest position so far: after 1 and 2 comes
        // 3, and coalesce makes the first one 1. Null data is replaced by an empty byte array,
        // since a null one would be stored as NULL.
        write(QStringLiteral("INSERT INTO attachments (message, position, name, data) "
                           "VALUES (?, (SELECT coalesce(max(position), 0) + 1 FROM attachments "
                           "WHERE message = ?), ?, ?)"),
            {m.rowid, m.rowid, sqlText(a.first), a.second.isNull() ? QByteArray("") : a.second});
    }
    return stamp;
}

void StoreDb::updateMessage(MessageData &m)
{
    requireStored(m);
    const bool isNew = m.rowid == 0;
    const QString entryIdBefore = m.entryId;
    qint64 stamp = 0;
    {
        Transaction t(*this);
        try {
            stamp = writeMessage(m, kStoreSource, QStringLiteral("Message.Update"));
            t.commit();
        } catch (...) {
            // With the rowid left in place, a second attempt would look for a row that does not
            // exist instead of inserting one.
            if (isNew) {
                m.rowid = 0; // the insert was rolled back
                m.entryId = entryIdBefore;
            }
            throw;
        }
    }
    // Only after the commit: the pending changes are cleared here, and a failed write must leave
    // them to be tried again.
    settleWritten(m, isNew, stamp);
    // What this code takes from the folder cache concerns hidden messages, so only they report a
    // change.
    if (m.hidden)
        folderChanged(m.folderRowid);
}

void StoreDb::settleWritten(MessageData &m, bool isNew, qint64 stamp)
{
    for (auto it = m.pending.constBegin(); it != m.pending.constEnd(); ++it) {
        if (it->isNull())
            m.fields.remove(it.key());
        else
            m.fields.insert(it.key(), *it);
    }
    m.pending.clear();
    m.pendingAttachments.clear();
    // Times read as stored stay so, turned into local times only when asked.
    if (isNew) {
        // The numbers follow what the SQL did: insert wrote version 1, touch added one. If they
        // drifted apart, the next update would be refused as someone else's change.
        m.version = 1;
        if (m.timesStored)
            m.createdStored = stamp;
        else
            m.created = fromStoreTime(stamp);
        m.creator = m_user;
    } else {
        ++m.version;
    }
    // If creator, modifier and times were not read yet, the modification is left alone;
    // loadMessageRow will find the new values in the file.
    if (m.rowLoaded) {
        if (m.timesStored)
            m.modifiedStored = stamp;
        else
            m.modified = fromStoreTime(stamp);
        m.modifier = m_user;
    }
}

void StoreDb::deleteMessage(MessageData &m)
{
    if (m.deleted)
        throw messageGone(m);
    if (m.rowid == 0) {
        m.deleted = true; // never stored: nothing to remove
        return;
    }
    // Stands before the transaction, so a failure made here has touched nothing.
    Faults::check(QStringLiteral("Message.Delete"));
    {
        Transaction t(*this);
        QString messageClass;
        {
            // The class is read from the file, since it decides both the rights needed and which
            // other rows go along. No version is compared, so a message changed since it was read
            // can still be deleted.
            QSqlQuery &q = run(QStringLiteral("SELECT class FROM messages WHERE id = ?"), {m.rowid});
            FinishQuery done{q};
            if (!next(q))
                throw MapiError(err::NotFound, kStoreSource,
                                QStringLiteral("The message \"%1\" was already deleted, perhaps "
                                               "by someone else.")
                                    .arg(m.subject));
            messageClass = q.value(0).toString();
        }
        requireItemRights(*this, m.folderRowid, messageClass, m.hidden, ItemChange::Delete,
                          kStoreSource);
        // The store keeps its own rule that a binding has its binding
        // message and a companion ID names a message: deleting either kind
        // (also when RemoveBinding failed first) takes what refers to it along.
        if (messageClass == kBindingClass) {
            write(QStringLiteral("DELETE FROM bindings WHERE entry_id = ? AND folder = ?"),
                {m.entryId, m.folderRowid});
            scriptversion::removeAll(*this, m.entryId, m.folderRowid);
        }
        else if (messageClass == kCompanionClass)
            write(QStringLiteral("UPDATE bindings SET companion_id = '' WHERE companion_id = ? "
                               "AND folder = ?"),
                {m.entryId, m.folderRowid});
        write(QStringLiteral("DELETE FROM messages WHERE id = ?"), {m.rowid});
        t.commit();
    }
    // Set after the commit, so that a deletion that failed leaves the message usable.
    m.deleted = true;
    if (m.hidden)
        folderChanged(m.folderRowid);
}

} // namespace quillon
