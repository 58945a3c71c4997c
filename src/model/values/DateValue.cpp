/*
 * Converts a stored date to and from parts, text and a packed DOS number; input that cannot be
 * converted leaves the old date in place.
 */
#include "model/values/DateValue.h"

#include "platform/Text.h"
#include "platform/Variant.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kBaseYear = 1900;
constexpr int kDosBaseYear = 1980;

} // namespace

SDateParts CKivDateType::GetParts() const {
    SDateParts parts = SplitDate(m_date).value_or(SDateParts{.year = kBaseYear});
    parts.year -= kBaseYear;
    return parts;
}

void CKivDateType::SetParts(SDateParts parts) {
    // Capped first, so that adding 1900 cannot overflow.
    parts.year = std::min(parts.year, INT_MAX - kBaseYear) + kBaseYear;
    m_date = JoinDate(parts).value_or(m_date);
}

std::wstring CKivDateType::GetText() const {
    return FormatDate(SplitDate(m_date).value_or(SDateParts{.year = kBaseYear}));
}

CKivDateType& CKivDateType::SetText(std::wstring_view text) {
    // Measured and read as narrow text, in which a character may take two bytes and a digit of another script is none.
    if (const std::optional<SDateParts> parts = ScanDate(ToNarrow(text))) {
        m_date = JoinDate(*parts).value_or(m_date);
    } else {
        // The assignment comes after the conversion, so a failure, which `Guarded` swallows, keeps
        // the old date.
        Guarded([&] { m_date = CVariant::Converted(CVariant::FromText(text), VT_DATE).date; });
    }
    return *this;
}

// Seconds are halved to fit five bits. 1980/01/01 00:00:00 packs to 0x00210000 and is returned as
// 0x00002100.
ULONG CKivDateType::GetUlong() const {
    const SDateParts parts = GetParts();
    const auto years = static_cast<ULONG>(parts.year + kBaseYear - kDosBaseYear);
    return __builtin_bswap32(years << 25 | parts.month << 21 | parts.day << 16 | parts.hour << 11 | parts.minute << 5 |
                             parts.second / 2);
}
