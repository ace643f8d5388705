// SPDX-License-Identifier: Apache-2.0
// The event-binding library stand-in: bound folders, bindings, schedules and
// event hosts, kept in the store file next to the binding messages.
//
// A bound folder's bindings are read from the file whenever they are
// counted or looked up, so a binding removed by someone else is not found; every write
// re-checks the user's rights on the folder inside its own transaction.
#include "platform/store/events.h"

#include "platform/faults.h"
#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

// The accessors and actions of Binding go through this check before they touch the shared data, so
// a default-constructed Binding gives a MapiError instead of a null dereference. The reference
// returned lives only as long as some handle or list still owns the data.
BindingData &require(const std::shared_ptr<BindingData> &d)
{
    if (!d)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The binding object is empty."));
    return *d;
}

// Same check for the folder data that Bindings and BoundFolder share. A default-constructed
// BoundFolder holds no data and throws here on first use.
BoundFolderData &require(const std::shared_ptr<BoundFolderData> &d)
{
    if (!d)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The bound folder object is empty; open it with "
                                       "OpenBoundFolder first."));
    return *d;
}

} // namespace

// --- Schedule --------------------------------------------------------------

void Schedule::Clear()
{
    // The schedule has no storage of its own: these fields sit in the binding's data, so clearing
    // them changes the binding at once in memory. The store sees it only when the binding is
    // saved.
    m_d->scheduleType = 0;
    m_d->interval = 0;
    m_d->days = 0;
    m_d->at = QDateTime();
    m_d->startTime = QDateTime();
    m_d->endTime = QDateTime();
    // BoundFolder::SaveChanges picks the bindings to write by this flag, so a setter that left it
    // out would have its change skipped there. The flag covers the whole binding, schedule
    // included.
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
// require() has to run first: it throws on an empty handle, which is what makes the plain m_d->
// access after it valid. The other setters of this class rely on the same order.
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
    // Schedule's own methods use the data without a null check, so an empty binding must be
    // refused here. The Schedule returned shares ownership of the data and stays usable after this
    // Binding handle is gone.
    require(m_d);
    return Schedule(m_d);
}

QString Binding::EntryID() const { return require(m_d).entryId; }
QString Binding::CompanionMessageID() const { return require(m_d).companionId; }

void Binding::SaveChanges()
{
    BindingData &b = require(m_d);
    // The fault switch is checked before the store is called, so a simulated failure leaves the
    // binding with its unsaved changes.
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
    // Count reloads the list even when it is already loaded, while Item reads only when nothing is
    // loaded. A loop that takes Count first and then calls Item walks the list that this call left
    // behind.
    BoundFolderData &f = require(m_d);
    f.db->loadBindings(f);
    return int(f.items.size());
}

Binding Bindings::Item(qint16 index) const
{
    BoundFolderData &f = require(m_d);
    if (!f.loaded)
        f.db->loadBindings(f);
    // Positions start at 1: with three bindings, Item(3) returns items[2], while Item(0) and
    // Item(4) throw. The lower bound also keeps a negative index from reaching the list.
    if (index < 1 || index > qsizetype(f.items.size()))
        throw MapiError(err::SubscriptOutOfRange, kEventsSource,
                        QStringLiteral("Subscript out of range: there is no binding %1 of %2.")
                            .arg(index)
                            .arg(f.items.size()));
    return Binding(f.items[index - 1]);
}

Binding Bindings::Find(const QString &entryId, int limit) const
{
    BoundFolderData &f = require(m_d);
    return Binding(f.db->findBinding(f, entryId, limit));
}

Binding Bindings::Add()
{
    BoundFolderData &f = require(m_d);
    // The new binding exists only in memory, with the folder's row and name copied in so that it
    // can be saved later and checked by RemoveBinding. It starts dirty so that
    // BoundFolder::SaveChanges stores it even if no setter is called.
    auto b = std::make_shared<BindingData>();
    b->db = f.db;
    b->folderRowid = f.folderRowid;
    b->folderName = f.folderName;
    b->dirty = true;
    f.added.push_back(b);
    // An unloaded list must stay untouched, since Item would otherwise have a partial one. The
    // binding is then reachable through the added list alone until the folder is read.
    if (f.loaded)
        f.items.push_back(b);
    return Binding(std::move(b));
}

void Bindings::RemoveBinding(const Binding &binding)
{
    BoundFolderData &f = require(m_d);
    BindingData &b = require(binding.m_d);
    // The folder is compared by its row, not by object, so a binding obtained through another
    // handle on the same folder is accepted.
    if (b.folderRowid != f.folderRowid)
        throw MapiError(err::InvalidParameter, kEventsSource,
                        QStringLiteral("The agent \"%1\" is not bound to the folder \"%2\".")
                            .arg(b.name, f.folderName));
    Faults::check(QStringLiteral("Bindings.RemoveBinding"));
    // Row 0 means the binding was never stored, so there is nothing to delete in the file. Marking
    // it removed is enough to make BoundFolder::SaveChanges pass over it.
    if (b.rowid != 0)
        f.db->removeBinding(b);
    else
        b.removed = true;
    // The same stored binding can be held as separate objects in these lists, so a match on the
    // entry ID counts as well as a match on the object. The empty check matters for unsaved
    // bindings: with two of them, both IDs are empty, and removing one would otherwise drop the
    // other too.
    const auto gone = [&b](const std::shared_ptr<BindingData> &item) {
        return item.get() == &b || (!b.entryId.isEmpty() && item->entryId == b.entryId);
    };
    // All three lists are purged, because BoundFolder::SaveChanges walks each of them. The
    // caller's handle still owns the data, so the reference b stays valid while the entries go.
    std::erase_if(f.items, gone);
    std::erase_if(f.added, gone);
    std::erase_if(f.found, gone);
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
    // Add puts a binding in items only when the list was loaded, so one added before that is found
    // here alone. The row test limits this pass to bindings that were never stored. An exception
    // from any save ends the whole call, and the bindings after it are not tried.
    for (const auto &b : f.added) {
        if (b->dirty && !b->removed && b->rowid == 0)
            f.db->saveBinding(*b, nullptr);
    }
    for (const auto &b : f.found) {
        if (b->dirty && !b->removed)
            f.db->saveBinding(*b, nullptr);
    }
}

// --- EventsConfig ----------------------------------------------------------------

std::unique_ptr<EventsConfig> EventsConfig::create()
{
    Faults::check(QStringLiteral("EventsConfig.Create"));
    // The constructor is private, which std::make_unique cannot reach, hence the plain new. The
    // object has no store yet: AttachSession must come before OpenBoundFolder or EventHosts.
    return std::unique_ptr<EventsConfig>(new EventsConfig);
}

void EventsConfig::AttachSession(const Session &session)
{
    if (!session.loggedOn())
        throw MapiError(err::NotLoggedOn, kEventsSource,
                        QStringLiteral("The messaging session is not logged on; log on before "
                                       "attaching it."));
    // The shared pointer keeps the store open for this object even if the session goes first. A
    // refused session throws above and leaves an earlier attachment in place.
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

} // namespace quillon
