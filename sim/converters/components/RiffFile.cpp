#include "sim/converters/components/RiffFile.h"

#include "platform/Files.h"

namespace sim {

Bytes ReadWholeFile(const wchar_t* path) {
    const CHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    Require(file, LastErrorResult());
    Bytes bytes(static_cast<std::size_t>(FileSize(file.Get()).value_or(0)));
    DWORD read = 0;
    Require(ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                read == bytes.size(),
            E_FAIL);
    return bytes;
}

bool IsRiff(ByteView file) {
    return AsText(file).starts_with("RIFF");
}

ByteView RiffData(ByteView file) {
    constexpr std::size_t kFileHeaderSize = 12;
    CByteReader chunks(file);
    chunks.ReadBytes(kFileHeaderSize);
    for (;;) {
        const auto id = chunks.Read<FourCC>();
        const ByteView contents = chunks.ReadBytes(chunks.Read<DWORD, std::endian::little>());
        if (id == "data"_4cc) {
            return contents;
        }
        chunks.ReadBytes(contents.size() % 2);
    }
}

} // namespace sim
