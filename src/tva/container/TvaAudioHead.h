#pragma once

#include "platform/Bytes.h"

#include <array>
#include <string_view>

namespace Tpd::TVA {

/// The audio header, as the bytes that the file has. The file holds the first `DHSize` of them.
///
///     head.Set(head.Total_Time, head.Get(head.Total_Time) + 1);
struct STvaAudioHead {
    static constexpr std::size_t kSmallestSize = 64;
    static constexpr std::size_t kLargestSize = 192;
    static constexpr std::string_view kIdentifier = "KQ3";

    static constexpr SBytesField DHID{0, 3}; // zeros until a transfer has completed the file
    static constexpr SField<WORD> DHSize{4};
    static constexpr SField<WORD> kFileFormat{6};
    static constexpr SBytesField kContentId{12, 20};
    static constexpr SField<DWORD> kCodecWord{32};
    static constexpr SField<DWORD> Total_Time{36}; // milliseconds
    static constexpr SField<DWORD> kFrameCount{40};
    static constexpr SField<signed char> kRelativeVolume{47};
    static constexpr SField<DWORD> kCoreCodecWord{48}; // of a lossless file's lossy core

    template <class Field>
    auto Get(Field field) const {
        return CByteReader(bytes).Get(field);
    }
    template <class T>
    void Set(SField<T> field, std::type_identity_t<T> value) {
        CByteWriter(bytes).Set(field, value);
    }
    /// Fills the field with `value`, then with zeros.
    void Set(SBytesField field, ByteView value) { CByteWriter(bytes).Set(field, value); }

    bool HasIdentifier() const { return AsText(Get(DHID)) == kIdentifier; }
    bool HasValidSize() const { return Get(DHSize) >= kSmallestSize && Get(DHSize) <= kLargestSize; }
    bool operator==(const STvaAudioHead&) const = default;

    std::array<BYTE, kLargestSize> bytes{};
};

static_assert(sizeof(STvaAudioHead) == STvaAudioHead::kLargestSize);

} // namespace Tpd::TVA
