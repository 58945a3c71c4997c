#pragma once

#include "platform/Text.h"

#include <string>
#include <string_view>

/// Makes names fit for kernel objects and files.
class CKivStringReplacer {
public:
    /// Left to right, without overlap.
    static std::wstring ReplaceAll(std::wstring text, std::wstring_view search, std::wstring_view replacement) {
        for (std::size_t at = text.find(search); !search.empty() && at != std::wstring::npos;
             at = text.find(search, at + replacement.size())) {
            text.replace(at, search.size(), replacement);
        }
        return text;
    }

    static std::wstring ReplaceCharsWide(std::wstring text, std::wstring_view characters,
                                         std::wstring_view replacement) {
        for (const wchar_t& character : characters) {
            text = ReplaceAll(std::move(text), {&character, 1}, replacement);
        }
        return text;
    }

    /// By way of wide text, because the second byte of a double-byte character may look like a backslash.
    static std::string ReplaceChars(std::string_view text, std::wstring_view characters,
                                    std::wstring_view replacement) {
        return ToNarrow(ReplaceCharsWide(ToWide(text), characters, replacement));
    }
};
