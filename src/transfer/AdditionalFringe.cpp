/*
 * Checks the properties in a pack against a table of permitted ids, each with a test for its
 * values. CheckAdditionalFringe fetches the ids, finds each one's rule and passes the values to
 * it; the first unknown id, failed call or rejected value ends the check with false. The tests
 * look at the number of values and their VARIANT types before they read any contents. A pack
 * without ids passes.
 */
#include "transfer/AdditionalFringe.h"

#include "api/Converters.h"
#include "api/PcFileProperties.h"
#include "platform/Bstr.h"
#include "platform/ComObject.h"
#include "platform/Table.h"
#include "platform/Variant.h"

namespace {

using Values = std::span<const VARIANT>;

std::optional<std::wstring_view> OneText(Values values) {
    return values.size() == 1 && values[0].vt == VT_BSTR ? std::optional(BstrView(values[0].bstrVal)) : std::nullopt;
}

std::optional<LONGLONG> OneNumber(Values values) {
    constexpr VARTYPE kTypes[] = {VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
    // Other types, among them VT_BOOL, VT_I8 and texts that hold digits, are not numbers here.
    if (values.size() != 1 || std::ranges::count(kTypes, values[0].vt) == 0) {
        return std::nullopt;
    }
    // Apart, because not every system's conversion keeps this type's sign.
    return values[0].vt == VT_I1 ? static_cast<signed char>(values[0].cVal)
                                 : CVariant::Converted(values[0], VT_I8).llVal;
}

template <std::size_t Longest = std::wstring_view::npos>
bool IsText(Values values) {
    return OneText(values) && OneText(values)->size() <= Longest;
}

bool IsYear(Values values) {
    constexpr std::size_t kDigits = 4;
    const std::optional<std::wstring_view> text = OneText(values);
    // "1999" and the empty text pass; "99" and "199x" do not.
    return text && (text->empty() || text->size() == kDigits) &&
           text->find_first_not_of(L"0123456789") == std::wstring_view::npos;
}

template <LONGLONG Highest>
bool IsNumber(Values values) {
    const std::optional<LONGLONG> number = OneNumber(values);
    return number && *number >= 0 && *number <= Highest;
}

bool IsManualRate(Values values) {
    constexpr LONGLONG kMostStars = 5;
    constexpr LONGLONG kUnrated = 255; // or, as a signed byte, -1
    // The byte FF arrives as 255 in a VT_UI1 and as -1 in a VT_I1, and both are accepted. So are 0
    // to 5, while 6 is refused.
    return IsNumber<kMostStars>(values) || OneNumber(values) == kUnrated || OneNumber(values) == -1;
}

bool AreImages(Values values) {
    // An empty list passes. The query only probes for the interface, and the ComPtr gives the
    // reference back at once.
    return std::ranges::all_of(values, [](const VARIANT& value) {
        ComPtr<ITvrBinaryProp> image;
        return value.vt == VT_UNKNOWN && value.punkVal &&
               SUCCEEDED(value.punkVal->QueryInterface(IID_PPV_ARGS(&image)));
    });
}

bool IsOneImageAtMost(Values values) {
    // Tells no image from one image, both allowed, and refuses two.
    return values.size() <= 1 && AreImages(values);
}

bool AreByteArrays(Values values) {
    return std::ranges::all_of(values, [](const VARIANT& value) { return value.vt == (VT_ARRAY | VT_UI1); });
}

struct SRule {
    ULONG id;
    bool (*accepts)(Values);
};

// This list is also the set of permitted ids: one without a row is refused, whatever its values.
// The template arguments are inclusive limits, so a text of 255 units still passes IsText<255>.
constexpr SRule kRules[] = {
    {tpcAlbum_artist, IsText<255>},
    {tpcAlbum_artistInitial, IsText<1>},
    {tpcTrack_number, IsNumber<MAXLONG>},
    {tpcTrack_autoRate, IsNumber<50>},
    {tpcTrack_manualRate, IsManualRate},
    {tpcTrack_title, IsText<>},
    {tpcTrack_genre, IsText<>},
    {tpcTrack_albumTitle, IsText<>},
    {tpcTrack_artist, IsText<>},
    {tpcTrack_coverArt, AreImages},
    {tpcTrack_thumbnail, AreImages},
    {tpcTrack_defaultCoverArt, IsOneImageAtMost},
    {tpcTrack_year, IsYear},
    {tpcTrack_sortTitle, IsText<>},
    {tpcTrack_sortAlbumTitle, IsText<>},
    {tpcTrack_sortArtist, IsText<>},
    {tpcTrack_soundProfile, AreByteArrays},
};

} // namespace

bool CheckAdditionalFringe(IKivTvrPropertyPack& pack) {
    CTaskArray<LONG> ids;
    if (FAILED(pack.GetPropertyIds(ids.PutCount(), ids.Put()))) {
        return false;
    }
    return std::ranges::all_of(ids, [&](LONG id) {
        const SRule* rule = FindRow(kRules, static_cast<ULONG>(id), &SRule::id);
        // Declared inside the lambda, so that each property's values are freed before the next is
        // fetched.
        CKivVariantArray values;
        // The order matters: the rule is tested for null and the call for success before the
        // values are judged.
        return rule && SUCCEEDED(pack.GetPropertyValues(id, values.PutCount(), values.Put())) && rule->accepts(values);
    });
}
