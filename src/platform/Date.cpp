#include "platform/Date.h"

#include "platform/Format.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace {

using namespace std::chrono;

constexpr sys_days kDayZero = 1899y / December / 30;
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;
constexpr DATE kFirstDay = -657434.0;
constexpr DATE kDayAfterLast = 2958466.0;
constexpr int kSecondsPerDay = 86400;

} // namespace

std::optional<SDateParts> SplitDate(DATE date) {
    if (!(date > kFirstDay - 1 && date < kDayAfterLast)) {
        return std::nullopt;
    }
    // Before day zero the days count backwards, but the time of day still counts forwards.
    double wholeDays = 0;
    const double fraction = std::abs(std::modf(date, &wholeDays));
    const sys_seconds moment =
        kDayZero + days(static_cast<int>(wholeDays)) + seconds(std::lround(fraction * kSecondsPerDay));
    const year_month_day day{floor<days>(moment)};
    const hh_mm_ss time{moment - floor<days>(moment)};
    return SDateParts{static_cast<int>(day.year()),
                      static_cast<int>(static_cast<unsigned>(day.month())),
                      static_cast<int>(static_cast<unsigned>(day.day())),
                      static_cast<int>(time.hours().count()),
                      static_cast<int>(time.minutes().count()),
                      static_cast<int>(time.seconds().count())};
}

std::optional<DATE> JoinDate(const SDateParts& parts) {
    const auto within = [](int value, int first, int last) { return first <= value && value <= last; };
    const year_month_day date{year(parts.year), month(parts.month), day(parts.day)};
    if (!within(parts.year, kFirstYear, kLastYear) || !within(parts.month, 1, 12) || !within(parts.day, 1, 31) ||
        !date.ok() || !within(parts.hour, 0, 23) || !within(parts.minute, 0, 59) || !within(parts.second, 0, 59)) {
        return std::nullopt;
    }
    const auto wholeDays = static_cast<double>((sys_days(date) - kDayZero).count());
    const double fraction =
        static_cast<double>((hours(parts.hour) + minutes(parts.minute) + seconds(parts.second)).count()) /
        kSecondsPerDay;
    return wholeDays < 0 ? wholeDays - fraction : wholeDays + fraction;
}

std::wstring FormatDate(const SDateParts& parts) {
    return FormatWide("%04d/%02d/%02d %02d:%02d:%02d", parts.year, parts.month, parts.day, parts.hour, parts.minute,
                      parts.second);
}

std::optional<SDateParts> ScanDate(std::string_view text) {
    if (text.size() > std::string_view("YYYY/MM/DD hh:mm:ss").size()) {
        return std::nullopt;
    }
    SDateParts parts;
    const std::pair<int*, char> fields[] = {
        {&parts.year, '/'}, {&parts.month, '/'}, {&parts.day, ' '}, {&parts.hour, ':'}, {&parts.minute, ':'}};
    for (const auto& [field, separator] : fields) {
        const std::size_t end = text.find(separator);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        *field = std::atoi(std::string(text.substr(0, end)).c_str());
        text.remove_prefix(end + 1);
    }
    parts.second = std::atoi(std::string(text).c_str());
    return parts;
}
