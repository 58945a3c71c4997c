/*
 * Finds a JPEG's height and width by walking its segments up to the frame header, then builds the
 * picture's names for the player from them. GetImageSize rewinds the file, so it can be asked
 * again. Reads go through ReadNumber, which keeps m_position in step with the file for the search
 * limit.
 */
#include "transfer/local/PCFileJpeg.h"

#include "platform/Format.h"

#include <array>

namespace {

constexpr WORD kStartOfImage = 0xFFD8;
constexpr BYTE kMarkerPrefix = 0xFF;
constexpr BYTE kStuffing = 0x00;
constexpr BYTE kEndOfImage = 0xD9;
/// The frame header must come before this.
constexpr LONG kSearchLimit = 0x40000;

constexpr int kFrameHeaderSize = 8;
constexpr int kComponentSize = 3;

constexpr bool IsFrameHeader(BYTE marker) {
    // 0xC4 and 0xCC lie within the range but carry coding tables, not a frame.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC;
}

constexpr bool HasLength(BYTE marker) {
    // These markers stand alone, so the next marker follows at once.
    return marker != 0x01 && (marker < 0xD0 || marker > 0xD8);
}

void RequireJpeg(bool holds) {
    Require(holds, E_KIV_NOTSUPPORTED);
}

} // namespace

template <class Number>
Number CPCFileJpeg::ReadNumber() {
    std::array<BYTE, sizeof(Number)> bytes{};
    RequireJpeg(Read(bytes) == bytes.size());
    m_position += sizeof(Number);
    return CByteReader(bytes).Read<Number>();
}

BYTE CPCFileJpeg::ReadNextMarker() {
    for (bool afterPrefix = false;;) {
        RequireJpeg(m_position < kSearchLimit);
        const auto byte = ReadNumber<BYTE>();
        // A prefix followed by 0x00 is data, not a marker: 12 FF 00 FF E0 answers E0.
        if (afterPrefix && byte != kStuffing) {
            RequireJpeg(byte != kEndOfImage);
            return byte;
        }
        afterPrefix = byte == kMarkerPrefix;
    }
}

BYTE CPCFileJpeg::SkipSegment(BYTE marker) {
    RequireJpeg(marker != kStuffing && marker != kEndOfImage && marker != kMarkerPrefix);
    if (HasLength(marker)) {
        // The length counts its own two bytes: 16 leaves 14 to skip.
        const LONG rest = ReadNumber<WORD>() - static_cast<LONG>(sizeof(WORD));
        Seek(rest, FILE_CURRENT);
        m_position += rest;
    }
    RequireJpeg(ReadNumber<BYTE>() == kMarkerPrefix);
    return ReadNumber<BYTE>();
}

SImageSize CPCFileJpeg::GetImageSize() {
    Seek(0, FILE_BEGIN);
    m_position = 0;
    RequireJpeg(ReadNumber<WORD>() == kStartOfImage);
    for (BYTE marker = ReadNextMarker(); !IsFrameHeader(marker);) {
        marker = SkipSegment(marker);
        RequireJpeg(m_position < kSearchLimit);
    }
    const auto length = ReadNumber<WORD>();
    ReadNumber<BYTE>(); // the sample precision
    // Braced initializers run in order, so the height is read first, as the file stores it.
    const SImageSize size{.height = ReadNumber<WORD>(), .width = ReadNumber<WORD>()};
    // Three components need a length of 8 + 3 * 3 = 17.
    RequireJpeg(length == kFrameHeaderSize + kComponentSize * ReadNumber<BYTE>());
    return size;
}

SDevicePictureName CPCFileJpeg::MakeDeviceFileName(ULONG pictureIndex, WORD kind, WORD groupNumber) {
    constexpr WORD kFolderMask = 0x1F;
    Require(IsOpen(), E_KIV_INVALIDSTATE);
    SImageSize size = GetImageSize();
    if (!size.FitsName()) {
        // One side above 999 zeroes both, and the name then begins "000000;".
        size = {};
    }
    const auto letter = [](int nibble) { return static_cast<wchar_t>(L'G' + (nibble & 0xF)); };
    // Kind 0x12 gives "HI"; kinds 0 and 1 share "1G".
    const std::wstring tree = kind > 1 ? std::wstring{letter(kind >> 4), letter(kind)} : L"1G";
    // Indexes 1, 2 and 3 give "01", "02" and "11".
    const std::wstring variant =
        pictureIndex == 0 ? L"P0" : FormatWide("%d%d", (pictureIndex - 1) / 2, (pictureIndex + 1) % 2 + 1);
    // The low five bits spread groups over 32 folders: group 0x0123 goes to 20P03.
    const std::wstring name =
        FormatWide("20P%02X\\", groupNumber & kFolderMask) + tree + FormatWide("%04X", groupNumber) + variant + L".JPG";
    return {L"\\TVRAUDIO\\" + name, FormatWide("%03d%03d;", size.height, size.width) + name};
}
