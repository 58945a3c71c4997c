#pragma once

#include "api/Win32.h"

#include <optional>
#include <set>
#include <span>

/// The descriptor numbers of tracks, or of groups. They stay dense from 1: a freed number is handed out again,
/// smallest first, before the highest one grows.
class CNumberPool {
public:
    /// The files keep a number in 16 bits.
    static constexpr ULONG kMaxNumber = 0xFFFF;

    /// None when every number is taken.
    std::optional<ULONG> Take();
    /// Take() never hands the number out again, though it stays unused, as the tree file records it.
    void Withhold(ULONG number) { m_withheld.insert(number); }
    /// 0 is no number and is ignored.
    void Free(ULONG number);
    /// Makes every number up to the highest one known free, unless it is among `used`.
    void Refresh(std::span<const ULONG> used);

    const std::set<ULONG>& Unused() const { return m_unused; }
    /// Used or not.
    ULONG Highest() const { return m_highest; }

private:
    std::set<ULONG> m_unused;
    ULONG m_highest = 0;
    std::set<ULONG> m_withheld;
};
