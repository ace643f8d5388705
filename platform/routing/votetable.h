// SPDX-License-Identifier: Apache-2.0
// The routing objects' vote-table object: the approve/reject votes of one
// work item, one entry per recipient, kept in the message's "VoteTable"
// field (routingformat.h). Entries are numbered from 1; a table that cannot
// be read has no entries, and an entry fetched outside the table is empty.
#pragma once

#include "platform/store/message.h"
#include "platform/routing/routingformat.h"

#include <QList>
#include <QString>

namespace quillon {

class VoteEntry
{
public:
    VoteEntry() = default;
    explicit VoteEntry(routing::VoteData data) : m_data(std::move(data)) {}
    QString Recipient() const { return m_data.recipient; }
    QString Response() const { return m_data.response; }
    QString Time() const { return m_data.time; }

private:
    routing::VoteData m_data;
};

class VoteTable
{
public:
    void AttachMessage(const Message &message);
    qint32 Count() const { return qint32(m_votes.size()); }
    VoteEntry Item(qint32 index) const;

private:
    QList<routing::VoteData> m_votes;
};

} // namespace quillon
