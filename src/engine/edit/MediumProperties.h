// Each writes its records' results, and answers S_FALSE when any is a failure.
#pragma once

#include "engine/library/Library.h"

/// Fills one empty record for each id. Every read of the expected track number uses a number up.
HRESULT ReadMediumProperties(CLibrary& library, std::span<const EKivMediumProperty> ids,
                             std::span<SKivMediumPropertyInfo_> records);
/// Hands out the number of the next track file and keeps it as the medium's property. No number is given back.
ULONG TakeExpectedTrackDescriptorNumber(CLibrary& library);
/// Only the medium's name can be set.
HRESULT WriteMediumProperties(CLibrary& library, std::span<SKivMediumPropertyInfo_> records);
