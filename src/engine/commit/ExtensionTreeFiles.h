#pragma once

#include "engine/library/Library.h"

/// Has every extension tree write its two files, then brings the files that they share up to date. A tree that fails
/// keeps its changes and stops no other; the first failure is thrown at the end.
void UpdateExtensionTrees(CLibrary& library);

/// Rewrites the rows of 00GTRLST.DAT: the basic group tree's first, then one for each extension tree, then a filler for
/// each lower number that no tree has.
void UpdateExtTreeListFile(const CLibrary& library);
