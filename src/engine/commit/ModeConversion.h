#pragma once

#include "engine/library/Library.h"

/// Converts the player's files when their mode is not the one that the host expects. A failure undoes nothing but the
/// mode in memory, so the next load or commit tries again. A malformed database, which is shown as empty, is left
/// alone.
HRESULT AppraiseCurrentBehaviorType(CLibrary& library);
