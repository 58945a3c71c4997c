#pragma once

#include "platform/Bytes.h"
#include "platform/Handle.h"

#include <optional>

namespace sim {

/// Where a part of a file lies.
struct SFileRange {
    ULONGLONG offset = 0;
    ULONG size = 0;
};

/// A source file, open for reading. Throws the system's error.
CHandle OpenSourceFile(const wchar_t* path);
/// Fills `bytes` from `offset` on. Throws E_FAIL when the file ends first.
void ReadAt(HANDLE file, ULONGLONG offset, ByteSpan bytes);
Bytes ReadRange(HANDLE file, SFileRange range);
Bytes ReadWholeFile(const wchar_t* path);
/// The whole file, or at most 4 GiB of it.
SFileRange WholeFile(HANDLE file);

/// The "data" chunk of a RIFF file, found without reading what lies before it. None when the file is no RIFF file;
/// throws E_FAIL when it has no such chunk, or the chunk is cut short.
std::optional<SFileRange> RiffData(HANDLE file);

} // namespace sim
