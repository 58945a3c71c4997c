// Bytes from a player or a source file are hostile: they are read and written only through the bounds-checked classes
// here. A layout is a set of named fields, stated once for both directions:
//
//     constexpr SField<WORD> kNumber{0};
//     constexpr SBytesField kName{2, 14};
//     const WORD number = CByteReader(record).Get(kNumber);
//     CByteWriter(record).Set(kNumber, number + 1);
#pragma once

#include "platform/Failure.h"

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

using Bytes = std::vector<BYTE>;
using ByteView = std::span<const BYTE>;
using ByteSpan = std::span<BYTE>;

inline ByteView AsBytes(std::string_view text) {
    return {reinterpret_cast<const BYTE*>(text.data()), text.size()};
}

inline std::string_view AsText(ByteView bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Four characters as the number that a big-endian field holding them reads as: "TIT2"_4cc.
using FourCC = DWORD;

consteval FourCC operator""_4cc(const char* text, std::size_t length) {
    if (length != sizeof(FourCC)) {
        Fail(E_INVALIDARG);
    }
    FourCC code = 0;
    for (const char character : std::string_view(text, length)) {
        code = code << 8 | static_cast<BYTE>(character);
    }
    return code;
}

/// A number at a fixed offset of a record.
template <std::integral T, std::endian Order = std::endian::big>
struct SField {
    std::size_t offset;

    /// The field as the first of an array: its element `index`.
    constexpr SField operator[](std::size_t index) const { return {offset + index * sizeof(T)}; }
};

template <std::integral T>
using SLittleEndianField = SField<T, std::endian::little>;

/// A run of bytes at a fixed offset of a record.
struct SBytesField {
    std::size_t offset;
    std::size_t size;
};

/// Reads by field, or onward from a position. Whatever does not lie wholly inside the bytes throws `overrun`.
class CByteReader {
public:
    explicit CByteReader(ByteView bytes, HRESULT overrun = E_FAIL) : m_bytes(bytes), m_overrun(overrun) {}

    bool Has(ULONGLONG offset, ULONGLONG size) const {
        return offset <= m_bytes.size() && size <= m_bytes.size() - offset;
    }

    ByteView Get(SBytesField field) const {
        Require(Has(field.offset, field.size), m_overrun);
        return m_bytes.subspan(field.offset, field.size);
    }

    template <class T, std::endian Order>
    T Get(SField<T, Order> field) const {
        const ByteView bytes = Get(SBytesField{field.offset, sizeof(T)});
        ULONGLONG value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value = value << 8 | bytes[Order == std::endian::big ? i : sizeof(T) - 1 - i];
        }
        return static_cast<T>(value);
    }

    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }

    ByteView ReadBytes(std::size_t size) {
        const ByteView bytes = Get(SBytesField{m_position, size});
        m_position += size;
        return bytes;
    }

    template <std::integral T, std::endian Order = std::endian::big>
    T Read() {
        return CByteReader(ReadBytes(sizeof(T))).Get(SField<T, Order>{0});
    }

private:
    ByteView m_bytes;
    HRESULT m_overrun;
    std::size_t m_position = 0;
};

/// Writes fields into a record. A field that does not fit is a fault of the caller's, and throws E_UNEXPECTED.
class CByteWriter {
public:
    explicit CByteWriter(ByteSpan bytes) : m_bytes(bytes) {}

    ByteSpan At(SBytesField field) const {
        Require(CByteReader(m_bytes).Has(field.offset, field.size), E_UNEXPECTED);
        return m_bytes.subspan(field.offset, field.size);
    }

    /// Fills the field with `value`, then with zeros.
    void Set(SBytesField field, ByteView value) const {
        Require(value.size() <= field.size, E_UNEXPECTED);
        const ByteSpan target = At(field);
        std::fill(std::ranges::copy(value, target.begin()).out, target.end(), BYTE{0});
    }

    template <class T, std::endian Order>
    void Set(SField<T, Order> field, std::type_identity_t<T> value) const {
        const ByteSpan target = At({field.offset, sizeof(T)});
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            target[Order == std::endian::big ? sizeof(T) - 1 - i : i] = static_cast<BYTE>(value >> (8 * i));
        }
    }

private:
    ByteSpan m_bytes;
};

inline void Append(Bytes& target, ByteView bytes) {
    target.insert(target.end(), bytes.begin(), bytes.end());
}

template <std::integral T, std::endian Order = std::endian::big>
void AppendNumber(Bytes& target, std::type_identity_t<T> value) {
    target.resize(target.size() + sizeof(T));
    CByteWriter(target).Set(SField<T, Order>{target.size() - sizeof(T)}, value);
}

/// The least multiple of `unit` that is not below `size`.
constexpr ULONGLONG RoundUp(ULONGLONG size, ULONGLONG unit) {
    return (size + unit - 1) / unit * unit;
}
