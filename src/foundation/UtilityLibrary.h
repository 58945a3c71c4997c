#pragma once

#include "api/TvrHandle.h"

/// The utility library's object or, when the library does not load, a replacement whose every operation fails.
/// The first call decides for the life of the process.
TvrHandle& GetTvrHandle();
