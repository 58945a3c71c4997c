#include "trees/browse/SortRank.h"

#include "trees/model/Comparison.h"

CSortRank CSortRank::OfTrack(std::wstring_view sortText, ESortOrder order) {
    CSortRank rank;
    rank.m_descending = order == ESortOrder::NumberDescending;
    if (order == ESortOrder::Text) {
        rank.m_text = TruncateKey(sortText);
    } else if (std::optional<std::wstring> number = NormalizeNumberText(TruncateKey(sortText))) {
        rank.m_text = std::move(*number);
    } else {
        rank.m_tier = ETier::NoNumber;
    }
    return rank;
}

CSortRank CSortRank::OfGroup(std::wstring_view title, std::wstring_view sortText, ESortOrder order) {
    CSortRank rank = OfTrack(sortText, order);
    rank.m_title = TruncateKey(title);
    if (title.empty()) {
        rank.m_tier = ETier::Untitled;
    } else if (sortText.empty()) {
        rank.m_tier = ETier::NoSortText;
    }
    return rank;
}

int CompareRanks(const CSortRank& a, const CSortRank& b) {
    if (a.m_tier != b.m_tier) {
        return a.m_tier < b.m_tier ? -1 : 1;
    }
    if (a.m_tier != CSortRank::ETier::Ordered) {
        return 0;
    }
    int side = CompareStrings(a.m_text, b.m_text);
    if (side == 0) {
        side = CompareStrings(a.m_title, b.m_title);
    }
    return a.m_descending ? -side : side;
}
