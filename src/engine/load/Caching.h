#pragma once

#include "engine/library/Library.h"

/// Builds the items of all trees from the player's files. A file that is missing, or ends inside its header, is made
/// anew only where that hides nothing that the other files record: a browse tree's takes the tracks of the basic group
/// tree. Otherwise the database is malformed. Nothing is written before all of the database has been read, so that a
/// malformed one is left as it is. After a failure, which is thrown, the library is half built and must be thrown away.
void CacheToMediumContents(CLibrary& library);
