#pragma once

#include "tests/support/Testing.h"

#include <string>
#include <vector>

// The trace's box-drawing characters in code page 932.
inline const std::string kBar = "\x84\xA0";
inline const std::string kEntry = "\x84\xA1";
inline const std::string kExit = "\x84\xA4";

inline std::string ReadText(const std::filesystem::path& file) {
    return std::string(AsText(ReadAllBytes(file)));
}

/// The lines of a log, each without its CR LF and without the two bracketed fields that lead it.
inline std::vector<std::string> LinesOf(std::string_view log) {
    std::vector<std::string> lines;
    while (!log.empty()) {
        const std::size_t start = log.find(']', log.find(']') + 1) + 1;
        const std::size_t end = log.find("\r\n");
        Require(end != std::string_view::npos && start <= end, E_FAIL);
        lines.emplace_back(log.substr(start, end - start));
        log.remove_prefix(end + 2);
    }
    return lines;
}
