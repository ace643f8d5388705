// SPDX-License-Identifier: Apache-2.0
// Finding an agent's binding: every agent command reopens the bound folder
// and looks for the binding whose EntryID is the agent's binding message;
// the log and the deletion then look for the binding's companion message.
#pragma once

#include "platform/store/events.h"

#include <QString>

namespace quillon {

inline const QString kBindingNotFound =
    QStringLiteral("The binding for this agent could not be found!");

// The first binding of `bindings` whose EntryID is `entryId`; a null
// binding when there is none. The bindings are counted with a 16-bit
// index, as the library does.
Binding findBinding(const Bindings &bindings, const QString &entryId);

// The companion message of `binding` among `folder`'s hidden messages: the
// first of the companion class whose entry ID is the binding's
// CompanionMessageID, never another message of the class. A null message
// when there is none; a store that cannot be read throws.
Message companionOf(const Folder &folder, const Binding &binding);
// The same, with a null message also when it cannot be read.
Message findCompanion(const Folder &folder, const Binding &binding);

} // namespace quillon
