// Creating, moving and deleting items. They change only the memory, and tell the next commit what to write. Refusals
// are thrown. Tracks come by transfer and go by the delete operation, not here.
#pragma once

#include "engine/library/Library.h"

ItemId CreateGroupItem(CLibrary& library, EKivItem type, SPlace place);
ItemId CreateTrackReference(CLibrary& library, ItemId track, EKivItem type, SPlace place);
ItemResults MoveItems(CLibrary& library, SPlace place, std::span<const ItemId> sources);
/// Empty groups of the basic group tree, or items of the user playlist.
ItemResults DeleteItems(CLibrary& library, std::span<const ItemId> items);
