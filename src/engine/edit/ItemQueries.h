// Where the host is shown the trees otherwise than they are held.
#pragma once

#include "engine/library/Library.h"

/// For the group tree this is the root of the basic group tree, one level down.
ItemId RootShownToHost(const CLibrary& library, EKivItemTree tree);

/// The root of an extension tree shows as a root, and a group that a tree made itself as a default container.
EKivItem TypeShownToHost(const CLibrary& library, ItemId item);

/// One figure for each kind of tree. The limit of tracks in a group is not shown.
LONG ChildLimitShownToHost(const CLibrary& library, ItemId parent);
