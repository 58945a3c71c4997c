// Edits in the playlist item tree. It shows the player's own playlist trees too, but only the user playlist may change.
// Refusals are thrown.
#pragma once

#include "engine/library/Library.h"

/// A playlist; at the top level, the user playlist tree itself.
ItemId CreatePlaylistGroupItem(CLibrary& library, EKivItem type, SPlace place);
ItemId CreatePlaylistReferenceItem(CLibrary& library, ItemId track, EKivItem type, SPlace place);
/// A refusal is the result of that item and of all after it.
ItemResults DeletePlaylistItem(CLibrary& library, std::span<const ItemId> items);

/// Before groups move: checks the depth that they would reach, and hands them over if they change their tree.
void MoveItem4ExtensionTrees(CLibrary& library, SPlace place, std::span<const ItemId> groups);
/// After a reference has moved: its play time follows it.
void UpdatePlaylistsForMove(CLibrary& library, ItemId reference, ItemId oldParent);
