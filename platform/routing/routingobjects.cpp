// SPDX-License-Identifier: Apache-2.0
// The map, process-instance and vote-table objects of the routing stand-in.
#include "platform/routing/processinstance.h"
#include "platform/routing/routemap.h"
#include "platform/routing/routingfield.h"
#include "platform/routing/votetable.h"

namespace quillon {

// Connects the routing objects to a message's text fields: readRoutingField fetches the text and
// the decoders turn it into rows, votes or an instance. RouteMap and ProcessInstance keep the
// message and read it only in Open, so attaching alone leaves them empty. VoteTable reads at once
// in AttachMessage and keeps no message.
void MapRow::GetArgs(qint32 &count, QVariantList &args) const
{
    args.clear();
    args.reserve(m_data.args.size());
    for (const QString &a : m_data.args)
        args << a;
    count = qint32(args.size());
}

void RouteMap::AttachMessage(const Message &message)
{
    m_message = message;
    m_rows.clear();
}

void RouteMap::Open(qint32 mode)
{
    m_rows.clear();
    if (mode == 0)
        m_rows = routing::decodeRouteMap(routing::readRoutingField(m_message, routing::kRouteMapField));
}

MapRow RouteMap::Row(qint32 index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    return MapRow(m_rows.at(index));
}

void ProcessInstance::AttachMessage(const Message &message)
{
    m_message = message;
    m_data.reset();
}

void ProcessInstance::Open()
{
    m_data = routing::decodeProcessInstance(
        routing::readRoutingField(m_message, routing::kProcessInstanceField));
}

void VoteTable::AttachMessage(const Message &message)
{
    m_votes = routing::decodeVoteTable(routing::readRoutingField(message, routing::kVoteTableField));
}

VoteEntry VoteTable::Item(qint32 index) const
{
    // Numbering starts at 1, unlike the map's rows: with three votes, 1 to 3 are valid and 0 gives
    // an empty entry.
    if (index < 1 || index > m_votes.size())
        return {};
    return VoteEntry(m_votes.at(index - 1));
}

} // namespace quillon
