#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

namespace ov::formats {

// The object table of a Windows metafile: every created object takes the lowest free index,
// and deleting frees it. Constant time per step (amortised; a freed index goes into a
// min-heap once), whatever a file does, where a search for the lowest gap would make a
// hostile file with tens of thousands of objects take seconds.
class WmfObjectSlots
{
public:
    explicit WmfObjectSlots(int capacity) : m_used(std::size_t(capacity > 0 ? capacity : 0), false) {}

    // The index for a new object; -1 when every slot is taken.
    int take()
    {
        int index;
        if (!m_freed.empty()) {
            index = m_freed.top();
            m_freed.pop();
        } else if (m_next < int(m_used.size())) {
            index = m_next++;
        } else {
            return -1;
        }
        m_used[std::size_t(index)] = true;
        return index;
    }

    // Frees an index; false when it was not in use.
    bool release(int index)
    {
        if (index < 0 || index >= m_next || !m_used[std::size_t(index)])
            return false;
        m_used[std::size_t(index)] = false;
        m_freed.push(index);
        return true;
    }

    bool inUse(int index) const { return index >= 0 && index < m_next && m_used[std::size_t(index)]; }

private:
    std::vector<bool> m_used;
    // Freed indices below m_next; every index at or above m_next is free as well.
    std::priority_queue<int, std::vector<int>, std::greater<int>> m_freed;
    int m_next = 0;
};

} // namespace ov::formats
