#pragma once

#include "trees/model/SortTables.h"

#include <string>

/// Where a group or a track of an optional browse tree stands among its siblings. Those whose text cannot be put in
/// order come last, in descending order too, and are all equal.
class CSortRank {
public:
    static CSortRank OfTrack(std::wstring_view sortText, ESortOrder order);
    /// Its title decides between equal sort texts.
    static CSortRank OfGroup(std::wstring_view title, std::wstring_view sortText, ESortOrder order);

    /// -1, 0 or 1, for two ranks of the same order.
    friend int CompareRanks(const CSortRank& a, const CSortRank& b);

private:
    enum class ETier { Ordered, NoNumber, NoSortText, Untitled };

    ETier m_tier = ETier::Ordered;
    bool m_descending = false;
    std::wstring m_text;
    std::wstring m_title;
};
