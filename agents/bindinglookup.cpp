// SPDX-License-Identifier: Apache-2.0
// Finding an agent's binding.
#include "agents/bindinglookup.h"

#include "platform/attempt.h"
#include "platform/store/proptags.h"

#include <algorithm>
#include <limits>

namespace quillon {

Binding findBinding(const Bindings &bindings, const QString &entryId)
{
    // Every stored binding has an entry ID, so it is found by its key; only
    // bindings added and not saved yet have none, and those are walked.
    if (!entryId.isEmpty())
        return bindings.Find(entryId, std::numeric_limits<qint16>::max());
    const int last = std::min(bindings.Count(), int(std::numeric_limits<qint16>::max()));
    for (int i = 1; i <= last; ++i) {
        Binding binding = bindings.Item(qint16(i));
        if (binding.EntryID() == entryId)
            return binding;
    }
    return {};
}

Message companionOf(const Folder &folder, const Binding &binding)
{
    const QString companionId = binding.CompanionMessageID();
    if (companionId.isEmpty())
        return {};
    Messages hidden = folder.HiddenMessages();
    if (hidden.Count() == 0)
        return {};
    hidden.Filter(kCompanionClass);
    const int count = hidden.Count();
    for (int i = 1; i <= count; ++i) {
        const Message message = hidden.Item(i);
        if (message.ID() == companionId)
            return message;
    }
    return {};
}

Message findCompanion(const Folder &folder, const Binding &binding)
{
    Message found;
    attempt([&] { found = companionOf(folder, binding); });
    return found;
}

} // namespace quillon
