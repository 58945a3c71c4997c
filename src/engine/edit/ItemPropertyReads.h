#pragma once

#include "engine/library/Library.h"

/// Fills one empty record for each id. S_FALSE when any of them holds a failure. A property that the track's record
/// lacks is looked for in its audio file.
HRESULT ReadItemProperties(CLibrary& library, ItemId item, std::span<const EKivItemProperty> ids,
                           std::span<SKivItemPropertyInfo_> records);
