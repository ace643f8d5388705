// SPDX-License-Identifier: Apache-2.0
// The event-binding library stand-in (the program's gEvents): bound
// folders, bindings and their schedules, event hosts and handlers.
//
// A saved binding has a hidden binding message (class kBindingClass) in its
// folder whose entry ID is the binding's EntryID, whose PR_EVENT_HANDLER_CLASS
// holds the handler class in memory-order hex, and whose subject follows the
// binding's Name on every SaveChanges. Every write re-checks on the store
// side that the user holds all six rights on the folder.
#pragma once

#include "platform/store/folder.h"
#include "platform/store/session.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

namespace quillon {

class StoreDb;
struct BindingData;
struct BoundFolderData;

// The day schedule times are dates of: a time of day alone is that time on
// this date, as the event library counts dates.
inline const QDate kScheduleDayZero{1899, 12, 30};

class Schedule
{
public:
    void Clear();
    qint16 Type() const;      // 1 hourly, 2 daily, 3 weekly, 0 none
    void SetType(qint16 type);
    qint16 interval() const;  // minutes
    void Setinterval(qint16 minutes);
    QDateTime StartTime() const;
    void SetStartTime(const QDateTime &t);
    QDateTime EndTime() const;
    void SetEndTime(const QDateTime &t);
    QDateTime At() const;
    void SetAt(const QDateTime &t);
    qint16 Days() const;      // Mon 1 .. Sun 64
    void SetDays(qint16 days);

private:
    friend class Binding;
    explicit Schedule(std::shared_ptr<BindingData> d) : m_d(std::move(d)) {}
    std::shared_ptr<BindingData> m_d;
};

class Binding
{
public:
    Binding() = default;
    bool isNull() const { return !m_d; }

    QString Name() const;
    void SetName(const QString &name);
    bool Active() const;
    void SetActive(bool active);
    qint16 EventMask() const;
    void SetEventMask(qint16 mask);
    QString HandlerClassID() const;
    void SetHandlerClassID(const QString &classId);
    Schedule schedule() const;
    QString EntryID() const;            // empty until first saved
    QString CompanionMessageID() const; // empty when it has none

    // Stores the binding and its binding message. Throws PermissionDenied
    // without full rights, ObjectChanged when the binding was removed
    // elsewhere. Fault switch: "Binding.SaveChanges".
    void SaveChanges();
    // Takes the caller's binding message (this binding's, else
    // InvalidParameter) and commits its pending changes, with the binding's
    // own when it has any, in one transaction; the message is handed back
    // fresh. Fault switch: "Binding.SaveCustomChanges".
    void SaveCustomChanges(Message &message);
    // Re-reads an unchanged binding and re-checks the rights before a save;
    // ObjectChanged when the binding was removed elsewhere.
    void PrepareSave();

private:
    friend class StoreDb;
    friend class Bindings;
    explicit Binding(std::shared_ptr<BindingData> d) : m_d(std::move(d)) {}
    std::shared_ptr<BindingData> m_d;
};

class Bindings
{
public:
    // Re-read from the store at every call, so a binding removed by someone
    // else is no longer counted; bindings added and not saved count too.
    int Count() const;
    Binding Item(qint16 index) const; // 1-based
    // The saved binding whose EntryID is `entryId`, if it is among the
    // first `limit` of the collection; null otherwise. Read from the store
    // at every call like Count, but by its key: the cost does not grow with
    // the bindings of the folder.
    Binding Find(const QString &entryId, int limit) const;
    Binding Add();
    // Removes the binding only; the caller deletes its messages. NotFound
    // when someone else removed it first. Fault switch:
    // "Bindings.RemoveBinding".
    void RemoveBinding(const Binding &binding);

private:
    friend class BoundFolder;
    explicit Bindings(std::shared_ptr<BoundFolderData> d) : m_d(std::move(d)) {}
    std::shared_ptr<BoundFolderData> m_d;
};

class BoundFolder
{
public:
    BoundFolder() = default;
    Bindings bindings() const;
    QString HostName() const;
    void SaveChanges(); // fault switch: "BoundFolder.SaveChanges"

private:
    friend class EventsConfig;
    friend class StoreDb;
    explicit BoundFolder(std::shared_ptr<BoundFolderData> d) : m_d(std::move(d)) {}
    std::shared_ptr<BoundFolderData> m_d;
};

struct EventHandler
{
    QString Name;
    QString ClassID;
};

struct EventHost
{
    QString HostName;
    QList<EventHandler> Handlers; // Item(i) from 1 is Handlers[i - 1]
};

class EventsConfig
{
public:
    // Fault switch "EventsConfig.Create": the object cannot be created.
    static std::unique_ptr<EventsConfig> create();

    void AttachSession(const Session &session);
    // Throws PermissionDenied (70) unless the user holds all six rights.
    // Every folder can hold bindings, so `create` changes nothing. Fault
    // switch: "EventsConfig.OpenBoundFolder".
    BoundFolder OpenBoundFolder(const Folder &folder, bool create);
    QList<EventHost> EventHosts() const;

private:
    EventsConfig() = default;
    std::shared_ptr<StoreDb> m_db;
};

} // namespace quillon
