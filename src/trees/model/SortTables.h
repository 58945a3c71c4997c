// Which property or tag frame stands behind each key frame and sort kind of a browse tree.
#pragma once

#include "api/KivApi.h"
#include "platform/Bytes.h"

#include <optional>

/// Where a text lies in a track's tag. Without a frame the tag does not hold it.
struct STagSource {
    FourCC frame = 0;
    std::wstring_view description = {}; // of a user text frame
};

enum class ESortOrder { None, Text, NumberAscending, NumberDescending };

struct SSortRule {
    ESortOrder order = ESortOrder::None;
    /// The frame whose property, when the database has it, is the text to sort by.
    FourCC sortKeyFrame = 0;
    /// Where that text is read otherwise.
    STagSource source = {};
};

std::optional<EKivItemProperty> PropertyOfFrame(FourCC frame);
std::optional<EKivItemProperty> TrackSortProperty(FourCC sortKind);
std::optional<EKivItemProperty> GroupSortProperty(FourCC sortKind, FourCC keyFrame);

// None for what we do not know. The empty sort kind is known, and orders nothing.
std::optional<STagSource> FindKeyFrame(FourCC keyFrame);
std::optional<SSortRule> FindSortKind(FourCC sortKind);
std::optional<SSortRule> FindSortPair(FourCC sortKind, FourCC keyFrame);
