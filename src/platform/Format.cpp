/*
 * Expands a printf-style format by cutting it into literal text and conversions, and handing each
 * conversion to the C library with a length prefix that fits the argument. FormatList walks the
 * format from left to right and pairs conversions with arguments in order; SArgumentPrinter is the
 * visitor that picks the notation from the stored type. The letter in the format therefore only
 * refines the output and never decides how an argument is read.
 */
#include "platform/Format.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::string_view kFlagsAndWidth = "-+ #.0123456789";
constexpr std::string_view kLengthPrefixes = "hlwzI6432";

template <class Value>
std::string Print(const std::string& conversion, Value value) {
    // The first call only measures. A negative result, which reports an error, becomes an empty
    // text.
    std::string text(std::max(0, std::snprintf(nullptr, 0, conversion.c_str(), value)), '\0');
    std::snprintf(text.data(), text.size() + 1, conversion.c_str(), value);
    return text;
}

/// Prints one argument by its own type, taking from the format what suits that type.
struct SArgumentPrinter {
    std::string flags; // from the percent sign to the precision
    char letter;

    std::string operator()(SFormatArgument::SInteger number) const {
        if (letter == 'c') {
            return (*this)(std::wstring(1, static_cast<wchar_t>(number.value)));
        }
        if (std::string_view("uxXo").find(letter) != std::string_view::npos) {
            // A 32-bit value is cut back to its own width before it is widened again: an int of -1
            // prints with %x as ffffffff, not as sixteen digits.
            return Print(flags + "ll" + letter, number.is64Bit ? number.value : static_cast<unsigned>(number.value));
        }
        return Print(flags + "lld", number.is64Bit ? number.value : static_cast<int>(number.value));
    }
    // Any letter gives fixed notation here, so %g prints like %f.
    std::string operator()(double number) const { return Print(flags + 'f', number); }
    std::string operator()(std::string_view text) const { return Print(flags + 's', std::string(text).c_str()); }
    std::string operator()(std::wstring_view text) const { return (*this)(ToNarrow(text, CP_UTF8)); }
};

} // namespace

std::string FormatList(std::string_view format, FormatArguments arguments) {
    std::string text;
    const SFormatArgument* argument = arguments.begin();
    for (std::size_t start = format.find('%'); start != std::string_view::npos; start = format.find('%')) {
        const std::size_t prefix = format.find_first_not_of(kFlagsAndWidth, start + 1);
        const std::size_t letter = format.find_first_not_of(kLengthPrefixes, prefix);
        // A conversion cut off by the end of the format is left in place and joins the text with
        // the remainder below.
        if (letter == std::string_view::npos) {
            break;
        }
        text += format.substr(0, start);
        if (format[letter] == '%') {
            text += '%';
        } else if (argument == arguments.end()) {
            text += format.substr(start, letter + 1 - start);
        } else {
            const SArgumentPrinter printer{std::string(format.substr(start, prefix - start)), format[letter]};
            text += std::visit(printer, (argument++)->value);
        }
        format.remove_prefix(letter + 1);
    }
    return text += format;
}
