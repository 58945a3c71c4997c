/*
 * Hands out numbers from a sorted set of free ones and, when none there will do, by raising the
 * highest number known; withheld numbers are passed over both times. In a new pool with 1, 2 and 5
 * in use, Refresh frees 3 and 4, and Take then gives 3, 4 and 6.
 */
#include "engine/library/NumberPool.h"

#include <algorithm>
#include <vector>

std::optional<ULONG> CNumberPool::Take() {
    const auto isFree = [&](ULONG number) { return !m_withheld.contains(number); };
    if (const auto free = std::ranges::find_if(m_unused, isFree); free != m_unused.end()) {
        return m_unused.extract(free).value();
    }
    while (m_highest < kMaxNumber) {
        if (isFree(++m_highest)) {
            return m_highest;
        }
    }
    return std::nullopt;
}

void CNumberPool::Free(ULONG number) {
    if (number != 0) {
        m_unused.insert(number);
        m_highest = std::max(m_highest, number);
    }
}

void CNumberPool::Refresh(std::span<const ULONG> used) {
    // A free number above the highest used one still counts, so it is not forgotten.
    m_highest = std::max(used.empty() ? 0 : std::ranges::max(used), m_unused.empty() ? 0 : *m_unused.rbegin());
    if (used.empty()) {
        return;
    }
    std::vector<bool> isUsed(m_highest + 1);
    for (const ULONG number : used) {
        isUsed[number] = true;
    }
    m_unused.clear();
    for (ULONG number = 1; number <= m_highest; ++number) {
        if (!isUsed[number]) {
            m_unused.insert(m_unused.end(), number);
        }
    }
}
