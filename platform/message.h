// Messages, their fields and message collections of the store stand-in.
// Handles are cheap to copy; a message collects its changes until Update,
// which commits them in one transaction.
#pragma once

#include "platform/proptags.h"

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
    // Takes effect at the message's Update. Text fields take QString, integer
    // fields qint32, time fields QDateTime.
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

    // Commits every change since the message was opened or last updated. The
    // store stamps the last-modified time and modifier. Throws ObjectChanged
    // when someone else deleted the message meanwhile, PermissionDenied when
    // the user may not write binding messages in this folder.
    void Update();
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
