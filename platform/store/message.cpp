// SPDX-License-Identifier: Apache-2.0
// Messages, fields and message collections, and the store's side of
// reading and writing them.
#include "platform/store/message.h"

#include "platform/faults.h"
#include "platform/store/db/messagerows.h"
#include "platform/store/db/storedb.h"

#include <limits>
#include <optional>

namespace quillon {

namespace {

// Tags the store keeps itself: readable through Fields, never written.
bool isComputed(PropTag tag)
{
    // SetValue refuses these tags. The subject is left out because it can be written, although it
    // too is kept as a column and not as a field.
    return tag == PR_CREATOR_NAME || tag == PR_LAST_MODIFIER_NAME || tag == PR_CREATION_TIME
        || tag == PR_LAST_MODIFICATION_TIME || tag == PR_MESSAGE_CLASS;
}

QString fieldLabel(const FieldKey &key)
{
    // A key is either a tag or a name: a non-zero tag decides, and the name is used only when the
    // tag is 0.
    return key.first ? QStringLiteral("property %1").arg(tagText(key.first))
                     : QStringLiteral("field \"%1\"").arg(key.second);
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

// The column-kept value of a tag, or nullopt when the tag is no column.
std::optional<QVariant> columnValue(MessageData &m, PropTag tag)
{
    // Subject and class are held in the message object from the start, so they are answered before
    // any check for a stored row. A message just made by Messages::Add can therefore already
    // report both.
    switch (tag) {
    case PR_SUBJECT:
        return QVariant(m.subject);
    case PR_MESSAGE_CLASS:
        return QVariant(m.messageClass);
    default:
        break;
    }
    // nullopt tells lookup to go on to the pending and stored fields. It differs from the null
    // QVariant below, which means that the tag is a column but has no value yet.
    if (!isComputed(tag))
        return std::nullopt;
    if (m.rowid == 0)
        return QVariant(); // not stored yet: the store has not stamped it
    // The row is read only when a creator, modifier or time is first asked for, so listing
    // messages by subject or class does not trigger this read.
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
    // Columns are tried first, and their answer is final: a null one ends the lookup as absent and
    // does not fall through to the fields.
    if (key.first) {
        if (auto v = columnValue(m, key.first)) {
            if (v->isNull())
                return std::nullopt;
            return v;
        }
    }
    // Unsaved changes win over stored values, so a caller reads back what it has just set. A null
    // entry marks a removal and must hide the stored value, which is still in m.fields at this
    // point.
    const auto p = m.pending.constFind(key);
    if (p != m.pending.constEnd()) {
        if (p->isNull())
            return std::nullopt;
        return *p;
    }
    auto f = m.fields.constFind(key);
    if (f == m.fields.constEnd() && !m.fieldsLoaded && m.rowid != 0) {
        // The message does not own its collection, so the link may be dead by now; lock() then
        // gives null and the message loads its own fields. The same happens for a collection of
        // one item, where reading ahead gains nothing. For 500 messages walked for one field, the
        // first lookup fetches that field for all and the other 499 need no read of their own.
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
    // The name is dropped when a tag is set, so that a field is stored, found and removed under
    // one and the same key.
    const FieldKey key{m_tag, m_tag ? QString() : m_name};
    if (auto v = lookup(m, key))
        return *v;
    throw MapiError(err::NotFound, kStoreSource,
                    QStringLiteral("The message \"%1\" has no %2.").arg(m.subject, fieldLabel(key)));
}

bool Field::exists() const
{
    MessageData &m = *m_message;
    // A deleted message answers false here, where Value and SetValue go through requireStored
    // first.
    if (m.deleted)
        return false;
    return lookup(m, FieldKey{m_tag, m_tag ? QString() : m_name}).has_value();
}

void Field::SetValue(const QVariant &value)
{
    MessageData &m = *m_message;
    requireStored(m);
    const FieldKey key{m_tag, m_tag ? QString() : m_name};
    // Tag 0 with an empty name would give a key that names nothing. Fields::Item(name) lets an
    // empty name through, so the check has to be made here.
    if (m_tag == 0 && m_name.isEmpty())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("A named field needs a name."));
    if (isComputed(m_tag))
        throw MapiError(err::Computed, kStoreSource,
                        QStringLiteral("The %1 is kept by the store itself and cannot be written.")
                            .arg(fieldLabel(key)));
    // The subject goes straight into the message's column value and never into the pending fields,
    // as lookup would not look for it there. An invalid QVariant cannot be converted to a text, so
    // the subject cannot be removed the way other fields can.
    if (m_tag == PR_SUBJECT) {
        if (!value.canConvert<QString>())
            throw MapiError(err::InvalidParameter, kStoreSource,
                            QStringLiteral("The subject must be a text."));
        m.subject = value.toString();
        return;
    }
    if (!value.isValid() || value.isNull()) {
        // The null entry has to be kept, not just erased from pending: it is what tells lookup and
        // Fields::Count that a stored value is to go.
        m.pending.insert(key, QVariant()); // removed at Update
        return;
    }
    // A tag carries its own type, and the value has to suit it. A named field has no declared
    // type, so it takes the type of the value given.
    const int type = m_tag ? int(propType(m_tag)) : valueType(value);
    const QVariant v = coerceValue(value, type);
    if (!v.isValid())
        throw MapiError(err::InvalidParameter, kStoreSource,
                        QStringLiteral("The value \"%1\" does not suit the %2, which holds %3.")
                            .arg(value.toString(), fieldLabel(key),
                                 type == int(PT_LONG)      ? QStringLiteral("a 32-bit integer")
                                 : type == int(PT_SYSTIME) ? QStringLiteral("a time")
                                 : type == int(PT_STRING8) ? QStringLiteral("a text")
                                                           : QStringLiteral("a type the store does "
                                                                            "not support")));
    // Only the coerced value is kept, so reading the field before Update gives the converted form
    // and not the one passed in.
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
    // The count is worked out on a copy, so the loaded fields stay as the store gave them. With
    // three stored fields and pending entries that remove one, replace one and add one, the result
    // is 3 - 1 + 0 + 1 = 3.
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
    // Goes through lookup, so a delivery time set but not yet saved is returned. Without one the
    // result is an invalid QDateTime, not an exception.
    const auto v = lookup(*m_d, FieldKey{PR_MESSAGE_DELIVERY_TIME, QString()});
    return v ? v->toDateTime() : QDateTime();
}

QDateTime Message::TimeCreated() const
{
    // Read as a column, since the store sets this time itself and it can never be pending. A
    // message not yet stored gives a null value, which turns into an invalid QDateTime.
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
    // The attachment is only queued on the message object here; nothing is passed to the store by
    // this call.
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
    // A collection without data counts 0, so every index is refused below and m_d is not used
    // while null.
    const int count = Count();
    if (index < 1 || index > count)
        throw MapiError(err::SubscriptOutOfRange, kStoreSource,
                        QStringLiteral("Subscript out of range: there is no message %1 of %2.")
                            .arg(index)
                            .arg(count));
    if (!m_d->loaded)
        m_d->db->loadCollection(*m_d);
    // The count and the list may come from separate reads, and the folder can shrink between them.
    // If Count gave 5 and the load then finds 4, Item(5) passes the first check and is caught
    // here.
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
    // The loaded items were chosen with the old filter, so they are dropped and the next Item call
    // reads the list again. Message handles already given out share ownership of their data and
    // stay valid.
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
    // The new message takes its place from the collection, including whether it is hidden: Add on
    // a folder's HiddenMessages makes a hidden message.
    d->db = m_d->db;
    d->folderRowid = m_d->folderRowid;
    d->folderId = m_d->folderId;
    d->storeId = m_d->storeId;
    d->hidden = m_d->hidden;
    d->messageClass = messageClass.isEmpty() ? QStringLiteral("IPM.Note") : messageClass;
    d->subject = subject;
    // There is no row to read yet, so both parts are marked as loaded. Fields that were not set
    // are then simply absent, with no attempt to fetch them.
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
    // A range-for takes the end once, so messages that arrive during the walk are not visited.
    // Item checks the count again at every step, so a folder that shrinks meanwhile makes the walk
    // throw.
    return const_iterator(this, Count() + 1);
}

} // namespace quillon
