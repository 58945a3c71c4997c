#include "sim/converters/components/RiffFile.h"

#include "platform/Files.h"

#include <limits>

namespace sim {

CHandle OpenSourceFile(const wchar_t* path) {
    CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    Require(file, LastErrorResult());
    return file;
}

void ReadAt(HANDLE file, ULONGLONG offset, ByteSpan bytes) {
    DWORD read = 0;
    Require(SeekFile(file, static_cast<LONGLONG>(offset), FILE_BEGIN).has_value(), E_FAIL);
    Require(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size(),
            E_FAIL);
}

Bytes ReadRange(HANDLE file, SFileRange range) {
    Bytes bytes(range.size);
    ReadAt(file, range.offset, bytes);
    return bytes;
}

Bytes ReadWholeFile(const wchar_t* path) {
    const CHandle file = OpenSourceFile(path);
    return ReadRange(file.Get(), WholeFile(file.Get()));
}

SFileRange WholeFile(HANDLE file) {
    const auto size = static_cast<ULONGLONG>(FileSize(file).value_or(0));
    return {0, static_cast<ULONG>(std::min<ULONGLONG>(size, std::numeric_limits<ULONG>::max()))};
}

std::optional<SFileRange> RiffData(HANDLE file) {
    constexpr ULONG kFileHeaderSize = 12;
    constexpr ULONG kChunkHeaderSize = 8;
    const ULONGLONG fileSize = WholeFile(file).size;
    if (fileSize < kFileHeaderSize || !AsText(ReadRange(file, {0, kFileHeaderSize})).starts_with("RIFF")) {
        return std::nullopt;
    }
    for (ULONGLONG offset = kFileHeaderSize;;) {
        const Bytes header = ReadRange(file, {offset, kChunkHeaderSize});
        CByteReader fields(header);
        const auto id = fields.Read<FourCC>();
        const auto size = fields.Read<DWORD, std::endian::little>();
        offset += kChunkHeaderSize;
        Require(size <= fileSize - std::min(offset, fileSize), E_FAIL);
        if (id == "data"_4cc) {
            return SFileRange{offset, size};
        }
        offset += size + size % 2;
    }
}

} // namespace sim
