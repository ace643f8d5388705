// SPDX-License-Identifier: Apache-2.0
// Messages, their fields and message collections of the store stand-in.
// Handles are cheap to copy; a message collects its changes until Update,
// which commits them in one transaction.
#pragma once

#include "platform/store/proptags.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

namespace quillon {

class StoreDb;
struct MessageData;
struct MessagesData;

class Field
{
public:
    // Throws MapiError NotFound when the message has no such field.
    QVariant Value() const;
    // Takes effect at the message's Update (Value() shows it at once). Text
    // fields take QString, integer fields qint32, time fields QDateTime; a
    // named field takes its type from the value. A null QVariant removes the
    // field. InvalidParameter for a value that does not suit the type,
    // Computed for PR_CREATOR_NAME and the other fields the store keeps.
    void SetValue(const QVariant &value);
    bool exists() const;

private:
    friend class Fields;
    Field(std::shared_ptr<MessageData> message, PropTag tag, QString name);
    std::shared_ptr<MessageData> m_message;
    PropTag m_tag = 0; // 0 for a named field
    QString m_name;
};

class Fields
{
public:
    Field Item(PropTag tag) const;
    Field Item(const QString &name) const;
    int Count() const;

private:
    friend class Message;
    explicit Fields(std::shared_ptr<MessageData> message);
    std::shared_ptr<MessageData> m_message;
};

class Message
{
public:
    Message() = default;
    bool isNull() const { return !m_d; }

    QString ID() const;
    QString FolderID() const;
    QString StoreID() const;
    QString Type() const; // message class
    QString Subject() const;
    void SetSubject(const QString &subject);
    QDateTime TimeReceived() const;
    QDateTime TimeCreated() const;
    QDateTime TimeLastModified() const;
    Fields fields() const;
    // Attachments by value: a display name and the bytes.
    void addAttachment(const QString &displayName, const QByteArray &bytes);
    QList<QPair<QString, QByteArray>> attachments() const;

    // Commits every change since the message was opened or last updated, in
    // one transaction. The store stamps the last-modified time and modifier
    // (and, for a new message, its entry ID, creator and creation time).
    // Throws ObjectChanged when someone else deleted or changed the message
    // since it was read, PermissionDenied (70) for a binding or companion
    // message in a folder without all six rights, NoAccess when the folder's
    // rights do not allow the change. Fault switch "Message.Update" fails it
    // half-way, after the message row was written.
    void Update();
    // Throws NotFound when it is already gone; rights as for Update.
    // Deleting a binding message removes a binding still bound to it, and
    // deleting a companion message empties the CompanionMessageID naming
    // it. Fault switch: "Message.Delete".
    void Delete();

private:
    friend class StoreDb;
    friend class Messages;
    explicit Message(std::shared_ptr<MessageData> d);
    std::shared_ptr<MessageData> m_d;
};

class Messages
{
public:
    Messages() = default;
    int Count() const;
    // 1-based; throws SubscriptOutOfRange outside 1..Count.
    Message Item(int index) const;
    // Restricts the collection to one message class; empty removes the filter.
    void Filter(const QString &messageClass);
    // Orders by a property, descending when `descending`.
    void Sort(PropTag tag, bool descending);
    // A new message in the collection's folder, stored at its first Update.
    Message Add(const QString &subject, const QString &messageClass = QStringLiteral("IPM.Note"));

    class const_iterator;
    const_iterator begin() const;
    const_iterator end() const;

private:
    friend class StoreDb;
    friend class Folder;
    explicit Messages(std::shared_ptr<MessagesData> d);
    std::shared_ptr<MessagesData> m_d;
};

class Messages::const_iterator
{
public:
    const_iterator(const Messages *owner, int index) : m_owner(owner), m_index(index) {}
    Message operator*() const { return m_owner->Item(m_index); }
    const_iterator &operator++() { ++m_index; return *this; }
    bool operator!=(const const_iterator &other) const { return m_index != other.m_index; }

private:
    const Messages *m_owner;
    int m_index;
};

} // namespace quillon
