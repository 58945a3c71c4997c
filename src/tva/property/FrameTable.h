// Which tag frames hold which file property.
//
// A frame group makes one list-valued property: entry n of the list is a main frame and up to two text frames, whose
// descriptions are the members' patterns with n in place of the "#".
#pragma once

#include "platform/Bytes.h"
#include "tva/property/FileProperty.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tpd::TVA {

using GroupId = int;

inline constexpr std::wstring_view kDecimalDigits = L"0123456789";

enum class EFrameCount { One, Several };

/// What a value is turned into before it goes into its frame.
enum class EValueForm { Text, Year, Date, AsGiven };

struct SPropertyRow {
    EPropertyId property;
    FourCC frameId;
    std::wstring_view description; // only of "TXXX", "WXXX" and "GEOB"
    EFrameCount frames = EFrameCount::One;
    EValueForm form = EValueForm::Text;
};

struct SGroupMemberRow {
    GroupId group;
    EPropertyId member;
    FourCC frameId;
    std::wstring_view pattern;
};

struct SNumberedDescription {
    std::wstring pattern;
    ULONG number; // 0 when the description has none
};

/// Null for an id without a frame of its own, such as that of a group. A member id finds its lowest group.
const SPropertyRow* ConvertPropIdToFrameId(EPropertyId id);
/// An empty description fits the first row of its frame id. A group's frame gives its member id.
std::optional<EPropertyId> ConvertFrameIdToPropId(FourCC frameId, std::wstring_view description);
std::optional<GroupId> ConvertFrameIdToGroupId(FourCC frameId, std::wstring_view description);
std::optional<EPropertyId> ConvertGroupIdToPropId(GroupId group);
std::optional<GroupId> ConvertPropIdToGroupId(EPropertyId id);

const SGroupMemberRow* FindGroupMemberRow(GroupId group, EPropertyId member);
const SGroupMemberRow* FindGroupMemberRow(FourCC frameId, std::wstring_view description);

/// "TVR_FATHL2" is "TVR_FATHL#" and 2.
SNumberedDescription SplitDescriptionNumber(std::wstring_view description);
std::wstring NumberDescription(std::wstring_view pattern, ULONG number);

} // namespace Tpd::TVA
