/*
 * Converts text between wide strings, code pages and UTF-16 bytes of either order, and offers
 * small operations on wide text that ignore the locale. The code-page conversions call the system
 * twice, first for the length and then for the text. CutToLength and LeadingDigits return views
 * into their argument, so the caller must keep that text alive.
 */
#include "platform/Text.h"

#include <algorithm>

namespace {

wchar_t UpperAscii(wchar_t unit) {
    return unit >= L'a' && unit <= L'z' ? static_cast<wchar_t>(unit - L'a' + L'A') : unit;
}

/// Where a unit's high byte stands among its two.
std::size_t HighByteIndex(std::endian order) {
    // The low byte is at 1 minus this index.
    return order == std::endian::big ? 0 : 1;
}

} // namespace

std::wstring ToWide(std::string_view text, UINT codePage) {
    const auto convert = [&](wchar_t* buffer, int capacity) {
        return MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), buffer, capacity);
    };
    // An empty text skips the call, because the system treats a length of 0 as an error. A failed
    // conversion also measures 0 and so gives an empty string.
    std::wstring wide(text.empty() ? 0 : convert(nullptr, 0), L'\0');
    if (!wide.empty()) {
        convert(wide.data(), static_cast<int>(wide.size()));
    }
    return wide;
}

std::string ToNarrow(std::wstring_view text, UINT codePage) {
    const auto convert = [&](char* buffer, int capacity) {
        return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer, capacity, nullptr,
                                   nullptr);
    };
    std::string narrow(text.empty() ? 0 : convert(nullptr, 0), '\0');
    if (!narrow.empty()) {
        convert(narrow.data(), static_cast<int>(narrow.size()));
    }
    return narrow;
}

std::wstring DecodeUtf16(ByteView bytes, std::endian order) {
    const std::size_t high = HighByteIndex(order);
    const auto unitAt = [&](std::size_t i) {
        // The bytes 30 42 give 0x3042 in big-endian order and 0x4230 in little-endian order.
        return static_cast<wchar_t>(bytes[2 * i + high] << 8 | bytes[2 * i + 1 - high]);
    };
    std::size_t length = 0;
    // Halving the size drops an odd last byte, and the bound is tested before the unit is read.
    while (length < bytes.size() / 2 && unitAt(length) != 0) {
        ++length;
    }
    std::wstring text(length, L'\0');
    for (std::size_t i = 0; i < length; ++i) {
        text[i] = unitAt(i);
    }
    return text;
}

Bytes EncodeUtf16(std::wstring_view text, std::endian order) {
    const std::size_t high = HighByteIndex(order);
    Bytes bytes(2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i + high] = HIBYTE(text[i]);
        bytes[2 * i + 1 - high] = LOBYTE(text[i]);
    }
    return bytes;
}

std::wstring_view CutToLength(std::wstring_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    text = text.substr(0, limit);
    // With a limit of 2, the letter A followed by a surrogate pair is cut to A alone. A limit of 0
    // leaves nothing, hence the test before back().
    if (!text.empty() && IS_HIGH_SURROGATE(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::wstring_view LeadingDigits(std::wstring_view text) {
    // "12a" gives "12" and "a" gives an empty view; when all are digits the search returns npos
    // and the whole text stays.
    return text.substr(0, text.find_first_not_of(L"0123456789"));
}

std::wstring ToUpperAscii(std::wstring_view text) {
    std::wstring upper(text);
    std::ranges::transform(upper, upper.begin(), UpperAscii);
    return upper;
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
    return std::ranges::equal(a, b, {}, UpperAscii, UpperAscii);
}
