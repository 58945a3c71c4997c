#include "engine/library/NumberPool.h"

#include <algorithm>
#include <vector>

std::optional<ULONG> CNumberPool::Take() {
    if (!m_unused.empty()) {
        return m_unused.extract(m_unused.begin()).value();
    }
    return m_highest < kMaxNumber ? std::optional(++m_highest) : std::nullopt;
}

void CNumberPool::Free(ULONG number) {
    if (number != 0) {
        m_unused.insert(number);
        m_highest = std::max(m_highest, number);
    }
}

void CNumberPool::Refresh(std::span<const ULONG> used) {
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
