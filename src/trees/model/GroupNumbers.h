#pragma once

#include "api/Win32.h"

#include <set>

/// The numbers of one tree's groups. They stay dense from 1: a freed number is handed out again, smallest first.
class CGroupNumbers {
public:
    std::size_t GroupCount() const { return m_groupCount; }
    const std::set<WORD>& Freed() const { return m_freed; }

    WORD Take() {
        ++m_groupCount;
        return m_freed.empty() ? static_cast<WORD>(m_groupCount) : m_freed.extract(m_freed.begin()).value();
    }

    /// 0 stands for a group that had no number.
    void Release(WORD number) {
        if (m_groupCount != 0) {
            --m_groupCount;
            if (number != 0) {
                m_freed.insert(number);
            }
        }
    }

    /// Starts over from the numbers that the groups carry. Only the gaps between them are free.
    void Refill(const std::multiset<WORD>& used) {
        m_groupCount = used.size();
        m_freed.clear();
        ULONG next = 1;
        for (const WORD number : used) {
            for (; next < number; ++next) {
                m_freed.insert(m_freed.end(), static_cast<WORD>(next));
            }
            next = number + 1UL;
        }
    }

private:
    std::size_t m_groupCount = 0;
    std::set<WORD> m_freed;
};
