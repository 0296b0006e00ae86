#pragma once
// The rows of one list that match a query, gathered once and reused. The screens ask for a list's
// count and then for every row by its index, each frame; answered by scanning, that is quadratic in
// the list's length. The index keeps each query's rows until the list changes: its owner bumps the
// version on every change, and a different size or storage counts as a change too.

#include <cstddef>
#include <map>
#include <tuple>
#include <vector>

class Equipment;

class ItemListIndex {
public:
    using Key = std::tuple<int, int, int>;   // query kind and its two arguments

    // Marks every gathered row list stale; the owner calls it whenever the list changes.
    void Invalidate() { ++m_version; }

    template <typename Match>
    const std::vector<Equipment*>& Rows(const std::vector<Equipment*>& list, const Key& key, Match match) const
    {
        // A list on screen asks for the same key row after row: skip the map lookup then.
        if (!m_last || m_lastKey != key) {
            m_last = &m_entries[key];
            m_lastKey = key;
        }
        Entry& entry = *m_last;
        if (!entry.valid || entry.version != m_version || entry.size != list.size() || entry.data != list.data()) {
            entry.rows.clear();
            for (Equipment* e : list) {
                if (match(e)) {
                    entry.rows.push_back(e);
                }
            }
            entry.valid = true;
            entry.version = m_version;
            entry.size = list.size();
            entry.data = list.data();
        }
        return entry.rows;
    }

    // The n-th row (from 0), or null outside the rows.
    template <typename Match>
    Equipment* Nth(const std::vector<Equipment*>& list, const Key& key, int n, Match match) const
    {
        const std::vector<Equipment*>& rows = Rows(list, key, match);
        return n >= 0 && static_cast<size_t>(n) < rows.size() ? rows[static_cast<size_t>(n)] : nullptr;
    }

    template <typename Match>
    int Count(const std::vector<Equipment*>& list, const Key& key, Match match) const
    {
        return static_cast<int>(Rows(list, key, match).size());
    }

private:
    struct Entry {
        std::vector<Equipment*> rows;
        bool valid = false;
        unsigned version = 0;
        size_t size = 0;
        Equipment* const* data = nullptr;
    };
    mutable std::map<Key, Entry> m_entries;     // nodes stay put, so m_last stays valid
    mutable Entry* m_last = nullptr;
    mutable Key m_lastKey {};
    unsigned m_version = 0;
};
