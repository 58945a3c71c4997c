#pragma once

#include "platform/Bytes.h"

#include <array>
#include <optional>

namespace Tpd::TVA {

/// The ten bytes that open a tag part.
struct STagHeader {
    static constexpr std::size_t kSize = 10;
    static constexpr DWORD kLargestBodySize = 0x0FFFFFFF;
    using Image = std::array<BYTE, kSize>;

    /// None unless the bytes begin with "kq3" or "ID3".
    static std::optional<STagHeader> Decode(const Image& image);
    Image Encode() const;

    /// The size of the whole tag part.
    DWORD TotalSize() const { return DWORD{kSize} + bodySize; }

    std::array<char, 3> identifier{'k', 'q', '3'};
    WORD version = 0x0300;
    BYTE flags = 0;
    DWORD bodySize = 0; // frames and padding; 28 bits
};

} // namespace Tpd::TVA
