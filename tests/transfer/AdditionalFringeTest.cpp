/*
 * Checks CheckAdditionalFringe against a table of property ids, values and expected verdicts. Each
 * row gets a new pack that also holds an artist, which the passing rows show to be acceptable, so
 * a refusal can only come from the row's own property. The converters are registered first because
 * the picture that some rows use is created through COM.
 */
#include "transfer/AdditionalFringe.h"

#include "api/Converters.h"
#include "model/PropertyPack.h"
#include "sim/converters/Registration.h"
#include "tests/tva/TrackFixture.h"

using track::Text;

namespace {

// Changes only the type tag and leaves the LONG in place, so Number(-1, VT_UI4) reads as
// 4294967295.
CVariant Number(LONG value, VARTYPE type = VT_I4) {
    CVariant number = CVariant::FromLong(value);
    number.vt = type;
    return number;
}

TEST(AdditionalFringe, OnlyKnownAndWellFormedPropertiesPass) {
    sim::RegisterConverters();
    ComPtr<IUnknown> picture;
    ASSERT_OK(CoCreateInstance(__uuidof(TvrBinaryProp), nullptr, CLSCTX_ALL, IID_PPV_ARGS(&picture)));
    const CVariant image = CVariant::FromObject(picture.Get());
    // The rows sit on both sides of a limit: 255 characters pass and 256 fail, 50 passes and 51
    // fails. For 4395 both 255 and a signed -1 pass, but not the 4294967295 that VT_UI4 makes of
    // it.
    const std::tuple<LONG, std::vector<CVariant>, bool> cases[] = {
        {528, {Text(std::wstring(255, L'a'))}, true},
        {528, {Text(std::wstring(256, L'a'))}, false},
        {540, {Text(L"ab")}, false},
        {4357, {Number(MAXLONG)}, true},
        {4357, {Number(-1, VT_UI4)}, false},
        {4357, {Text(L"1")}, false},
        {4394, {Number(50, VT_UI1)}, true},
        {4394, {Number(51)}, false},
        {4395, {Number(5, VT_I2)}, true},
        {4395, {Number(6, VT_UI4)}, false},
        {4395, {Number(255)}, true},
        {4395, {Number(-1, VT_I1)}, true},
        {4395, {Number(-1, VT_UI4)}, false},
        {4615, {Text(std::wstring(5000, L'a'))}, true},
        {4615, {Text(L"a"), Text(L"b")}, false},
        {4615, {}, false},
        {4640, {image, image}, true},
        {4647, {image, CVariant::FromObject(MakeComObject<CKivTvrPropertyPack>().Get())}, false},
        {4647, {Number(0, VT_UNKNOWN)}, false},
        {4650, {}, true},
        {4650, {image, image}, false},
        {4662, {Text(L"1999")}, true},
        {4662, {Text(L"")}, true},
        {4662, {Text(L"199")}, false},
        {4662, {Text(L"199a")}, false},
        {5895, {CVariant::FromBytes(Hex("01"))}, true},
        {5895, {Text(L"01")}, false},
        {4614, {Text(L"a")}, false},
    };
    for (const auto& row : cases) {
        const auto& [id, values, passes] = row;
        const auto pack = MakeComObject<CKivTvrPropertyPack>();
        const CVariant artist = Text(L"sound, and later in the pack than most");
        ASSERT_OK(pack->SetPropertyValues(5648, 1, &artist));
        ASSERT_OK(pack->SetPropertyValues(id, static_cast<ULONG>(values.size()), values.data()));
        EXPECT_EQ(CheckAdditionalFringe(*pack.Get()), passes) << "row " << &row - cases;
    }
}

} // namespace
