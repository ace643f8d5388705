// SPDX-License-Identifier: Apache-2.0
// The routing objects' map and row objects: the route map that a message
// carries, read through the calls the program makes (attach a message, open
// with 0, count the rows, fetch a row by its 0-based index). The map lives
// in the message's "RouteMap" field in the text format of routingformat.h.
//
// Like the component they stand in for, these objects report no errors: a
// message without a readable map has 0 rows, and a row fetched outside the
// map is empty.
#pragma once

#include "platform/store/message.h"
#include "platform/routing/routingformat.h"

#include <QList>
#include <QVariant>
#include <QVariantList>

namespace quillon {

class MapRow
{
public:
    MapRow() = default;
    explicit MapRow(routing::MapRowData data) : m_data(std::move(data)) {}

    // The argument count, then the arguments indexed from 0 to count - 1.
    void GetArgs(qint32 &count, QVariantList &args) const;
    QVariant ActivityID() const { return m_data.activityId; }
    QVariant Action() const { return m_data.action; }
    QVariant Flags() const { return m_data.flags; }

private:
    routing::MapRowData m_data;
};

class RouteMap
{
public:
    // Any earlier map is forgotten; nothing is read until Open.
    void AttachMessage(const Message &message);
    // Mode 0 reads the map as the message stores it; no other mode exists,
    // and one reads nothing.
    void Open(qint32 mode);
    qint32 RowCount() const { return qint32(m_rows.size()); }
    MapRow Row(qint32 index) const;

private:
    Message m_message;
    QList<routing::MapRowData> m_rows;
};

} // namespace quillon
