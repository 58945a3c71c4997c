#pragma once

#include "platform/Bytes.h"

#include <bit>
#include <string>
#include <string_view>

inline constexpr UINT kShiftJisCodePage = 932;

std::wstring ToWide(std::string_view text, UINT codePage = CP_THREAD_ACP);
std::string ToNarrow(std::wstring_view text, UINT codePage = CP_THREAD_ACP);

/// The text up to its first zero unit. An odd last byte is no part of it.
std::wstring DecodeUtf16(ByteView bytes, std::endian order = std::endian::big);
/// Two bytes a unit, with neither byte-order mark nor terminator.
Bytes EncodeUtf16(std::wstring_view text, std::endian order = std::endian::big);

/// The first `limit` units of the text, less a high surrogate at the end: a cut never leaves half a pair.
std::wstring_view CutToLength(std::wstring_view text, std::size_t limit);

/// The decimal digits that the text begins with. Nothing else counts, neither a sign nor a space.
std::wstring_view LeadingDigits(std::wstring_view text);

/// A terminated text as a view; null is the empty text.
inline std::wstring_view TextView(const wchar_t* text) {
    return text ? text : L"";
}

/// Only a to z change, whatever the locale: for file names, extensions and hexadecimal digits.
std::wstring ToUpperAscii(std::wstring_view text);
bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b);
