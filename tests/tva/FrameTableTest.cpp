#include "tva/property/FrameTable.h"
#include "platform/Text.h"
#include "tests/support/RawBytes.h"
#include "tests/support/Testing.h"
#include "tva/property/FrameValues.h"
#include "tva/property/PropertyText.h"

using namespace Tpd::TVA;

namespace {

constexpr DATE kJanuary7th2009 = 39820.0;

CVariant Text(std::wstring_view text) {
    return CVariant::FromText(text);
}

TEST(FrameTable, FindsThePropertyAndGroupOfAFrame) {
    const struct {
        FourCC id;
        const wchar_t* description;
        LONG property;
        GroupId group;
    } cases[] = {
        {"TIT2"_4cc, L"", 0x10003, -1},
        {"TIT2"_4cc, L"anything", 0x10003, -1},
        {"TXXX"_4cc, L"TVR_TRACK", 0x10002, -1},
        {"TXXX"_4cc, L"TVR_ATPE1", 0xD, -1},
        {"TXXX"_4cc, L"tvr_track", -1, -1},
        {"TXXX"_4cc, L"2009", -1, -1},
        {"TXXX"_4cc, L"", 0x1, -1},
        {"GEOB"_4cc, L"", 0x10037, -1},
        {"WXXX"_4cc, L"TVR_WINFO#", 0x20005, -1},
        {"WXXX"_4cc, L"TVR_WINFO1", -1, -1},
        {"GEOB"_4cc, L"TVR_FATHL3", 0x30001, 2},
        {"GEOB"_4cc, L"TVR_FATHL#", 0x30001, 2},
        {"GEOB"_4cc, L"TVR_FATHL", -1, -1},
        {"TXXX"_4cc, L"TVR_FATHL3", -1, -1},
        {"GEOB"_4cc, L"TVR_E_FAECA1", 0x30002, 3},
        {"TXXX"_4cc, L"TVR_FCRFL12", 0x30008, 10},
        {"APIC"_4cc, L"", -1, -1},
    };
    for (const auto& frame : cases) {
        SCOPED_TRACE(ToNarrow(frame.description));
        EXPECT_EQ(ConvertFrameIdToPropId(frame.id, frame.description).value_or(eProp_None), frame.property);
        EXPECT_EQ(ConvertFrameIdToGroupId(frame.id, frame.description).value_or(-1), frame.group);
    }
}

TEST(FrameTable, GroupsHaveNoFrameButTheirMembersDo) {
    EXPECT_EQ(ConvertPropIdToFrameId(EPropertyId{0x1B}), nullptr);
    EXPECT_EQ(ConvertPropIdToFrameId(eProp_None), nullptr);
    EXPECT_EQ(ConvertPropIdToFrameId(EPropertyId{0x30001})->description, L"TVR_AWMAR#");
    EXPECT_EQ(ConvertGroupIdToPropId(7), 0x1003C);
    EXPECT_EQ(ConvertGroupIdToPropId(13), std::nullopt);
}

TEST(FrameTable, NewFramesAreEmptyAndInTheSecondEncoding) {
    const Bytes bigEndianTerminator = Hex("00 00");
    const struct {
        FourCC id;
        const wchar_t* description;
        std::optional<Bytes> body;
    } cases[] = {
        {"TPE1"_4cc, L"", Hex("02")},
        {"TXXX"_4cc, L"TVR_TRACK", Joined({Hex("02"), EncodeUtf16(L"TVR_TRACK"), bigEndianTerminator})},
        {"WXXX"_4cc, L"d", Hex("02 00 64 00 00")},
        {"GEOB"_4cc, L"TVR_FATHL1",
         Joined({Hex("02 'binary' 00 00 00"), EncodeUtf16(L"TVR_FATHL1"), bigEndianTerminator})},
        {"WOAR"_4cc, L"", Bytes{}},
        {"APIC"_4cc, L"", std::nullopt},
        {FourCC{}, L"", std::nullopt},
    };
    for (const auto& [id, description, body] : cases) {
        SCOPED_TRACE(ToNarrow(description));
        const TagFramePtr frame = CreateTagFrameFromFrameId(id, description);
        ASSERT_EQ(frame != nullptr, body.has_value());
        if (frame) {
            EXPECT_EQ(frame->GetFrameID(), id);
            EXPECT_EQ(Copied(frame->Body()), *body);
        }
    }
}

TEST(FrameTable, EntriesAreNumberedBehindTheirPattern) {
    const struct {
        const wchar_t* description;
        const wchar_t* pattern;
        ULONG number;
    } cases[] = {
        {L"TVR_FATHL2", L"TVR_FATHL#", 2},
        {L"TVR_FCRFL12", L"TVR_FCRFL#", 12},
        {L"TVR_FATHL", L"TVR_FATHL", 0},
        {L"TVR_FATHL#", L"TVR_FATHL#", 0},
        {L"2009", L"#", 2009},
        {L"", L"", 0},
    };
    for (const auto& [description, pattern, number] : cases) {
        EXPECT_THAT(SplitDescriptionNumber(description), testing::FieldsAre(pattern, number)) << ToNarrow(description);
    }
    EXPECT_EQ(NumberDescription(L"TVR_FATHL#", 1), L"TVR_FATHL1");
    EXPECT_EQ(NumberDescription(L"TVR_E_FAECA#", 12), L"TVR_E_FAECA12");
}

TEST(PropertyText, ValuesTakeTheFormOfTheirFrame) {
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_Number, CVariant::FromLong(12)), L"12");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_Year, CVariant::FromLong(99)), L"0099");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_Year, Text(L"2008")), L"2008");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_Year, CVariant::FromLong(12345)), L"");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_Year, Text(L"")), L"");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_ReleaseDate, CVariant::FromDate(kJanuary7th2009 + 47109.0 / 86400)),
              L"2009/01/07 13:05:09");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_ReleaseDate, Text(L"2009/01/07 13:05:09")), L"2009/01/07 13:05:09");
    EXPECT_EQ(PrepareValueForFrame(eProp_Track_ReleaseDate, Text(L"soon")), L"-001/-1/-1 -1:-1:-1");
    EXPECT_FAILS(PrepareValueForFrame(eProp_Track_Title, CVariant::FromObject(nullptr)), DISP_E_TYPEMISMATCH);
    EXPECT_FAILS(PrepareValueForFrame(eProp_None, CVariant::FromLong(1)), DISP_E_TYPEMISMATCH);
}

TEST(PropertyText, FixedFormsAreChecked) {
    const struct {
        EPropertyId id;
        CVariant value;
        bool accepted;
    } cases[] = {
        {eProp_Album_ArtistInitial, Text(L"A"), true},
        {eProp_Album_ArtistInitial, Text(L"AB"), false},
        {eProp_Track_Number, CVariant::FromLong(12), true},
        {eProp_Track_Number, Text(L""), true},
        {eProp_Track_Number, CVariant::FromLong(-1), false},
        {eProp_Track_Length, Text(L"12a"), false},
        {eProp_Track_Year, Text(L"2009"), true},
        {eProp_Track_Year, Text(L""), true},
        {eProp_Track_Year, Text(L"209"), false},
        {eProp_Track_Year, Text(L"20a9"), false},
        {eProp_Track_Year, CVariant::FromLong(2009), false},
        {eProp_Track_ReleaseDate, Text(L"2009/01/07 12:34:56"), true},
        {eProp_Track_ReleaseDate, CVariant::FromDate(kJanuary7th2009), true},
        {eProp_Track_ReleaseDate, CVariant::FromDate(1e9), false},
        {eProp_Track_ReleaseDate, Text(L"2009/1/7 12:34:56"), false},
        {eProp_Track_ReleaseDate, Text(L"2009-01-07 12:34:56"), false},
        {eProp_Track_ReleaseDate, Text(L"2009/01/07 xx:34:56"), false},
        {eProp_Track_ReleaseDate, Text(L"2009/13/45 99:00:00"), false},
        {eProp_Track_ReleaseDate, Text(L"2009/02/30 00:00:00"), false},
    };
    for (const auto& put : cases) {
        EXPECT_EQ(CheckMetadataProperty(put.id, MakeVariantArray(put.value)), put.accepted) << "case " << &put - cases;
    }
}

} // namespace
