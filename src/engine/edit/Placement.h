// Where tracks and groups may stand. A group holds either groups or tracks, never both, and no track stands directly
// under the root of a tree. Every check throws its refusal.
#pragma once

#include "engine/library/Library.h"

#include <span>

inline constexpr ULONG kMaxTracks = 0xFFFF;
inline constexpr ULONG kMaxGroups = 4096;
inline constexpr ULONG kMaxTracksInGroup = 999;

/// Whether the medium takes one more track or group; with a `group`, also whether that takes one more track.
void CreateItemCheck(const CLibrary& library, EKivItem type, ItemId group = 0);

/// Whether `count` new items may be put at a place of the basic group tree.
void ModifyItemCheck(const CLibrary& library, EKivItem type, SPlace place, ULONG count);

/// The same for a place of an extension tree.
void ModifyItemCheck4ExtensionTrees(const CLibrary& library, EKivItem type, SPlace place, ULONG count);

/// The same for a move in any tree, given the present parent of each item moved.
void ModifyItemCheck4Move(const CLibrary& library, EKivItem type, SPlace place, std::span<const ItemId> parents);
