#include "trees/model/Comparison.h"

#include "database/FringeItem.h"
#include "model/Collation.h"
#include "platform/Text.h"

#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kNormalizedNumberLength = 128;

std::wstring Padded(std::wstring_view text, std::size_t length, wchar_t filler) {
    return std::wstring(length - text.size(), filler).append(text);
}

int CompareWithProperty(const CQadPropertyHelper& properties, const VARIANT& key, ItemId item, EKivItemProperty id,
                        ULONG flags) {
    CVariant value;
    if (properties.Has(item, id)) {
        value = properties.GetOneItemPropertyVariant(item, id);
    } else {
        value.vt = key.vt; // all zero: the empty text, false or 0
    }
    int order = 0;
    if ((flags & e_Compare_PadNumbers) && key.vt == VT_BSTR && value.vt == VT_BSTR) {
        const std::wstring_view a = TextView(key.bstrVal);
        const std::wstring_view b = TextView(value.bstrVal);
        const std::size_t length = std::max(a.size(), b.size());
        order = CompareStrings(Padded(a, length, L' '), Padded(b, length, L' '));
    } else {
        order = CompareValues(key, value).value_or(0);
    }
    return (flags & e_Compare_Descending) ? -order : order;
}

} // namespace

std::wstring_view TruncateKey(std::wstring_view key) {
    return CutToLength(key, CFringeItem::kMaxTextLength);
}

KeyDigest DigestOfKey(std::wstring_view key) {
    // Most keys are shorter than a record keeps: they pay no call for the cut.
    const std::wstring_view text = key.size() > CFringeItem::kMaxTextLength ? TruncateKey(key) : key;
    // Eight bytes at a time, each mixed in by a multiplication and a shift: keys are short, and a load digests three
    // of each track's.
    constexpr std::size_t kChunk = sizeof(std::uint64_t) / sizeof(wchar_t);
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    constexpr int kShift = 29; // brings the high bits, which the multiplication mixes most, down to the low ones
    std::uint64_t digest = text.size() * kMultiplier;
    const auto mix = [&](std::uint64_t chunk) {
        digest = (digest ^ chunk) * kMultiplier;
        digest ^= digest >> kShift;
    };
    std::size_t begin = 0;
    for (; text.size() - begin >= kChunk; begin += kChunk) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + begin, sizeof chunk);
        mix(chunk);
    }
    if (begin != text.size()) {
        std::uint64_t chunk = 0;
        for (std::size_t at = begin; at < text.size(); ++at) {
            chunk = (chunk << (CHAR_BIT * sizeof(wchar_t))) | static_cast<std::make_unsigned_t<wchar_t>>(text[at]);
        }
        mix(chunk);
    }
    return digest == kUnknownKey ? 1 : digest;
}

std::optional<std::wstring_view> HeldKeyText(const CQadMediumContents& contents, ItemId track, EKivItemProperty id) {
    const ValueView values = contents.FindItemProperty(track, id);
    return values.empty() ? std::nullopt : std::optional(std::wstring_view(values.front().AsText().GetTextString()));
}

int CompareStrings(std::wstring_view a, std::wstring_view b) {
    return CompareCollatedStrings(a, b, true);
}

std::optional<int> CompareValues(const VARIANT& a, const VARIANT& b) {
    if (a.vt == VT_BSTR && b.vt == VT_BSTR) {
        return CompareStrings(TextView(a.bstrVal), TextView(b.bstrVal));
    }
    VARIANT left = a;
    VARIANT right = b;
    const HRESULT order = VarCmp(&left, &right, LOCALE_NEUTRAL, 0);
    return order >= VARCMP_LT && order <= VARCMP_GT ? std::optional<int>(order - VARCMP_EQ) : std::nullopt;
}

std::optional<std::wstring> NormalizeNumberText(std::wstring_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(L" \t\u3000"), text.size()));
    const std::wstring_view digits = LeadingDigits(text);
    if (digits.empty() || digits.size() > kNormalizedNumberLength) {
        return std::nullopt;
    }
    return Padded(digits, kNormalizedNumberLength, L'0');
}

std::wstring GroupKey(const CQadPropertyHelper& properties, ItemId group) {
    Require(properties.Has(group, e_lItemFringe_Title), E_FAIL);
    return std::wstring(TruncateKey(properties.GetOneItemPropertyText(group, e_lItemFringe_Title)));
}

std::wstring_view LentGroupKey(const CQadPropertyHelper& properties, ItemId group) {
    Require(properties.Has(group, e_lItemFringe_Title), E_FAIL);
    return TruncateKey(properties.TextViewOrEmpty(group, e_lItemFringe_Title));
}

int CompareGroupKey(const CQadPropertyHelper& properties, std::wstring_view key, ItemId group) {
    return CompareStrings(TruncateKey(key), GroupKey(properties, group));
}

bool CheckBoundaryGroupTitles(const CQadPropertyHelper& properties, std::span<const ItemId> groups) {
    if (groups.size() < 2) {
        return false;
    }
    Require(properties.Has(groups.front(), e_lItemFringe_Title), E_FAIL);
    return GroupKey(properties, groups.back()).empty();
}

bool HasEmptyGroupTitle(const CQadPropertyHelper& properties, ItemId group) {
    return properties.Has(group, e_lItemFringe_Title) && GroupKey(properties, group).empty();
}

int CompareSortKeyValue(const CQadPropertyHelper& properties, const VARIANT& key, ItemId group, ULONG flags) {
    return CompareWithProperty(properties, key, group, e_lItemInfo_SortKey_Value, flags);
}

int CompareTrackSortValue(const STreeContext& context, const VARIANT& key, ItemId reference, EKivItemProperty id,
                          ULONG flags) {
    const ItemId track = context.contents.GetOriginalItem(reference);
    context.engine.CompleteTrackInfo(track);
    FetchTrackProperty(context, track, id);
    return CompareStoredTrackValue(context, key, reference, id, flags);
}

int CompareStoredTrackValue(const STreeContext& context, const VARIANT& key, ItemId reference, EKivItemProperty id,
                            ULONG flags) {
    return CompareWithProperty(context.properties, key, context.contents.GetOriginalItem(reference), id, flags);
}
