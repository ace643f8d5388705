// The event-binding library stand-in: bound folders, bindings, schedules and
// event hosts, kept in the store file next to the binding messages.
//
// A bound folder's bindings are read from the file whenever they are
// counted, so a binding removed by someone else is not found; every write
// re-checks the user's rights on the folder inside its own transaction.
#include "platform/store/events.h"

#include "platform/faults.h"
#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

BindingData &require(const std::shared_ptr<BindingData> &d)
{
    if (!d)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The binding object is empty."));
    return *d;
}

BoundFolderData &require(const std::shared_ptr<BoundFolderData> &d)
{
    if (!d)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The bound folder object is empty; open it with "
                                       "OpenBoundFolder first."));
    return *d;
}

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

// --- Schedule --------------------------------------------------------------

void Schedule::Clear()
{
    m_d->scheduleType = 0;
    m_d->interval = 0;
    m_d->days = 0;
    m_d->at = QDateTime();
    m_d->startTime = QDateTime();
    m_d->endTime = QDateTime();
    m_d->dirty = true;
}

qint16 Schedule::Type() const { return m_d->scheduleType; }
void Schedule::SetType(qint16 type) { m_d->scheduleType = type; m_d->dirty = true; }
qint16 Schedule::interval() const { return m_d->interval; }
void Schedule::Setinterval(qint16 minutes) { m_d->interval = minutes; m_d->dirty = true; }
QDateTime Schedule::StartTime() const { return m_d->startTime; }
void Schedule::SetStartTime(const QDateTime &t) { m_d->startTime = t; m_d->dirty = true; }
QDateTime Schedule::EndTime() const { return m_d->endTime; }
void Schedule::SetEndTime(const QDateTime &t) { m_d->endTime = t; m_d->dirty = true; }
QDateTime Schedule::At() const { return m_d->at; }
void Schedule::SetAt(const QDateTime &t) { m_d->at = t; m_d->dirty = true; }
qint16 Schedule::Days() const { return m_d->days; }
void Schedule::SetDays(qint16 days) { m_d->days = days; m_d->dirty = true; }

// --- Binding -----------------------------------------------------------------

QString Binding::Name() const { return require(m_d).name; }
void Binding::SetName(const QString &name) { require(m_d).name = name; m_d->dirty = true; }
bool Binding::Active() const { return require(m_d).active; }
void Binding::SetActive(bool active) { require(m_d).active = active; m_d->dirty = true; }
qint16 Binding::EventMask() const { return require(m_d).eventMask; }
void Binding::SetEventMask(qint16 mask) { require(m_d).eventMask = mask; m_d->dirty = true; }
QString Binding::HandlerClassID() const { return require(m_d).handlerClassId; }

void Binding::SetHandlerClassID(const QString &classId)
{
    require(m_d).handlerClassId = classId;
    m_d->dirty = true;
}

Schedule Binding::schedule() const
{
    require(m_d);
    return Schedule(m_d);
}

QString Binding::EntryID() const { return require(m_d).entryId; }
QString Binding::CompanionMessageID() const { return require(m_d).companionId; }

void Binding::SaveChanges()
{
    BindingData &b = require(m_d);
    Faults::check(QStringLiteral("Binding.SaveChanges"));
    b.db->saveBinding(b, nullptr);
}

void Binding::SaveCustomChanges(Message &message)
{
    BindingData &b = require(m_d);
    Faults::check(QStringLiteral("Binding.SaveCustomChanges"));
    b.db->saveCustomChanges(b, message);
}

void Binding::PrepareSave()
{
    BindingData &b = require(m_d);
    b.db->refreshBinding(b);
}

// --- Bindings and BoundFolder ----------------------------------------------------

int Bindings::Count() const
{
    BoundFolderData &f = require(m_d);
    f.db->loadBindings(f);
    return int(f.items.size());
}

Binding Bindings::Item(qint16 index) const
{
    BoundFolderData &f = require(m_d);
    if (!f.loaded)
        f.db->loadBindings(f);
    if (index < 1 || index > qsizetype(f.items.size()))
        throw MapiError(err::SubscriptOutOfRange, kEventsSource,
                        QStringLiteral("Subscript out of range: there is no binding %1 of %2.")
                            .arg(index)
                            .arg(f.items.size()));
    return Binding(f.items[index - 1]);
}

Binding Bindings::Add()
{
    BoundFolderData &f = require(m_d);
    auto b = std::make_shared<BindingData>();
    b->db = f.db;
    b->folderRowid = f.folderRowid;
    b->folderName = f.folderName;
    b->dirty = true;
    f.added.push_back(b);
    if (f.loaded)
        f.items.push_back(b);
    return Binding(std::move(b));
}

void Bindings::RemoveBinding(const Binding &binding)
{
    BoundFolderData &f = require(m_d);
    BindingData &b = require(binding.m_d);
    if (b.folderRowid != f.folderRowid)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The agent \"%1\" is not bound to the folder \"%2\".")
                            .arg(b.name, f.folderName));
    Faults::check(QStringLiteral("Bindings.RemoveBinding"));
    if (b.rowid != 0)
        f.db->removeBinding(b);
    else
        b.removed = true;
    const auto gone = [&b](const std::shared_ptr<BindingData> &item) {
        return item.get() == &b || (!b.entryId.isEmpty() && item->entryId == b.entryId);
    };
    std::erase_if(f.items, gone);
    std::erase_if(f.added, gone);
}

Bindings BoundFolder::bindings() const
{
    require(m_d);
    return Bindings(m_d);
}

QString BoundFolder::HostName() const
{
    return require(m_d).db->hostName();
}

void BoundFolder::SaveChanges()
{
    BoundFolderData &f = require(m_d);
    Faults::check(QStringLiteral("BoundFolder.SaveChanges"));
    // The bindings save themselves; what is left is any that was changed
    // and not saved yet.
    for (const auto &b : f.items) {
        if (b->dirty && !b->removed)
            f.db->saveBinding(*b, nullptr);
    }
    for (const auto &b : f.added) {
        if (b->dirty && !b->removed && b->rowid == 0)
            f.db->saveBinding(*b, nullptr);
    }
}

// --- EventsConfig ----------------------------------------------------------------

std::unique_ptr<EventsConfig> EventsConfig::create()
{
    Faults::check(QStringLiteral("EventsConfig.Create"));
    return std::unique_ptr<EventsConfig>(new EventsConfig);
}

void EventsConfig::AttachSession(const Session &session)
{
    if (!session.loggedOn())
        throw MapiError(err::NotLoggedOn, kEventsSource,
                        QStringLiteral("The messaging session is not logged on; log on before "
                                       "attaching it."));
    m_db = session.handle();
}

BoundFolder EventsConfig::OpenBoundFolder(const Folder &folder, bool create)
{
    // Every folder can carry bindings, so there is never a bound folder to
    // create: `create` changes nothing.
    (void)create;
    if (!m_db)
        throw MapiError(err::NotLoggedOn, kEventsSource,
                        QStringLiteral("The events object has no session; call AttachSession "
                                       "after logging on."));
    if (folder.isNull())
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("No folder was given to open as a bound folder."));
    Faults::check(QStringLiteral("EventsConfig.OpenBoundFolder"));
    return m_db->openBoundFolder(folder);
}

QList<EventHost> EventsConfig::EventHosts() const
{
    if (!m_db)
        throw MapiError(err::NotLoggedOn, kEventsSource,
                        QStringLiteral("The events object has no session; call AttachSession "
                                       "after logging on."));
    return m_db->eventHosts();
}

// --- the store's side ----------------------------------------------------------

BoundFolder StoreDb::openBoundFolder(const Folder &folder)
{
    // A folder of another session's store is looked up here, so that the
    // rights are those of this session's user.
    const Folder own = folder.m_d->db.get() == this ? folder : folderById(folder.ID(), QString());
    const FolderData &d = *own.m_d;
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
    b.at = StoreDb::fromStoreTime(q.value(first + 10));
    b.startTime = StoreDb::fromStoreTime(q.value(first + 11));
    b.endTime = StoreDb::fromStoreTime(q.value(first + 12));
    b.version = q.value(first + 13).toLongLong();
    b.dirty = false;
    b.removed = false;
}

const QString kBindingColumns = QStringLiteral(
    "id, entry_id, companion_id, name, active, event_mask, handler_class, schedule_type, "
    "schedule_interval, schedule_days, schedule_at, schedule_start, schedule_end, version");

} // namespace

void StoreDb::loadBindings(BoundFolderData &f)
{
    f.items.clear();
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
        return b->rowid != 0 || b->removed;
    });
    f.items.insert(f.items.end(), f.added.begin(), f.added.end());
    f.loaded = true;
}

void StoreDb::refreshBinding(BindingData &b)
{
    if (b.removed)
        throw bindingGone(b);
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
    if (!b.dirty)
        readBinding(b, q, 0);
}

void StoreDb::saveBinding(BindingData &b, MessageData *custom)
{
    if (b.removed)
        throw bindingGone(b);
    const QString handlerHex = classIdToMemoryHex(b.handlerClassId);
    const bool writeBinding = custom == nullptr || b.dirty;
    if (writeBinding && handlerHex.isEmpty())
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The handler class ID \"%1\" of the agent \"%2\" is not a "
                                       "class ID such as %3.")
                            .arg(b.handlerClassId, b.name, kScriptHandlerClassId));
    const qint64 stamp = now();
    const QVariantList bindingValues{sqlText(b.name),          b.active ? 1 : 0,
                                     int(b.eventMask),         sqlText(b.handlerClassId),
                                     int(b.scheduleType),      int(b.interval),
                                     int(b.days),              StoreDb::toStoreTimeOrNull(b.at),
                                     StoreDb::toStoreTimeOrNull(b.startTime),   StoreDb::toStoreTimeOrNull(b.endTime)};
    QString newEntryIdText;
    qint64 newRowid = 0;
    {
        Transaction t(*this);
        requireRights(b.folderRowid, kAllRights, err::PermissionDenied, kEventsSource,
                      permissionDenied(b.folderName).description());
        if (b.rowid != 0) {
            QSqlQuery &q = run(QStringLiteral("SELECT version FROM bindings WHERE id = ?"), {b.rowid});
            FinishQuery done{q};
            if (!next(q))
                throw bindingGone(b);
            if (writeBinding && q.value(0).toLongLong() != b.version)
                throw MapiError(err::ObjectChanged, kEventsSource,
                                QStringLiteral("The agent \"%1\" was changed by someone else "
                                               "since it was opened. Refresh the folder list and "
                                               "repeat the change.")
                                    .arg(b.name));
        }
        // The caller's message first: its version is the one it read.
        if (custom)
            writeMessage(*custom, kEventsSource);
        if (writeBinding) {
            const QString entryId = b.rowid == 0 ? newEntryId() : b.entryId;
            qint64 messageRow = messageRowid(entryId);
            if (messageRow == 0) {
                // A new binding, or one whose message was deleted: the binding
                // message is (re)made with an empty script.
                QSqlQuery &ins = run(
                    QStringLiteral("INSERT INTO messages (entry_id, folder, hidden, class, subject, "
                                   "created, modified, creator, modifier, version) "
                                   "VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 1)"),
                    {entryId, b.folderRowid, kBindingClass, sqlText(b.name), stamp, stamp,
                     sqlText(m_user), sqlText(m_user)});
                messageRow = ins.lastInsertId().toLongLong();
                run(QStringLiteral("INSERT INTO fields (message, tag, name, type, value) "
                                   "VALUES (?, ?, '', ?, '')"),
                    {messageRow, qint64(PR_EVENT_SCRIPT), int(PT_STRING8)});
            } else {
                run(QStringLiteral("UPDATE messages SET subject = ?, modified = ?, modifier = ?, "
                                   "version = version + 1 WHERE id = ?"),
                    {sqlText(b.name), stamp, sqlText(m_user), messageRow});
            }
            run(QStringLiteral("INSERT OR REPLACE INTO fields (message, tag, name, type, value) "
                               "VALUES (?, ?, '', ?, ?)"),
                {messageRow, qint64(PR_EVENT_HANDLER_CLASS), int(PT_STRING8), handlerHex});
            if (b.rowid == 0) {
                QSqlQuery &ins = run(
                    QStringLiteral("INSERT INTO bindings (folder, entry_id, name, active, "
                                   "event_mask, handler_class, schedule_type, schedule_interval, "
                                   "schedule_days, schedule_at, schedule_start, schedule_end, "
                                   "version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                    QVariantList{b.folderRowid, entryId} + bindingValues);
                newRowid = ins.lastInsertId().toLongLong();
                newEntryIdText = entryId;
            } else {
                run(QStringLiteral("UPDATE bindings SET name = ?, active = ?, event_mask = ?, "
                                   "handler_class = ?, schedule_type = ?, schedule_interval = ?, "
                                   "schedule_days = ?, schedule_at = ?, schedule_start = ?, "
                                   "schedule_end = ?, version = version + 1 WHERE id = ?"),
                    bindingValues + QVariantList{b.rowid});
            }
        }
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
        custom->pending.clear();
        custom->pendingAttachments.clear();
        custom->fieldsLoaded = false;
        custom->fields.clear();
    }
    folderChanged(b.folderRowid);
}

void StoreDb::saveCustomChanges(BindingData &b, Message &message)
{
    if (b.rowid == 0)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("Save the agent \"%1\" with SaveChanges before saving its "
                                       "script.")
                            .arg(b.name));
    if (message.isNull() || message.m_d->entryId != b.entryId)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The message handed over is not the binding message of the "
                                       "agent \"%1\".")
                            .arg(b.name));
    saveBinding(b, message.m_d.get());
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
        QSqlQuery &q = run(QStringLiteral("DELETE FROM bindings WHERE id = ?"), {b.rowid});
        if (q.numRowsAffected() < 1)
            throw MapiError(err::NotFound, kEventsSource,
                            QStringLiteral("The agent \"%1\" was already removed, perhaps by "
                                           "someone else. Refresh the folder list.")
                                .arg(b.name));
        t.commit();
    }
    b.removed = true;
}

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
