/*
 * Translates between the ten raw bytes that open a tag part and the fields of STagHeader.
 */
#include "tva/tag/TagHeader.h"

namespace Tpd::TVA {
namespace {

constexpr SBytesField kIdentifier{0, 3};
constexpr SField<WORD> kVersion{3};
constexpr SField<BYTE> kFlags{5};

// The size is synchsafe: four digits of seven bits, the highest first.
constexpr SField<BYTE> kSizeDigits{6};
constexpr std::size_t kDigitCount = 4;
constexpr std::size_t kDigitBits = 7;
constexpr DWORD kDigitMask = 0x7F;

} // namespace

std::optional<STagHeader> STagHeader::Decode(const Image& image) {
    const CByteReader reader(image);
    const std::string_view name = AsText(reader.Get(kIdentifier));
    if (name != "kq3" && name != "ID3") {
        return std::nullopt;
    }

    STagHeader header{.version = reader.Get(kVersion), .flags = reader.Get(kFlags)};
    // The identifier that was found is kept, so Encode writes back the same one.
    std::ranges::copy(name, header.identifier.begin());
    for (std::size_t i = 0; i < kDigitCount; ++i) {
        // The top bit of each byte is ignored. The bytes 00 00 10 00 give the digits 0, 0, 16, 0
        // and so 16 * 128 = 2048.
        header.bodySize = header.bodySize << kDigitBits | (reader.Get(kSizeDigits[i]) & kDigitMask);
    }
    return header;
}

STagHeader::Image STagHeader::Encode() const {
    Image image{};
    const CByteWriter writer(image);
    writer.Set(kIdentifier, AsBytes({identifier.data(), identifier.size()}));
    writer.Set(kVersion, version);
    writer.Set(kFlags, flags);
    for (std::size_t i = 0; i < kDigitCount; ++i) {
        // The shifts are 21, 14, 7 and 0: 1014 is 7 * 128 + 118 and becomes 00 00 07 76. Bits
        // above the 28th would be lost, so bodySize must stay within kLargestBodySize.
        writer.Set(kSizeDigits[i], bodySize >> (kDigitBits * (kDigitCount - 1 - i)) & kDigitMask);
    }
    return image;
}

} // namespace Tpd::TVA
