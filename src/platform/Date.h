#pragma once

#include "api/Win32.h"

#include <optional>
#include <string>
#include <string_view>

/// The calendar fields of an OLE date, with the full year.
struct SDateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

/// To the nearest second. None outside the years 100 to 9999.
std::optional<SDateParts> SplitDate(DATE date);
/// None for fields that form no date.
std::optional<DATE> JoinDate(const SDateParts& parts);

/// "YYYY/MM/DD hh:mm:ss".
std::wstring FormatDate(const SDateParts& parts);
/// The numbers between the separators of that form, unchecked, read as ASCII digits from a narrow text. None for a
/// longer text, or one without the separators.
std::optional<SDateParts> ScanDate(std::string_view text);
