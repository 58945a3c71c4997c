/*
 * Turns variant values into the texts that frames store, and tests values against the fixed forms
 * of some properties. The property's table row selects a year, a date or a plain text, and the
 * system's variant conversion does the work where the value has another type. A year or date that
 * cannot be read still yields a text, while a missing plain text throws. The separate check is
 * stricter and converts less, so it can refuse values that the conversion would take.
 */
#include "tva/property/PropertyText.h"

#include "platform/Bstr.h"
#include "platform/Date.h"
#include "platform/Format.h"
#include "tva/property/FrameTable.h"

#include <cwchar>

namespace Tpd::TVA {
namespace {

constexpr std::size_t kDateLength = std::wstring_view(L"YYYY/MM/DD hh:mm:ss").size();
constexpr int kDateFieldCount = 6;
constexpr SDateParts kInvalidDate{-1, -1, -1, -1, -1, -1};
constexpr std::size_t kYearLength = 4;
constexpr ULONG kLastYear = 9999;

std::optional<CVariant> Coerced(const VARIANT& value, VARTYPE type) {
    CVariant result;
    const HRESULT outcome = VariantChangeType(&result, const_cast<VARIANT*>(&value), 0, type);
    // Lack of memory must throw here, or callers would take it for a value that has no such form.
    Require(outcome != E_OUTOFMEMORY, outcome);
    return SUCCEEDED(outcome) ? std::optional(std::move(result)) : std::nullopt;
}

std::wstring YearText(const VARIANT& value) {
    const std::optional<CVariant> year = Coerced(value, VT_UI4);
    // Pads to four digits: 987 becomes "0987". A value above 9999, or one that is no number, gives
    // an empty text, so the result has one of the two lengths that IsYear accepts.
    return year && year->ulVal <= kLastYear ? FormatWide("%04d", year->ulVal) : std::wstring();
}

std::optional<DATE> DateOf(const VARIANT& value) {
    // The system reads a text by the user's locale and calendar, so the file's own form is tried first.
    if (const auto date = value.vt == VT_BSTR ? ParseDateText(BstrView(value.bstrVal)) : std::nullopt) {
        return date;
    }
    const std::optional<CVariant> date = Coerced(value, VT_DATE);
    return date ? std::optional(date->date) : std::nullopt;
}

std::wstring DateText(const VARIANT& value) {
    const std::optional<DATE> date = DateOf(value);
    // A value without a date, and a date that cannot be split, both reach FormatDate with every
    // part at -1 instead of being refused.
    return FormatDate(date ? SplitDate(*date).value_or(kInvalidDate) : kInvalidDate);
}

bool IsInitial(const VARIANT& value) {
    // Counts UTF-16 units, so a character made of a surrogate pair has length 2 and fails. A null
    // BSTR has length 0 and fails too.
    return value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 1;
}

bool IsDigits(const VARIANT& value) {
    const std::optional<std::wstring> text = PlainText(value);
    // An empty text passes, as nothing in it is outside the digits. Numbers are converted first,
    // so the integer 7 passes as "7".
    return text && text->find_first_not_of(kDecimalDigits) == std::wstring::npos;
}

bool IsYear(const VARIANT& value) {
    if (value.vt != VT_BSTR) {
        return false;
    }
    const std::size_t length = SysStringLen(value.bstrVal);
    return (length == 0 || length == kYearLength) && IsDigits(value);
}

bool IsDate(const VARIANT& value) {
    // No conversion by locale is tried here, unlike in DateOf: a text must have the file's own
    // form, and a plain number is no date.
    return (value.vt == VT_BSTR && ParseDateText(BstrView(value.bstrVal))) ||
           (value.vt == VT_DATE && SplitDate(value.date));
}

} // namespace

std::optional<std::wstring> PlainText(const VARIANT& value) {
    const std::optional<CVariant> text = Coerced(value, VT_BSTR);
    return text ? std::optional(std::wstring(BstrView(text->bstrVal))) : std::nullopt;
}

std::optional<DATE> ParseDateText(std::wstring_view text, EDateFields fields) {
    // The scan below takes fields shorter than their widths, so this test for 19 characters is
    // what refuses a text such as "2024/1/2 3:04:05".
    if (text.size() != kDateLength) {
        return std::nullopt;
    }
    SDateParts parts;
    const int read = std::swscanf(std::wstring(text).c_str(), L"%04d/%02d/%02d %02d:%02d:%02d", &parts.year,
                                  &parts.month, &parts.day, &parts.hour, &parts.minute, &parts.second);
    // The scan returns how many fields it filled. "2024/05/xx 10:00:00" stops after 2, which is
    // refused under All but goes on to JoinDate under AsFarAsReadable.
    return read == kDateFieldCount || fields == EDateFields::AsFarAsReadable ? JoinDate(parts) : std::nullopt;
}

std::wstring PrepareValueForFrame(EPropertyId id, const VARIANT& value) {
    const SPropertyRow* row = ConvertPropIdToFrameId(id);
    const EValueForm form = row ? row->form : EValueForm::AsGiven;
    if (form == EValueForm::Year) {
        return YearText(value);
    }
    if (form == EValueForm::Date) {
        return DateText(value);
    }
    // The Text form converts whatever has a text, so the number 5 becomes "5". With AsGiven, which
    // also covers an id without a table row, only a BSTR is taken and the number 5 throws.
    std::optional<std::wstring> text =
        form == EValueForm::Text || value.vt == VT_BSTR ? PlainText(value) : std::nullopt;
    if (!text) {
        Fail(DISP_E_TYPEMISMATCH);
    }
    return std::move(*text);
}

bool CheckMetadataProperty(EPropertyId id, std::span<const VARIANT> values) {
    // Exactly one value must be given; an empty span and a span of two both fail before the value
    // is looked at.
    const auto isOne = [&](bool (*fits)(const VARIANT&)) { return values.size() == 1 && fits(values.front()); };
    switch (id) {
    case eProp_Album_ArtistInitial:
        return isOne(IsInitial);
    case eProp_Track_Number:
    case eProp_Track_Length:
        return isOne(IsDigits);
    case eProp_Track_Year:
        return isOne(IsYear);
    case eProp_Track_ReleaseDate:
        return isOne(IsDate);
    default:
        return true;
    }
}

} // namespace Tpd::TVA
