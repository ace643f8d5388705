// Finding an agent's binding.
#include "agents/bindinglookup.h"

#include <algorithm>
#include <limits>

namespace quillon {

Binding findBinding(const Bindings &bindings, const QString &entryId)
{
    const int last = std::min(bindings.Count(), int(std::numeric_limits<qint16>::max()));
    for (int i = 1; i <= last; ++i) {
        Binding binding = bindings.Item(qint16(i));
        if (binding.EntryID() == entryId)
            return binding;
    }
    return {};
}

} // namespace quillon
