// What the engine knows of each item property.
#pragma once

#include "api/KivApi.h"

#include <algorithm>
#include <optional>

/// Tells a property that an item has but may not change from one that it does not have.
bool IsKnownItemProperty(EKivItemProperty id, EKivItem type, EKivItemTree tree);
/// Whether a track carries the property in the tag of its audio file too.
bool IsTrackTagProperty(EKivItemProperty id);
/// The bytes of the field that holds the text, as UTF-16 with its terminator.
std::optional<std::size_t> GetItemPropertyTextSize(EKivItemProperty id);
/// The units of a text that the host reads back.
std::optional<std::size_t> TextLimitOf(EKivItemProperty id);

template <class Ids>
constexpr bool IsAmong(EKivItemProperty id, const Ids& ids) {
    return std::ranges::find(ids, id) != std::ranges::end(ids);
}
