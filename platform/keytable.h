// SPDX-License-Identifier: Apache-2.0
// A hash index from text keys to small ids whose keys are kept elsewhere:
// its slots hold only ids, and the caller tells it which key an id has. A
// hundred thousand folder keys then cost a few bytes each, where a
// QHash<QString, int> holds a node with a copy of every key besides.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <vector>

namespace quillon {

class KeyTable
{
public:
    bool isEmpty() const { return m_live == 0; }
    int size() const { return m_live; }
    void clear();
    // Room for `count` keys without growing; for a table not yet filled.
    void reserve(int count);

    // `keyOf(id)` gives the key stored with an id (a const QString &).
    // The id stored for `key`, or -1.
    template<class KeyOf>
    int find(const QString &key, const KeyOf &keyOf) const
    {
        const int at = slotOf(key, keyOf);
        return at < 0 ? -1 : m_slots[size_t(at)];
    }
    // Stores `id` under `key`; an id stored under an equal key is replaced.
    template<class KeyOf>
    void insert(const QString &key, int id, const KeyOf &keyOf)
    {
        if (size_t(m_used + 1) * 2 > m_slots.size())
            rebuild(m_live + 1, keyOf);
        // One probe, one hash: the key's own slot when it is stored, else
        // the first removed slot on the way, else the empty one at its end.
        size_t free = m_slots.size();
        for (size_t at = qHash(key) & mask();; at = (at + 1) & mask()) {
            const int stored = m_slots[at];
            if (stored == kGone) {
                if (free == m_slots.size())
                    free = at;
                continue;
            }
            if (stored == kEmpty) {
                if (free == m_slots.size()) {
                    free = at;
                    ++m_used;
                }
                m_slots[free] = id;
                ++m_live;
                return;
            }
            if (keyOf(stored) == key) {
                m_slots[at] = id;
                return;
            }
        }
    }
    template<class KeyOf>
    void remove(const QString &key, const KeyOf &keyOf)
    {
        if (const int at = slotOf(key, keyOf); at >= 0) {
            m_slots[size_t(at)] = kGone;
            --m_live;
        }
    }
    // Every stored id, in no particular order.
    std::vector<int> ids() const;

private:
    static constexpr int kEmpty = -1;
    static constexpr int kGone = -2; // a removed id; looking up goes on past it

    size_t mask() const { return m_slots.size() - 1; }
    template<class KeyOf>
    int slotOf(const QString &key, const KeyOf &keyOf) const
    {
        if (m_slots.empty())
            return -1;
        for (size_t at = qHash(key) & mask();; at = (at + 1) & mask()) {
            const int id = m_slots[at];
            if (id == kEmpty)
                return -1;
            if (id != kGone && keyOf(id) == key)
                return int(at);
        }
    }
    template<class KeyOf>
    void rebuild(int count, const KeyOf &keyOf)
    {
        const std::vector<int> live = ids();
        resize(count);
        for (int id : live)
            place(keyOf(id), id);
        m_live = int(live.size());
    }
    void resize(int count);
    void place(const QString &key, int id);

    std::vector<int> m_slots; // a power of two long, at most half in use
    int m_live = 0;
    int m_used = 0; // live and removed slots
};

} // namespace quillon
