// SPDX-License-Identifier: Apache-2.0
// The routing objects' process-instance object: the state of one work item
// on its route (its RUI number, status text and current row of the map),
// kept in the message's "ProcessInstance" field (routingformat.h). One object
// serves a whole listing: attaching the next message forgets the last one, so
// no value of an earlier work item is ever read for a later one.
#pragma once

#include "platform/store/message.h"
#include "platform/routing/routingformat.h"

#include <QString>
#include <optional>

namespace quillon {

class ProcessInstance
{
public:
    void AttachMessage(const Message &message);
    void Open();
    // 0 and empty text while no instance could be read (see isOpen).
    qint32 RUI() const { return m_data ? m_data->rui : 0; }
    QString Status() const { return m_data ? m_data->status : QString(); }
    qint32 CurrentRow() const { return m_data ? m_data->currentRow : 0; }
    // Whether the last Open read an instance from the attached message.
    bool isOpen() const { return m_data.has_value(); }

private:
    Message m_message;
    std::optional<routing::InstanceData> m_data;
};

} // namespace quillon
