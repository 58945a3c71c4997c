// A commit writes its files in place, one after another, and undoes nothing. What the files on the medium would make
// it refuse is asked first, from what the load read of them, so that a refused commit writes nothing.
#pragma once

#include "engine/library/Library.h"

/// Throws E_KIV_BADFORMAT, as the step would part way, where a block that the commit's steps grow has another block
/// behind it in the way, or holds records too small for what a step writes into them. It reads only the headers that
/// the steps read after it, which the load has read already, and the free-space check has asked for each file: it
/// costs the drive nothing. Where a step's answer cannot be known beforehand, it lets the step decide.
void RequireWritableInPlace(CLibrary& library);
