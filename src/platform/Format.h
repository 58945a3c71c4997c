// printf's notation with typed arguments, so that a format that does not match them cannot crash.
// %s and %S take any text, narrow (UTF-8) or wide; length prefixes such as l or I64 are allowed and not needed.
#pragma once

#include "platform/Text.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

/// One argument of a format. It borrows a text, so it lives no longer than the call.
struct SFormatArgument {
    struct SInteger {
        long long value;
        bool is64Bit;
    };

    template <class T>
    requires std::is_integral_v<T> || std::is_enum_v<T> SFormatArgument(T number)
        : value(SInteger{static_cast<long long>(number), sizeof(T) > sizeof(int)}) {}
    SFormatArgument(double number) : value(number) {}
    SFormatArgument(const char* text) : value(std::string_view(text ? text : "(null)")) {}
    SFormatArgument(std::string_view text) : value(text) {}
    SFormatArgument(const std::string& text) : value(std::string_view(text)) {}
    SFormatArgument(const wchar_t* text) : value(std::wstring_view(text ? text : L"(null)")) {}
    SFormatArgument(std::wstring_view text) : value(text) {}
    SFormatArgument(const std::wstring& text) : value(std::wstring_view(text)) {}

    std::variant<SInteger, double, std::string_view, std::wstring_view> value;
};

using FormatArguments = std::initializer_list<SFormatArgument>;

/// UTF-8. Surplus arguments are ignored; a conversion without an argument stays as it is.
std::string FormatList(std::string_view format, FormatArguments arguments);

template <class... Arguments>
std::string Format(std::string_view format, const Arguments&... arguments) {
    return FormatList(format, {arguments...});
}

template <class... Arguments>
std::wstring FormatWide(std::string_view format, const Arguments&... arguments) {
    return ToWide(FormatList(format, {arguments...}), CP_UTF8);
}
