// SPDX-License-Identifier: Apache-2.0
// The message row of the store file, written once for every writer: the
// store's objects, the event bindings and the store builder.
#pragma once

#include <QString>
#include <QList>
#include <QVariant>

#include <utility>

namespace quillon {

class StoreDb;
struct MessageData;
class MapiError;

// The error for a message deleted since it was read; requireStored throws it.
MapiError messageGone(const MessageData &m);
void requireStored(const MessageData &m);
// Turns the times read as stored numbers into the message's times; the
// walks that read many messages leave that until a time is asked for.
void settleTimes(MessageData &m);

namespace messagerow {

struct NewRow
{
    QString entryId;
    qint64 folderRowid = 0;
    bool hidden = false;
    QString messageClass;
    QString subject;
    qint64 stamp = 0; // created and modified
    QString user;     // creator and modifier
};

// Inside the caller's transaction. Returns the new row's ID.
qint64 insert(StoreDb &db, const NewRow &row);
// A changed message: its subject, the time and user stamped, one version on.
void touch(StoreDb &db, qint64 rowid, const QString &subject, qint64 stamp, const QString &user);
// Writes a field (tag, or 0 and a name) of the type the tag or value asks for.
void setField(StoreDb &db, qint64 rowid, quint32 tag, const QString &name, const QVariant &value);
// The tagged fields of a row inserted just now, in one statement; a row
// that has fields already takes them one by one with setField.
void insertFields(StoreDb &db, qint64 rowid, const QList<std::pair<quint32, QVariant>> &fields);

} // namespace messagerow

} // namespace quillon
