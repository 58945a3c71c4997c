#pragma once

#include "api/Win32.h"

#include <cstdint>
#include <string_view>

/// The number that `count` upper-case hexadecimal digits of a GUID's text stand for.
consteval std::uint32_t UuidDigits(std::string_view text, std::size_t first, std::size_t count) {
    std::uint32_t value = 0;
    for (const char digit : text.substr(first, count)) {
        value = value * 16 + static_cast<std::uint32_t>(digit <= '9' ? digit - '0' : digit - 'A' + 10);
    }
    return value;
}

/// Makes `__uuidof(type)` answer the GUID written without braces in `text`. Use at global scope.
#define KIV_DECLARE_UUID(type, text)                                                               \
    __CRT_UUID_DECL(type, UuidDigits(text, 0, 8), UuidDigits(text, 9, 4), UuidDigits(text, 14, 4), \
                    UuidDigits(text, 19, 2), UuidDigits(text, 21, 2), UuidDigits(text, 24, 2),     \
                    UuidDigits(text, 26, 2), UuidDigits(text, 28, 2), UuidDigits(text, 30, 2),     \
                    UuidDigits(text, 32, 2), UuidDigits(text, 34, 2))
