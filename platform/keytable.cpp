// SPDX-License-Identifier: Apache-2.0
// The id-only hash index.
#include "platform/keytable.h"

namespace quillon {

void KeyTable::clear()
{
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_live = 0;
    m_used = 0;
}

void KeyTable::reserve(int count)
{
    // Without a key reader the stored ids could not be placed again; a
    // table in use grows as it is filled instead.
    if (m_live == 0 && size_t(count) * 2 > m_slots.size())
        resize(count);
}

std::vector<int> KeyTable::ids() const
{
    std::vector<int> live;
    live.reserve(size_t(m_live));
    for (int id : m_slots)
        if (id >= 0)
            live.push_back(id);
    return live;
}

void KeyTable::resize(int count)
{
    size_t slots = 16;
    while (slots < size_t(count) * 2)
        slots *= 2;
    m_slots.assign(slots, kEmpty);
    m_used = 0;
    m_live = 0;
}

void KeyTable::place(const QString &key, int id)
{
    size_t at = qHash(key) & mask();
    while (m_slots[at] >= 0)
        at = (at + 1) & mask();
    if (m_slots[at] == kEmpty)
        ++m_used;
    m_slots[at] = id;
}

} // namespace quillon
