// A group of the basic group tree keeps the play time of its own tracks.
#pragma once

#include "engine/library/Library.h"
#include "trees/model/PlayTime.h"

inline void AddPlayTimeToParent(CLibrary& library, ItemId track) {
    const ItemId group = library.contents.GetParentItem(track);
    RaisePlayTime(library.properties, group, PlayTime(library.properties, track));
    library.changes.MarkRecord(group);
}

inline void SubtractPlayTime(CLibrary& library, ItemId group, DWORD playTime) {
    LowerKnownPlayTime(library.properties, group, playTime);
    library.changes.MarkRecord(group);
}
