// The files keep a play time in 32 bits. A sum that has reached the highest value stays there.
#pragma once

#include "model/PropertyHelper.h"

inline constexpr ULONGLONG kSaturatedPlayTime = 0xFFFF'FFFF;

constexpr DWORD SaturatedPlayTime(ULONGLONG playTime) {
    return static_cast<DWORD>(std::min(playTime, kSaturatedPlayTime));
}

/// Throws E_KIV_NOVALUE for an item that has none.
inline DWORD PlayTime(const CQadPropertyHelper& properties, ItemId item) {
    return SaturatedPlayTime(properties.GetOneItemPropertyHyper(item, e_lItemAudio_Duration));
}

inline DWORD PlayTimeOrZero(const CQadPropertyHelper& properties, ItemId item) {
    return SaturatedPlayTime(properties.HyperOr(item, e_lItemAudio_Duration, 0));
}

inline void SetPlayTime(const CQadPropertyHelper& properties, ItemId item, ULONGLONG playTime) {
    properties.SetItemHyper(item, e_lItemAudio_Duration, SaturatedPlayTime(playTime));
}

inline void RaisePlayTime(const CQadPropertyHelper& properties, ItemId item, DWORD by) {
    SetPlayTime(properties, item, ULONGLONG{PlayTime(properties, item)} + by);
}

/// Never below 0. A saturated total stays.
inline void LowerPlayTime(const CQadPropertyHelper& properties, ItemId item, DWORD by) {
    if (const DWORD before = PlayTime(properties, item); before != kSaturatedPlayTime) {
        SetPlayTime(properties, item, before - std::min(before, by));
    }
}

/// The same where a saturated amount is not taken off either, since its true size is unknown.
inline void LowerKnownPlayTime(const CQadPropertyHelper& properties, ItemId item, DWORD by) {
    LowerPlayTime(properties, item, by == kSaturatedPlayTime ? 0 : by);
}
