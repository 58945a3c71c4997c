// The changes that select each step of a commit. After an erase every step runs.
#pragma once

#include "engine/library/ChangeSet.h"

inline constexpr ULONG kTrackCameOrWent = e_Change_TrackTransferred | e_Change_TrackDeleted;
inline constexpr ULONG kBasicTreeChanges =
    kTrackCameOrWent | e_Change_GroupCreated | e_Change_GroupDeleted | e_Change_ItemMoved | e_Change_TrackProperty;
// `RequireWritableInPlace` tests this mask too, so a flag added here widens the check along with
// the step. A deleted group alone rewrites the basic tree but no group record.
inline constexpr ULONG kGroupRecordChanges = kTrackCameOrWent | e_Change_GroupCreated | e_Change_ItemMoved |
                                             e_Change_GroupProperty | e_Change_GroupPlayTimeRecounted |
                                             e_Change_HalfWrittenTaken;
// A deleted track alone selects no track record, though it does select the basic tree, the group
// records and the extension trees.
inline constexpr ULONG kTrackRecordChanges =
    e_Change_TrackTransferred | e_Change_TrackProperty | e_Change_HalfWrittenTaken;
inline constexpr ULONG kExtensionTreeChanges = kTrackCameOrWent | e_Change_TrackProperty | e_Change_Playlist |
                                               e_Change_BrowseGroupProperty | e_Change_VersatileItemMoved |
                                               e_Change_HalfWrittenTaken;
