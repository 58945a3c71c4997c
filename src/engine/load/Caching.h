#pragma once

#include "engine/library/Library.h"

/// Builds the items of all trees from the player's files, writing those that are missing empty. After a failure, which
/// is thrown, the library is half built and must be thrown away.
void CacheToMediumContents(CLibrary& library);
