// SPDX-License-Identifier: Apache-2.0
// Reading one routing field of a message without letting a failure out: the
// routing objects report no errors, so a missing field, a field of another
// type, a message that is gone or a null handle all read as empty text.
#pragma once

#include <QString>

namespace quillon {

class Message;

namespace routing {

QString readRoutingField(const Message &message, const QString &name);

} // namespace routing
} // namespace quillon
