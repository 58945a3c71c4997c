#pragma once

#include "platform/Bytes.h"

namespace sim {

/// Throws the system's error.
Bytes ReadWholeFile(const wchar_t* path);

bool IsRiff(ByteView file);
/// The "data" chunk. Throws E_FAIL when there is none, or it is cut short.
ByteView RiffData(ByteView file);

} // namespace sim
