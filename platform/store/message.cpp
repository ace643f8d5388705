// Messages, fields and message collections, and the store's side of
// reading and writing them.
#include "platform/store/message.h"

#include "platform/faults.h"
#include "platform/store/db/storedb.h"

#include <limits>
#include <optional>

namespace quillon {

namespace {

bool isProtectedClass(const QString &messageClass)
{
    return messageClass == kBindingClass || messageClass == kCompanionClass;
}

// Tags the store keeps itself: readable through Fields, never written.
bool isComputed(PropTag tag)
{
    return tag == PR_CREATOR_NAME || tag == PR_LAST_MODIFIER_NAME || tag == PR_CREATION_TIME
        || tag == PR_LAST_MODIFICATION_TIME || tag == PR_MESSAGE_CLASS;
}

QString fieldLabel(const FieldKey &key)
{
    return key.first ? QStringLiteral("property %1").arg(tagText(key.first))
                     : QStringLiteral("field \"%1\"").arg(key.second);
}

MapiError messageGone(const MessageData &m)
{
    return MapiError(err::ObjectChanged, kStoreSource,
                     QStringLiteral("The message \"%1\" was deleted, perhaps by someone else. "
                                    "Refresh the folder list.")
                         .arg(m.subject));
}

void requireStored(const MessageData &m)
{
    if (m.deleted)
        throw messageGone(m);
}

} // namespace

// --- Field ---------------------------------------------------------------

Field::Field(std::shared_ptr<MessageData> message, PropTag tag, QString name)
    : m_message(std::move(message))
    , m_tag(tag)
    , m_name(std::move(name))
{
}

namespace {

void settleTimes(MessageData &m)
{
    if (!m.timesStored)
        return;
    m.created = StoreDb::fromStoreTime(m.createdStored);
    m.modified = StoreDb::fromStoreTime(m.modifiedStored);
    m.timesStored = false;
}

// The column-kept value of a tag, or nullopt when the tag is no column.
std::optional<QVariant> columnValue(MessageData &m, PropTag tag)
{
    switch (tag) {
    case PR_SUBJECT:
        return QVariant(m.subject);
    case PR_MESSAGE_CLASS:
        return QVariant(m.messageClass);
    default:
        break;
    }
    if (!isComputed(tag))
        return std::nullopt;
    if (m.rowid == 0)
        return QVariant(); // not stored yet: the store has not stamped it
    if (!m.rowLoaded)
        m.db->loadMessageRow(m);
    settleTimes(m);
    switch (tag) {
    case PR_CREATOR_NAME:
        return QVariant(m.creator);
    case PR_LAST_MODIFIER_NAME:
        return QVariant(m.modifier);
    case PR_CREATION_TIME:
        return QVariant(m.created);
    case PR_LAST_MODIFICATION_TIME:
        return QVariant(m.modified);
    default:
        return QVariant();
    }
}

std::optional<QVariant> lookup(MessageData &m, const FieldKey &key)
{
    if (key.first) {
        if (auto v = columnValue(m, key.first)) {
            if (v->isNull())
                return std::nullopt;
            return v;
        }
    }
    const auto p = m.pending.constFind(key);
    if (p != m.pending.constEnd()) {
        if (p->isNull())
            return std::nullopt;
        return *p;
    }
    auto f = m.fields.constFind(key);
    if (f == m.fields.constEnd() && !m.fieldsLoaded && m.rowid != 0) {
        const auto c = m.collection.lock();
        if (c && c->loaded && c->items.size() > 1) {
            // Read with a collection: that field of every item at once;
            // what is not there after that is not stored.
            if (!c->prefetched.contains(key))
                m.db->prefetchField(*c, key);
            f = m.fields.constFind(key);
            if (f == m.fields.constEnd())
                return std::nullopt;
            return *f;
        }
        m.db->loadFields(m);
        f = m.fields.constFind(key);
    }
    if (f == m.fields.constEnd())
        return std::nullopt;
    return *f;
}

} // namespace

QVariant Field::Value() const
{
    MessageData &m = *m_message;
    requireStored(m);
    const FieldKey key{m_tag, m_tag ? QString() : m_name};
    if (auto v = lookup(m, key))
        return *v;
    throw MapiError(err::NotFound, kStoreSource,
                    QStringLiteral("The message \"%1\" has no %2.").arg(m.subject, fieldLabel(key)));
}

bool Field::exists() const
{
    MessageData &m = *m_message;
    if (m.deleted)
        return false;
    return lookup(m, FieldKey{m_tag, m_tag ? QString() : m_name}).has_value();
}

void Field::SetValue(const QVariant &value)
{
    MessageData &m = *m_message;
    requireStored(m);
    const FieldKey key{m_tag, m_tag ? QString() : m_name};
    if (m_tag == 0 && m_name.isEmpty())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("A named field needs a name."));
    if (isComputed(m_tag))
        throw MapiError(err::Computed, kStoreSource,
                        QStringLiteral("The %1 is kept by the store itself and cannot be written.")
                            .arg(fieldLabel(key)));
    if (m_tag == PR_SUBJECT) {
        if (!value.canConvert<QString>())
            throw MapiError(err::InvalidParameter, kStoreSource,
                            QStringLiteral("The subject must be a text."));
        m.subject = value.toString();
        return;
    }
    if (!value.isValid() || value.isNull()) {
        m.pending.insert(key, QVariant()); // removed at Update
        return;
    }
    const int type = m_tag ? int(propType(m_tag)) : StoreDb::valueType(value);
    const QVariant v = StoreDb::coerceValue(value, type);
    if (!v.isValid())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("The value \"%1\" does not suit the %2, which holds %3.")
                            .arg(value.toString(), fieldLabel(key),
                                 type == int(PT_LONG)      ? QStringLiteral("a 32-bit integer")
                                 : type == int(PT_SYSTIME) ? QStringLiteral("a time")
                                 : type == int(PT_STRING8) ? QStringLiteral("a text")
                                                           : QStringLiteral("a type the store does "
                                                                            "not support")));
    m.pending.insert(key, v);
}

// --- Fields ----------------------------------------------------------------

Fields::Fields(std::shared_ptr<MessageData> message)
    : m_message(std::move(message))
{
}

Field Fields::Item(PropTag tag) const
{
    if (tag == 0)
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("0 is not a property tag."));
    return Field(m_message, tag, QString());
}

Field Fields::Item(const QString &name) const
{
    return Field(m_message, 0, name);
}

int Fields::Count() const
{
    MessageData &m = *m_message;
    requireStored(m);
    if (!m.fieldsLoaded && m.rowid != 0)
        m.db->loadFields(m);
    QMap<FieldKey, QVariant> all = m.fields;
    for (auto it = m.pending.constBegin(); it != m.pending.constEnd(); ++it) {
        if (it->isNull())
            all.remove(it.key());
        else
            all.insert(it.key(), *it);
    }
    return int(all.size());
}

// --- Message -------------------------------------------------------------------

Message::Message(std::shared_ptr<MessageData> d)
    : m_d(std::move(d))
{
}

QString Message::ID() const { return m_d->entryId; }
QString Message::FolderID() const { return m_d->folderId; }
QString Message::StoreID() const { return m_d->storeId; }
QString Message::Type() const { return m_d->messageClass; }
QString Message::Subject() const { return m_d->subject; }

void Message::SetSubject(const QString &subject)
{
    requireStored(*m_d);
    m_d->subject = subject;
}

QDateTime Message::TimeReceived() const
{
    const auto v = lookup(*m_d, FieldKey{PR_MESSAGE_DELIVERY_TIME, QString()});
    return v ? v->toDateTime() : QDateTime();
}

QDateTime Message::TimeCreated() const
{
    const auto v = columnValue(*m_d, PR_CREATION_TIME);
    return v ? v->toDateTime() : QDateTime();
}

QDateTime Message::TimeLastModified() const
{
    const auto v = columnValue(*m_d, PR_LAST_MODIFICATION_TIME);
    return v ? v->toDateTime() : QDateTime();
}

Fields Message::fields() const
{
    return Fields(m_d);
}

void Message::addAttachment(const QString &displayName, const QByteArray &bytes)
{
    requireStored(*m_d);
    m_d->pendingAttachments.append({displayName, bytes});
}

QList<QPair<QString, QByteArray>> Message::attachments() const
{
    return m_d->db->attachments(*m_d);
}

void Message::Update()
{
    m_d->db->updateMessage(*m_d);
}

void Message::Delete()
{
    m_d->db->deleteMessage(*m_d);
}

// --- Messages ------------------------------------------------------------------

Messages::Messages(std::shared_ptr<MessagesData> d)
    : m_d(std::move(d))
{
}

int Messages::Count() const
{
    if (!m_d)
        return 0;
    return m_d->db->collectionCount(*m_d);
}

Message Messages::Item(int index) const
{
    const int count = Count();
    if (index < 1 || index > count)
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: there is no message %1 of %2.")
                            .arg(index)
                            .arg(count));
    if (!m_d->loaded)
        m_d->db->loadCollection(*m_d);
    if (index > int(m_d->items.size()))
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: the folder now holds %1 messages.")
                            .arg(m_d->items.size()));
    return Message(m_d->items[index - 1]);
}

void Messages::Filter(const QString &messageClass)
{
    if (!m_d)
        return;
    m_d->filter = messageClass;
    m_d->loaded = false;
    m_d->items.clear();
}

void Messages::Sort(PropTag tag, bool descending)
{
    if (!m_d)
        return;
    m_d->sortTag = tag;
    m_d->descending = descending;
    m_d->loaded = false;
    m_d->items.clear();
}

Message Messages::Add(const QString &subject, const QString &messageClass)
{
    if (!m_d)
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("This collection belongs to no folder."));
    auto d = std::make_shared<MessageData>();
    d->db = m_d->db;
    d->folderRowid = m_d->folderRowid;
    d->folderId = m_d->folderId;
    d->storeId = m_d->storeId;
    d->hidden = m_d->hidden;
    d->messageClass = messageClass.isEmpty() ? QStringLiteral("IPM.Note") : messageClass;
    d->subject = subject;
    d->rowLoaded = true;
    d->fieldsLoaded = true;
    m_d->loaded = false; // the next walk re-reads the folder
    m_d->items.clear();
    return Message(std::move(d));
}

Messages::const_iterator Messages::begin() const
{
    return const_iterator(this, 1);
}

Messages::const_iterator Messages::end() const
{
    return const_iterator(this, Count() + 1);
}

// --- the store's side ----------------------------------------------------------

Messages StoreDb::messages(const FolderData &folder, bool hidden)
{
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
    if (c.loaded)
        return int(c.items.size());
    // A folder walk counts hidden messages, and those of the binding class,
    // of every folder: the cache answers without a query.
    if (c.hidden && (c.filter.isEmpty() || c.filter == kBindingClass)) {
        if (FolderRec *rec = cachedByRowid(c.folderRowid)) {
            ensureSummary(*rec);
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
    return q.next() ? q.value(0).toInt() : 0;
}

std::shared_ptr<MessageData> StoreDb::readMessage(QSqlQuery &q)
{
    auto d = std::make_shared<MessageData>();
    d->db = shared_from_this();
    d->rowid = q.value(0).toLongLong();
    d->entryId = q.value(1).toString();
    d->folderRowid = q.value(2).toLongLong();
    d->hidden = q.value(3).toInt() != 0;
    d->messageClass = q.value(4).toString();
    d->subject = q.value(5).toString();
    d->createdStored = q.value(6);
    d->modifiedStored = q.value(7);
    d->timesStored = true;
    d->creator = q.value(8).toString();
    d->modifier = q.value(9).toString();
    d->version = q.value(10).toLongLong();
    d->rowLoaded = true;
    return d;
}

void StoreDb::loadCollection(MessagesData &c)
{
    c.items.clear();
    if (c.hidden && c.filter == kBindingClass && c.sortTag == 0) {
        if (FolderRec *rec = cachedByRowid(c.folderRowid)) {
            ensureSummary(*rec);
            c.items.reserve(rec->bindingMessages.size());
            for (const BindingMessageRec &b : rec->bindingMessages) {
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
        QString key;
        switch (c.sortTag) {
        case PR_SUBJECT: key = QStringLiteral("m.subject"); break;
        case PR_MESSAGE_CLASS: key = QStringLiteral("m.class"); break;
        case PR_CREATION_TIME: key = QStringLiteral("m.created"); break;
        case PR_LAST_MODIFICATION_TIME: key = QStringLiteral("m.modified"); break;
        case PR_CREATOR_NAME: key = QStringLiteral("m.creator"); break;
        case PR_LAST_MODIFIER_NAME: key = QStringLiteral("m.modifier"); break;
        default:
            key = QStringLiteral("(SELECT f.value FROM fields f WHERE f.message = m.id "
                                 "AND f.tag = ? AND f.name = '')");
            values << qint64(c.sortTag);
            break;
        }
        sql += QStringLiteral(" ORDER BY ") + key
            + (c.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
            + QStringLiteral(", m.id");
    }
    QSqlQuery &q = run(sql, values);
    FinishQuery done{q};
    while (next(q)) {
        auto d = readMessage(q);
        d->folderId = c.folderId;
        d->storeId = c.storeId;
        d->collection = c.weak_from_this();
        c.items.push_back(std::move(d));
    }
    c.loaded = true;
    c.prefetched.clear();
}

void StoreDb::prefetchField(MessagesData &c, const FieldKey &key)
{
    c.prefetched.insert(key);
    std::unordered_map<qint64, MessageData *> unread;
    for (const auto &item : c.items)
        if (!item->fieldsLoaded && item->rowid != 0 && !item->deleted)
            unread.emplace(item->rowid, item.get());
    if (unread.empty())
        return;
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
    while (q.next()) {
        const auto it = unread.find(q.value(0).toLongLong());
        if (it != unread.end() && !it->second->fields.contains(key))
            it->second->fields.insert(key, StoreDb::fromStoreValue(q.value(2), q.value(1).toInt()));
    }
}

Message StoreDb::messageById(const QString &entryId, const QString &storeId)
{
    if (!isEntryId(entryId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a message entry ID.").arg(entryId));
    if (!storeId.isEmpty() && !isEntryId(storeId))
        throw MapiError(err::InvalidEntryId, kStoreSource,
                        QStringLiteral("\"%1\" is not a store ID.").arg(storeId));
    QSqlQuery &q = run(
        QStringLiteral("SELECT m.id, m.entry_id, m.folder, m.hidden, m.class, m.subject, "
                       "m.created, m.modified, m.creator, m.modifier, m.version, f.entry_id, "
                       "s.entry_id FROM messages m JOIN folders f ON f.id = m.folder "
                       "JOIN stores s ON s.id = f.store WHERE m.entry_id = ?"),
        {entryId});
    FinishQuery done{q};
    if (!next(q))
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("No message has the entry ID %1; it may have been deleted. "
                                       "Refresh the folder list.")
                            .arg(entryId));
    auto d = readMessage(q);
    d->folderId = q.value(11).toString();
    d->storeId = q.value(12).toString();
    if (!storeId.isEmpty() && d->storeId != storeId)
        throw MapiError(err::NotFound, kStoreSource,
                        QStringLiteral("The message %1 is not in the store %2.").arg(entryId, storeId));
    return Message(std::move(d));
}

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
    m.fields.clear();
    while (next(q)) {
        const auto tag = quint32(q.value(0).toLongLong());
        const FieldKey key{tag, tag ? QString() : q.value(1).toString()};
        m.fields.insert(key, StoreDb::fromStoreValue(q.value(3), q.value(2).toInt()));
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
    out.append(m.pendingAttachments);
    return out;
}

qint64 StoreDb::writeMessage(MessageData &m, const QString &source, const QString &faultName)
{
    requireStored(m);
    const qint64 stamp = now();
    QString messageClass = m.messageClass;
    bool hidden = m.hidden;
    if (m.rowid == 0) {
        if (isProtectedClass(messageClass))
            requireRights(m.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                          QStringLiteral("Permission denied: you need all six access rights on "
                                         "the folder to write event-binding messages there."));
        else
            requireRights(m.folderRowid, hidden ? kRightCreateAssociated : kRightCreateContents,
                          err::NoAccess, source,
                          QStringLiteral("You may not create messages in this folder. Ask its "
                                         "owner for the right to create items."));
        if (m.entryId.isEmpty())
            m.entryId = newEntryId();
        QSqlQuery &insert = run(
            QStringLiteral("INSERT INTO messages (entry_id, folder, hidden, class, subject, "
                           "created, modified, creator, modifier, version) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            {m.entryId, m.folderRowid, hidden ? 1 : 0, messageClass, sqlText(m.subject), stamp,
             stamp, sqlText(m_user), sqlText(m_user)});
        m.rowid = insert.lastInsertId().toLongLong();
    } else {
        {
            QSqlQuery &q = run(QStringLiteral("SELECT version, class, hidden FROM messages "
                                              "WHERE id = ?"),
                               {m.rowid});
            FinishQuery done{q};
            if (!next(q))
                throw messageGone(m);
            if (q.value(0).toLongLong() != m.version)
                throw MapiError(err::ObjectChanged, source,
                                QStringLiteral("The message \"%1\" was changed by someone else "
                                               "since it was opened. Open it again and repeat "
                                               "the change.")
                                    .arg(m.subject));
            messageClass = q.value(1).toString();
            hidden = q.value(2).toInt() != 0;
        }
        if (isProtectedClass(messageClass))
            requireRights(m.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                          QStringLiteral("Permission denied: you need all six access rights on "
                                         "the folder to change its event agents."));
        else
            requireRights(m.folderRowid, kRightModify, err::NoAccess, source,
                          QStringLiteral("You may not change messages in this folder. Ask its "
                                         "owner for the right to edit items."));
        run(QStringLiteral("UPDATE messages SET subject = ?, modified = ?, modifier = ?, "
                           "version = version + 1 WHERE id = ?"),
            {sqlText(m.subject), stamp, sqlText(m_user), m.rowid});
    }
    // A test can make the write fail here, half done, to show that nothing
    // of it stays.
    if (!faultName.isEmpty())
        Faults::check(faultName);
    for (auto it = m.pending.constBegin(); it != m.pending.constEnd(); ++it) {
        const FieldKey &key = it.key();
        if (it->isNull()) {
            run(QStringLiteral("DELETE FROM fields WHERE message = ? AND tag = ? AND name = ?"),
                {m.rowid, qint64(key.first), sqlText(key.second)});
            continue;
        }
        const int type = key.first ? int(propType(key.first)) : StoreDb::valueType(*it);
        run(QStringLiteral("INSERT OR REPLACE INTO fields (message, tag, name, type, value) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {m.rowid, qint64(key.first), sqlText(key.second), type, StoreDb::toStoreValue(*it, type)});
    }
    for (const auto &a : std::as_const(m.pendingAttachments)) {
        run(QStringLiteral("INSERT INTO attachments (message, position, name, data) "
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
            if (isNew) {
                m.rowid = 0; // the insert was rolled back
                m.entryId = entryIdBefore;
            }
            throw;
        }
    }
    // Committed: the object now shows what the store holds.
    for (auto it = m.pending.constBegin(); it != m.pending.constEnd(); ++it) {
        if (it->isNull())
            m.fields.remove(it.key());
        else
            m.fields.insert(it.key(), *it);
    }
    m.pending.clear();
    m.pendingAttachments.clear();
    settleTimes(m);
    if (isNew) {
        m.version = 1;
        m.created = fromStoreTime(stamp);
        m.creator = m_user;
    } else {
        ++m.version;
    }
    if (m.rowLoaded) {
        m.modified = fromStoreTime(stamp);
        m.modifier = m_user;
    }
    if (m.hidden)
        folderChanged(m.folderRowid);
}

void StoreDb::deleteMessage(MessageData &m)
{
    if (m.deleted)
        throw messageGone(m);
    if (m.rowid == 0) {
        m.deleted = true; // never stored: nothing to remove
        return;
    }
    Faults::check(QStringLiteral("Message.Delete"));
    {
        Transaction t(*this);
        QString messageClass;
        {
            QSqlQuery &q = run(QStringLiteral("SELECT class FROM messages WHERE id = ?"), {m.rowid});
            FinishQuery done{q};
            if (!next(q))
                throw MapiError(err::NotFound, kStoreSource,
                                QStringLiteral("The message \"%1\" was already deleted, perhaps "
                                               "by someone else.")
                                    .arg(m.subject));
            messageClass = q.value(0).toString();
        }
        if (isProtectedClass(messageClass))
            requireRights(m.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                          QStringLiteral("Permission denied: you need all six access rights on "
                                         "the folder to delete its event agents."));
        else
            requireRights(m.folderRowid, kRightDelete, err::NoAccess, kStoreSource,
                          QStringLiteral("You may not delete messages in this folder. Ask its "
                                         "owner for the right to delete items."));
        // The store keeps its own rule that a binding has its binding
        // message and a companion ID names a message: deleting either kind
        // (also when RemoveBinding failed first) takes what refers to it along.
        if (messageClass == kBindingClass)
            run(QStringLiteral("DELETE FROM bindings WHERE entry_id = ? AND folder = ?"),
                {m.entryId, m.folderRowid});
        else if (messageClass == kCompanionClass)
            run(QStringLiteral("UPDATE bindings SET companion_id = '' WHERE companion_id = ? "
                               "AND folder = ?"),
                {m.entryId, m.folderRowid});
        run(QStringLiteral("DELETE FROM messages WHERE id = ?"), {m.rowid});
        t.commit();
    }
    m.deleted = true;
    if (m.hidden)
        folderChanged(m.folderRowid);
}

} // namespace quillon
