#pragma once

#include "engine/library/Library.h"

/// Stores each record's values and writes its result; nothing else of the host's records changes. S_FALSE when any was
/// not stored. An unknown item is thrown.
HRESULT WriteItemProperties(CLibrary& library, ItemId item, std::span<SKivItemPropertyInfo_> records);

/// One property, with all that follows from it for the trees and the next commit. S_FALSE when it does not apply.
HRESULT WriteItemProperty(CLibrary& library, ItemId item, EKivItemProperty id, std::span<const VARIANT> values);
