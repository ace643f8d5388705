// SPDX-License-Identifier: Apache-2.0
// Which picture (and so which kind) a folder or agent node gets.
#pragma once

#include <QString>

namespace quillon {

class EventsConfig;
class Folder;
class Message;

// Rights below all six (or unreadable): no rights (18); above: a folder
// without agents (6) and nothing more is asked. With exactly all six rights
// the bound folder is requested, created if missing; a refusal gives 18.
// Then the hidden messages decide: any binding message (or a count that
// cannot be read) gives 7, none gives 6.
int folderImage(const Folder &folder, EventsConfig *events);

// The agent picture by the handler field of a binding message: the script
// handler or an unreadable field 19, the routing handler 20, anything else 21.
int agentImage(const Message &bindingMessage);
int agentImageForHandler(const QString &memoryHex);

} // namespace quillon
