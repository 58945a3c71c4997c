/*
 * Checks how track properties are translated between the form held in the file and two outer
 * numbering schemes, one read through Kiv() and one used through GetTpcProperty and
 * PutTpcProperty. Some tests hand made-up arrays straight to the static Convert functions. Others
 * open a built track, put or read values through m_file, and compare the bytes from Closed() with
 * a track built from the expected frames. That last comparison also shows that refused values left
 * nothing behind.
 */
#include "api/Converters.h"
#include "platform/ComObject.h"
#include "sim/converters/Registration.h"
#include "tests/tva/TrackFixture.h"
#include "tva/conversion/QadTvaFilePropConv.h"

using namespace Tpd::TVA;
using namespace track;

namespace {

using Conv = CQadTvaFilePropConv;
using PropertyConversion = CTrackTest;

// Reads the first element without a size check, so the array must not be empty. A wrong type is
// reported but does not stop the read.
LONG Number(const CKivVariantArray& values) {
    EXPECT_EQ(values[0].vt, VT_I4);
    return values[0].lVal;
}

TEST_F(PropertyConversion, AudioPropertiesReachTheHostInItsOwnTerms) {
    Open(Track({}), kRead);
    // The variant type is part of what is checked: a number of the right value in the wrong type
    // fails too.
    const struct {
        EKivItemProperty id;
        VARTYPE type;
        LONGLONG value;
    } cases[] = {
        {e_lItemAudio_Codec, VT_I4, 0x800},
        {e_lItemAudio_BitRate, VT_UI4, 128000},
        {e_lItemAudio_SamplingRate, VT_I4, 512},
        {e_lItemAudio_NumberOfChannelsx100, VT_UI4, 200},
        {e_lItemAudio_Duration, VT_CY, 215000},
        {e_lItemAudio_DataSizeOnMedium, VT_CY, 1024 + 96 + 100},
        {e_lItemAudio_TvaCodecInfo, VT_UI4, 0x0380D940},
        {e_lItemRight_E_ID, VT_UI4, 0xFFFF},
    };
    for (const auto& property : cases) {
        const CVariant value = Kiv(property.id);
        EXPECT_EQ(value.vt, property.type) << std::hex << property.id;
        // A CY is compared by its raw 64-bit integer, not by its value scaled by 10000, so a
        // duration must arrive as exactly 215000.
        EXPECT_EQ(value.vt == VT_CY ? value.cyVal.int64 : value.lVal, property.value) << std::hex << property.id;
    }
    // The same 20 bytes appear in two forms: as hex text here, and below as 24 bytes with four
    // zero bytes in front.
    EXPECT_THAT(Texts(0x40007), testing::ElementsAre(L"000102030405060708090A0B0C0D0E0F10111213"));
    EXPECT_EQ(BytesOf(Kiv(e_lItemRight_ContentsId_24)), Hex("00*4 000102030405060708090A0B0C0D0E0F10111213"));
    // Digits are taken in pairs: aB gives AB, x1 gives 01 because the x counts as zero, and the
    // odd f at the end gives no byte.
    EXPECT_EQ(BytesOf(Conv::CTvaToKiv::Convert(e_lItemRight_ContentID, Values({Text(L"aBx1f")}))[0]), Hex("AB 01"));
    // The track has no frames, and the two absent texts must fail with different codes.
    Kiv(e_lItemFringe_Title, 0x8004E001);
    Kiv(e_lItemFringe_SubTitle, E_FAIL);
}

TEST_F(PropertyConversion, AReleaseDateBecomesADateOrFails) {
    const auto convert = [](const CVariant& value) {
        return Conv::CTvaToKiv::Convert(e_lItemFringe_ReleaseDate, Values({value}));
    };
    // A date counts days from 30 December 1899, with the time as a fraction: 31 December 2008 is
    // day 39813, and 18:00 adds 0.75.
    EXPECT_EQ(convert(Text(L"2008/12/31 18:00:00"))[0].date, 39813.75);
    // Dashes in place of the time count as midnight.
    EXPECT_EQ(convert(Text(L"2008/12/31 --:--:--"))[0].date, 39813.0);
    EXPECT_EQ(convert(CVariant::FromDate(1.5))[0].date, 1.5);
    EXPECT_FAILS(convert(Text(L"2008/12/31 18:00:0")), E_INVALIDARG);
    // This text is 19 characters long, like a valid one, so a check of the length alone would let
    // its signs through.
    EXPECT_FAILS(convert(Text(L"-001/-1/-1 -1:-1:-1")), E_INVALIDARG);
    EXPECT_FAILS(convert(CVariant::FromLong(1)), E_FAIL);
}

TEST_F(PropertyConversion, CodecsMapBothWays) {
    // The three tables are indexed by the number in the file, 0 to 18, and must stay equally long.
    const LONG kiv[] = {0x40000, 0x80000, 0x20, 0x400000, 0x800000, 0x400,   0x400, 0x800,    0x1000,  0x1000,
                        0x2000,  1,       1,    1,        0x8,      0x10000, 1,     0x200000, 0x100000};
    const LONG tpc[] = {16, 18, 2, 24, 25, 7, 7, 8, 9, 9, 10, 0, 0, 0, 1, 14, 21, 23, 22};
    // The way back is not an exact inverse, because several numbers share one target: 5 and 6 both
    // become 7, which returns as 6, and 11 to 13 become 0, which returns as 0.
    const LONG back[] = {0, 1, 2, 3, 4, 6, 6, 7, 9, 9, 10, 0, 0, 0, 14, 15, 16, 17, 18};
    for (LONG kind = 0; kind <= 18; ++kind) {
        SCOPED_TRACE(kind);
        const CKivVariantArray file = Values({CVariant::FromUlong(kind)});
        EXPECT_EQ(Number(Conv::CTvaToKiv::Convert(e_lItemAudio_Codec, file)), kiv[kind]);
        const CKivVariantArray pc = Conv::CTvaToTpc::Convert(0x1102, file);
        EXPECT_EQ(Number(pc), tpc[kind]);
        EXPECT_EQ(Number(Conv::CTpcToTva::Convert(0x1102, pc)), back[kind]);
    }
    // A value outside the table gets 1, the same answer as 11, 12, 13 and 16.
    EXPECT_EQ(Conv::ConvertCodecTypeToKiv(static_cast<ECodecType>(-1)), 1);
    // Only the first pair names its type. The list takes its element type from it, so the bare
    // braces after it depend on it.
    for (const auto& [mode, flag] : {std::pair(-1, 1), {0, 2}, {1, 4}, {2, 128}}) {
        EXPECT_EQ(Conv::ConvertChannelModeToKiv(static_cast<EChannelMode>(mode)), flag);
    }
}

TEST_F(PropertyConversion, PcSideValuesGoIntoTheirFramesAndBack) {
    Open(Track({}));
    // The number is stored multiplied by 1000, as 215000 in the frame below. Hence 3000000
    // overflows further down: 3000000000 exceeds the signed 32-bit limit of 2147483647.
    EXPECT_OK(m_file.PutTpcProperty(0x100, Values({CVariant::FromLong(215)})));
    EXPECT_OK(m_file.PutTpcProperty(0x1105, Values({CVariant::FromLong(7)})));
    EXPECT_OK(m_file.PutTpcProperty(0x1707, Values({CVariant::FromBytes(Hex("01 02"))})));
    EXPECT_HR(m_file.PutTpcProperty(0x1707, Values({Text(L"no bytes")})), E_UNEXPECTED);
    EXPECT_HR(m_file.PutTpcProperty(0x100, Values({CVariant::FromLong(3000000)})), DISP_E_OVERFLOW);
    EXPECT_HR(m_file.PutTpcProperty(0x1103, Values({CVariant::FromLong(1)})), E_FAIL);
    EXPECT_HR(m_file.PutTpcProperty(0x112A, Values({CVariant::FromLong(1)})), E_FAIL);

    CKivVariantArray values;
    // 0x1101 was never put and none of the frames compared below holds it, so its 9 does not come
    // from the tag.
    for (const auto& [id, number] : {std::pair(0x100, 215), {0x1105, 7}, {0x1101, 9}}) {
        ASSERT_OK(m_file.GetTpcProperty(id, values));
        EXPECT_EQ(Number(values), number);
    }
    // A property without a value succeeds with an empty array. The array still holds the previous
    // result here, so the call has to clear it.
    EXPECT_OK(m_file.GetTpcProperty(0x1207, values));
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(BytesOf(Kiv(e_lItemFringe_SoundProfile)), Hex("01 02"));
    EXPECT_EQ(Closed(), Track({UserFrame(L"TVR_ASGTM", L"215000"), UserFrame(L"TVR_TRACK", L"7"),
                               ObjectFrame(L"USR_PRLXQ", "01 02", "application/PRLXQ")}));
}

TEST_F(PropertyConversion, PicturesTravelAsPcSideObjects) {
    sim::RegisterConverters();
    ComPtr<ITvrBinaryProp> picture;
    ASSERT_OK(CoCreateInstance(__uuidof(TvrBinaryProp), nullptr, CLSCTX_ALL, IID_PPV_ARGS(picture.GetAddressOf())));
    // The buffer behind the pointer dies at the end of this statement, so the object must copy the
    // bytes during the call.
    picture->SetData(2, Hex("FF D8").data());
    picture->PutProperty(0x2201, Text(L"image/jpeg"));
    picture->PutProperty(0x2301, Text(L"(c)"));

    Open(Track({}));
    // One put fills two object frames, each with its own text frame, which is why the read gives
    // two entries.
    EXPECT_OK(m_file.PutTpcProperty(0x220, Values({CVariant::FromObject(picture.Get())})));
    CKivVariantArray values;
    ASSERT_OK(m_file.GetTpcProperty(0x220, values));
    ASSERT_EQ(values.size(), 2);
    // Replaces the object that was put, so the checks below look at what was read back.
    picture = ObjectOf<ITvrBinaryProp>(values[1]);
    CTaskArray<BYTE> data;
    EXPECT_OK(picture->GetData(data.PutCount(), data.Put()));
    EXPECT_EQ(Bytes(data.begin(), data.end()), Hex("FF D8"));
    CVariant attribute;
    ASSERT_OK(picture->GetProperty(0x2201, attribute.Put()));
    EXPECT_STREQ(attribute.bstrVal, L"image/jpeg");
    ASSERT_OK(ObjectOf<ITvrBinaryProp2>(values[1])->GetProperty(0x2301, attribute.Put()));
    EXPECT_STREQ(attribute.bstrVal, L"(c)");
    EXPECT_EQ(Closed(), Track({ObjectFrame(L"TVR_E_FAECA1", "FF D8", "image/jpeg"), UserFrame(L"TVR_E_FACCA1", L"(c)"),
                               ObjectFrame(L"TVR_FAECA1", "FF D8", "image/jpeg"), UserFrame(L"TVR_FACCA1", L"(c)")}));
}

/// A PC-side object that answers for its data without giving any.
class CWithoutData final : public CComObject<ITvrBinaryProp> {
public:
    STDMETHODIMP GetProperty(ULONG, VARIANT*) override { return E_FAIL; }
    STDMETHODIMP PutProperty(ULONG, VARIANT) override { return S_OK; }
    STDMETHODIMP GetData(ULONG* size, BYTE** data) override {
        *size = 0;
        *data = nullptr;
        // Success with a null pointer gets past a check of the result code alone, so the refusal
        // has to come from a check of the pointer.
        return S_OK;
    }
    STDMETHODIMP SetData(ULONG, const BYTE*) override { return S_OK; }
};

TEST_F(PropertyConversion, APcSideObjectWithoutDataIsRefused) {
    const ComPtr<ITvrBinaryProp> empty = MakeComObject<CWithoutData>();
    const Bytes original = Track({TextFrame("TIT2", L"t")});
    Open(original);
    // Drops the records made so far, so that the list below holds just those of the put.
    TakeErrorRecords();
    EXPECT_HR(m_file.PutTpcProperty(0x220, Values({CVariant::FromObject(empty.Get())})), E_POINTER);
    EXPECT_THAT(
        TakeErrorRecords(),
        testing::ElementsAre("[Tpd::TVA::CTvaFileBinaryProperty::SetData] pData is null.",
                             "[CQadTvaFilePropConv::CTpcToTva::Convert] CTpcToTva::Convert() failed.[0x80004003]"));
    EXPECT_EQ(Closed(), original);
}

} // namespace
