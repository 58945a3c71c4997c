// Which extension trees a medium has: those of its tree list, and those that the player asks for. Failures are thrown.
#pragma once

#include "engine/library/Library.h"

/// Takes the medium's name from the tree list, and makes an empty tree for each of its rows.
void ReadGroupTreeList(CLibrary& library);

/// Adds the browse trees that the player asks for, and caches each from its files. A medium that holds tracks gets
/// none, unless `created` is given to list them. A tree that is there with a layout that cannot be built takes the
/// requested one where `relaid` is given, which lists it: its groups were filed by the other, so it is for the caller
/// to file anew.
void CreateRequestedBrowseFlows(CLibrary& library, const CTrackMap* tracks, CExtensionTrees::List* created = nullptr,
                                CExtensionTrees::List* relaid = nullptr);
