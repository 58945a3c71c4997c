// How keys and sort values compare. Every order is -1, 0 or 1, for the first argument against the second.
#pragma once

#include "trees/TreeContext.h"

#include <cstdint>

enum ECompareFlags : ULONG {
    e_Compare_Plain = 0,
    e_Compare_Descending = 0x1,
    /// The shorter of two texts is padded in front, so that numbers held as text compare by magnitude.
    e_Compare_PadNumbers = 0x2,
};

/// As much of a key as a group's record keeps.
std::wstring_view TruncateKey(std::wstring_view key);
/// Of a key as filing compares it, truncated: the same for equal texts, and for unequal ones all but never, so that a
/// tree that the load reads compares numbers with its groups' titles rather than going back to each track's texts.
using KeyDigest = std::uint64_t;
/// What no text digests to: nothing is known of the key.
inline constexpr KeyDigest kUnknownKey = 0;
KeyDigest DigestOfKey(std::wstring_view key);
/// The text that the track holds in the property, an empty one too; none where it holds no value of it.
std::optional<std::wstring_view> HeldKeyText(const CQadMediumContents& contents, ItemId track, EKivItemProperty id);
/// In the player's own order. 0 only for texts that are the same.
int CompareStrings(std::wstring_view a, std::wstring_view b);
/// None for values that have no order.
std::optional<int> CompareValues(const VARIANT& a, const VARIANT& b);
/// The digits that begin a text, behind any blanks, padded in front so that numbers compare as texts.
std::optional<std::wstring> NormalizeNumberText(std::wstring_view text);

/// A group's title as a key. Throws E_FAIL for a group that has none.
std::wstring GroupKey(const CQadPropertyHelper& properties, ItemId group);
/// The same, lent until the group next changes: for going over many groups, where a copy would cost most.
std::wstring_view LentGroupKey(const CQadPropertyHelper& properties, ItemId group);
int CompareGroupKey(const CQadPropertyHelper& properties, std::wstring_view key, ItemId group);
/// Whether the last of several groups is untitled. Such a group stays the last.
bool CheckBoundaryGroupTitles(const CQadPropertyHelper& properties, std::span<const ItemId> groups);
bool HasEmptyGroupTitle(const CQadPropertyHelper& properties, ItemId group);

// A missing value counts as the empty one of the key's type.
int CompareSortKeyValue(const CQadPropertyHelper& properties, const VARIANT& key, ItemId group, ULONG flags);
/// Completes the track's information first, from its record or else from its audio file.
int CompareTrackSortValue(const STreeContext& context, const VARIANT& key, ItemId reference, EKivItemProperty id,
                          ULONG flags);
/// With what the track holds already.
int CompareStoredTrackValue(const STreeContext& context, const VARIANT& key, ItemId reference, EKivItemProperty id,
                            ULONG flags);
