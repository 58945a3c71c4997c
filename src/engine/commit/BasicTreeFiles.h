#pragma once

#include "engine/library/Library.h"

/// Writes 01TREE01.DAT, and answers the tree's depth.
WORD MakeGroupTreeFile(CLibrary& library);
/// True when 00GTRLST.DAT had to be made anew.
bool CreateMissingTreeListFile(const CLibrary& library);
/// Writes the rows of all trees into a tree list that was made anew: their depths, and those of the extension trees.
void RestoreTreeList(CLibrary& library);
