// SPDX-License-Identifier: Apache-2.0
// The routing objects' one way into a message's fields.
#include "platform/routing/routingfield.h"

#include "platform/store/message.h"

#include <QMetaType>
#include <QVariant>

namespace quillon::routing {

QString readRoutingField(const Message &message, const QString &name)
{
    if (message.isNull())
        return {};
    try {
        const QVariant value = message.fields().Item(name).Value();
        if (value.typeId() == QMetaType::QString)
            return value.toString();
    } catch (...) {
        // The component reports nothing; the caller sees an empty field.
    }
    return {};
}

} // namespace quillon::routing
