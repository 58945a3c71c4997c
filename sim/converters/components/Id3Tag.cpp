#include "sim/converters/components/Id3Tag.h"

#include "platform/Text.h"

namespace sim {
namespace {

constexpr std::size_t kHeaderSize = 10; // of the tag, and of each frame
constexpr SField<BYTE> kVersion{3};
constexpr SField<DWORD> kTagSize{6};
constexpr SField<FourCC> kFrameId{0};
constexpr SField<DWORD> kFrameSize{4};

/// Seven bits to a byte.
DWORD FromSyncSafe(DWORD value) {
    return (value & 0x7F) | (value >> 1 & 0x3F80) | (value >> 2 & 0x1FC000) | (value >> 3 & 0xFE00000);
}

std::wstring DecodeText(ByteView frame) {
    enum EEncoding : BYTE { Latin1, Utf16WithMark, Utf16BigEndian, Utf8 };
    constexpr UINT kLatin1CodePage = 28591;
    constexpr WORD kByteOrderMark = 0xFEFF;
    CByteReader reader(frame);
    const auto encoding = reader.Read<BYTE>();
    const bool littleEndian =
        encoding == Utf16WithMark && reader.Remaining() != 0 && reader.Read<WORD>() != kByteOrderMark;
    const ByteView text = reader.ReadBytes(reader.Remaining());
    if (encoding == Utf16WithMark || encoding == Utf16BigEndian) {
        return DecodeUtf16(text, littleEndian ? std::endian::little : std::endian::big);
    }
    return ToWide(AsText(text).substr(0, AsText(text).find('\0')), encoding == Utf8 ? CP_UTF8 : kLatin1CodePage);
}

} // namespace

std::size_t Id3TagSize(ByteView file) {
    return AsText(file).starts_with("ID3") ? kHeaderSize + FromSyncSafe(CByteReader(file).Get(kTagSize)) : 0;
}

std::map<FourCC, std::wstring> ReadId3Texts(ByteView file) {
    std::map<FourCC, std::wstring> texts;
    Guarded([&] {
        CByteReader tag(CByteReader(file).ReadBytes(Id3TagSize(file)));
        const bool syncSafeSizes = CByteReader(tag.ReadBytes(kHeaderSize)).Get(kVersion) >= 4;
        while (tag.Remaining() > kHeaderSize) {
            const CByteReader header(tag.ReadBytes(kHeaderSize));
            const DWORD size = header.Get(kFrameSize);
            const ByteView frame = tag.ReadBytes(syncSafeSizes ? FromSyncSafe(size) : size);
            if (HIBYTE(HIWORD(header.Get(kFrameId))) == 'T' && !frame.empty()) {
                texts[header.Get(kFrameId)] = DecodeText(frame);
            }
        }
    });
    return texts;
}

} // namespace sim
