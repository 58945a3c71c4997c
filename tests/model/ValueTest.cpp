/*
 * Pins down the value layer from the bottom up: conversion between variants and the seven kinds of
 * value, then text and date values by themselves, then the tables that give each property id its
 * kind. Values are mostly built from a variant with a stated kind and read back through a getter
 * or as a new variant. The rule throughout is that nothing is coerced silently. Text and dates add
 * their own byte forms, which are compared exactly.
 */
#include "model/values/PropertyKinds.h"
#include "platform/Bstr.h"
#include "tests/support/Testing.h"

using enum EValueKind;
using testing::ElementsAreArray;

namespace {

constexpr EKivCharacterSet kUtf16 = e_lCharSet_UTF_16_BE;

// Fixes the character set to two-byte big-endian text, so the tests that go through it differ only
// in kind and variant.
CKivBaseType ValueOf(EValueKind kind, const VARIANT& variant) {
    return CKivBaseType::FromVariant(kind, variant, kUtf16);
}

// Sets only the type and leaves the payload as CVariant creates it; for a VT_BSTR that is a null
// string, which later tests use on purpose.
CVariant Typed(VARTYPE type) {
    CVariant variant;
    variant.vt = type;
    return variant;
}

// Each bound is a pair of element count and lower bound, so {2, 5} means two elements starting at
// index 5. The variant returned owns the array.
CVariant ArrayOf(VARTYPE element, std::vector<SAFEARRAYBOUND> bounds) {
    CVariant variant = Typed(VT_ARRAY | element);
    variant.parray = SafeArrayCreate(element, bounds.size(), bounds.data());
    return variant;
}

TEST(Value, EachKindTravelsInItsOwnVariantType) {
    CVariant five = Typed(VT_BOOL);
    // A flag of 5 comes back as VARIANT_TRUE: any nonzero input is not passed on as it was.
    five.boolVal = 5;
    const CVariant flag = ValueOf(Bool, five).GetVariant();
    EXPECT_EQ(std::pair(flag.vt, flag.boolVal), std::pair(VARTYPE{VT_BOOL}, VARIANT_TRUE));

    const CVariant date = ValueOf(Date, CVariant::FromDate(39820.25)).GetVariant();
    EXPECT_EQ(std::pair(date.vt, date.date), std::pair(VARTYPE{VT_DATE}, 39820.25));

    // The number needs 33 bits, so a cut to 32 would give 1. It travels in the raw int64 of a
    // currency variant, without that type's scale of 10000.
    const CVariant wide = ValueOf(Hyper, CVariant::FromHyper(0x100000001)).GetVariant();
    EXPECT_EQ(std::pair(wide.vt, wide.cyVal.int64), std::pair(VARTYPE{VT_CY}, 0x100000001));

    const CVariant negative = ValueOf(Long, CVariant::FromLong(-3)).GetVariant();
    EXPECT_EQ(std::pair(negative.vt, negative.lVal), std::pair(VARTYPE{VT_I4}, -3L));

    // The top bit is set, so passing through a signed number would show as a negative value.
    const CVariant large = ValueOf(Ulong, CVariant::FromUlong(0x80000000)).GetVariant();
    EXPECT_EQ(std::pair(large.vt, large.ulVal), std::pair(VARTYPE{VT_UI4}, 0x80000000UL));

    const CVariant text = ValueOf(Text, CVariant::FromText(L"曲 1")).GetVariant();
    ASSERT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(BstrView(text.bstrVal), L"曲 1");

    // Starts with a zero byte, which must count as data and not as an end.
    const CVariant bytes = ValueOf(Byte, CVariant::FromBytes(Hex("00 FF 07"))).GetVariant();
    ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(bytes.parray->rgsabound[0].lLbound, 0);
    EXPECT_THAT(ByteView(static_cast<BYTE*>(bytes.parray->pvData), bytes.parray->rgsabound[0].cElements),
                ElementsAreArray(Hex("00 FF 07")));
}

TEST(Value, VariantTypesAreNeverCoerced) {
    const std::pair<EValueKind, VARTYPE> accepted[] = {{Bool, VT_BOOL}, {Date, VT_DATE}, {Hyper, VT_CY},
                                                       {Long, VT_I4},   {Ulong, VT_UI4}, {Text, VT_BSTR}};
    for (const auto& [kind, own] : accepted) {
        for (const VARTYPE type : {VT_EMPTY, VT_BOOL, VT_DATE, VT_R8, VT_CY, VT_I8, VT_I4, VT_UI4, VT_BSTR}) {
            // An expected code of 0 stands for no failure. Each kind takes its own type alone:
            // Hyper refuses VT_I8 and Date refuses VT_R8, although their payloads have the same
            // size.
            EXPECT_FAILS(ValueOf(kind, Typed(type)), type == own ? 0 : 0x8004E002) << own << " from " << type;
        }
    }
}

TEST(Value, AGetterOfAnotherKindFails) {
    EXPECT_FAILS(CKivBaseType::FromText(L"1").GetLong(), 0x8004E002);
    EXPECT_FAILS(CKivBaseType::FromLong(1).GetUlong(), 0x8004E002);
    EXPECT_FAILS(CKivBaseType::FromLong(1).GetText(), 0x8004E002);
    EXPECT_FAILS(CKivBaseType::FromUlong(1).GetHyper(), 0x8004E002);
    // An unsigned number does have a text form, printed without a sign, while a signed one has
    // none and fails above.
    EXPECT_EQ(CKivBaseType::FromUlong(0x80000000).GetText(), L"2147483648");
}

TEST(Value, BytesComeFromPlainArraysAndFromText) {
    // Two 16-bit elements give four bytes, and the lower bound of 5 has no effect on which ones
    // are read.
    CVariant words = ArrayOf(VT_I2, {{2, 5}});
    std::ranges::copy(Hex("01 02 03 04"), static_cast<BYTE*>(words.parray->pvData));
    EXPECT_THAT(ValueOf(Byte, words).GetBytes(), ElementsAreArray(Hex("01 02 03 04")));

    // A plain VARIANT has no destructor, so the array it points to is still freed once only, by
    // words.
    VARIANT byReference{};
    byReference.vt = VT_ARRAY | VT_I2 | VT_BYREF;
    byReference.pparray = &words.parray;
    EXPECT_EQ(ValueOf(Byte, byReference).GetBytes().size(), 4);

    // Two elements of four bytes make 8, although the whole array holds ten elements.
    EXPECT_EQ(ValueOf(Byte, ArrayOf(VT_I4, {{2, 0}, {5, 0}})).GetBytes().size(), 8) << "the first dimension only";
    EXPECT_THAT(ValueOf(Byte, CVariant::FromText(L"AB")).GetBytes(), ElementsAreArray(Hex("'AB' 00")));
}

TEST(Value, BytesNeverComeFromPointersOrFromNothing) {
    for (const VARTYPE element : {VT_BSTR, VT_VARIANT, VT_UNKNOWN, VT_DISPATCH}) {
        CVariant array = ArrayOf(element, {{1, 0}});
        // Copies the bare VARIANT without taking ownership. The type then claims bytes while the
        // array itself is still marked as holding pointers, and that mark must be enough to refuse
        // it.
        VARIANT disguised = array;
        disguised.vt = VT_ARRAY | VT_UI1;
        EXPECT_FAILS(ValueOf(Byte, disguised), 0x8004E002);

        // The opposite case: a copy of the descriptor has lost its marks, so the variant's element
        // type has to give the pointers away.
        SAFEARRAY withoutFeatures = *array.parray;
        withoutFeatures.fFeatures = FADF_AUTO;
        disguised.vt = array.vt;
        disguised.parray = &withoutFeatures;
        EXPECT_FAILS(ValueOf(Byte, disguised), 0x8004E002);
    }
    // All of these carry a null pointer or a single byte, and none gives bytes, not even the null
    // string that reads as empty text elsewhere. The plus signs turn the enumerators into int, so
    // that the list has one element type.
    for (const int type : {VT_ARRAY | VT_UI1, VT_ARRAY | VT_UI1 | VT_BYREF, +VT_BSTR, +VT_UI1}) {
        EXPECT_FAILS(ValueOf(Byte, Typed(type)), 0x8004E002) << type;
    }
}

TEST(TextValue, HoldsItsTextInItsCharacterSet) {
    CKivTextFringeType text;
    text.SetText(L"AB", 7);
    const CKivTextFringeType copy = text;
    // Changes the original after the copy was made. The copy keeps its own bytes and its tag 7,
    // and even the empty text holds a terminator.
    text.SetText(L"");
    EXPECT_EQ(text.GetData(), Hex("0000"));
    EXPECT_EQ(copy.GetData(), Hex("0041 0042 0000"));
    EXPECT_EQ(copy.GetTag(), 7);

    // The text ends at the first zero unit, so the 0042 behind it is not part of it. The next case
    // shows the same with one-byte characters.
    text.SetData(kUtf16, Hex("3042 0041 0000 0042"));
    EXPECT_EQ(text.GetTextString(), L"あA");
    text.SetData(e_lCharSet_SJIS, Hex("'AB' 00 'C'"));
    EXPECT_EQ(text.GetTextString(), L"AB");
    text.SetFromVariant(CVariant::FromText(L"CD"), e_lCharSet_ISO_8859_1);
    EXPECT_EQ(text.GetData(), Hex("'CD' 00"));
}

TEST(TextValue, NoTextIsNotTheEmptyText) {
    const auto unknownSet = static_cast<EKivCharacterSet>(32);
    CKivTextFringeType text;
    // SetData takes an unknown character set without complaint, and the failure comes only when
    // the text is wanted. SetFromVariant below has to encode at once and so fails at once, with
    // another code.
    text.SetData(unknownSet, Hex("0041 0000"));
    EXPECT_FAILS(CKivBaseType::FromText(text).GetVariant(), 0x8004E001);
    text.SetData(kUtf16, {});
    EXPECT_FAILS(CKivBaseType::FromText(text).GetVariant(), 0x8004E001);
    EXPECT_FAILS(CKivBaseType::FromVariant(Text, CVariant::FromText(L"A"), EKivCharacterSet{}).GetVariant(),
                 0x8004E001);
    EXPECT_FAILS(text.SetFromVariant(CVariant::FromText(L"A"), unknownSet), 0x8004E002);

    // A null BSTR counts as the empty text, not as missing text, and comes back as a real empty
    // string.
    const CVariant fromNull = ValueOf(Text, Typed(VT_BSTR)).GetVariant();
    ASSERT_NE(fromNull.bstrVal, nullptr);
    EXPECT_EQ(BstrView(fromNull.bstrVal), L"");
}

TEST(DateValue, HasATextAndAReversedDosForm) {
    const CKivDateType date = CKivDateType().SetText(L"2009/1/7 10:15:30");
    // Day 39820 is 7 January 2009, and 10:15:30 is 10*3600 + 15*60 + 30 = 36930 seconds into it.
    EXPECT_DOUBLE_EQ(date.GetDate(), 39820 + 36930.0 / 86400);
    EXPECT_EQ(date.GetParts().year, 109);
    EXPECT_EQ(CKivBaseType::FromDate(date.GetDate()).GetText(), L"2009/01/07 10:15:30");
    // The DOS date is (29 << 9) + (1 << 5) + 7 = 0x3A27 with 29 years since 1980, and the time is
    // (10 << 11) + (15 << 5) + 30/2 = 0x51EF. 0x3A2751EF with its bytes reversed is the number
    // expected.
    EXPECT_EQ(CKivBaseType::FromDate(date.GetDate()).GetUlong(), 0xEF51273A);
    // Day 0 is 30 December 1899, 81 years before 1980. In seven bits -81 becomes 47, so the date
    // word is 0x5F9E, reversed to 0x9E5F.
    EXPECT_EQ(CKivDateType(0).GetUlong(), 0x00009E5F) << "the years before 1980 wrap";

    // The fraction is about 86399.9 seconds, which rounds up to a full day, and the carry must
    // reach the date.
    EXPECT_EQ(CKivDateType(39820.999999).GetText(), L"2009/01/08 00:00:00");
    // In a negative date the fraction still counts forward from midnight: -1 is 29 December and
    // .25 adds six hours. Reading the text back has to give the same -1.25.
    EXPECT_EQ(CKivDateType(-1.25).GetText(), L"1899/12/29 06:00:00");
    EXPECT_EQ(CKivDateType().SetText(L"1899/12/29 06:00:00").GetDate(), -1.25);
    // A date beyond the range that can be split falls back to zero parts, and year 0 prints as
    // 1900.
    EXPECT_EQ(CKivDateType(3e6).GetText(), L"1900/00/00 00:00:00");
    EXPECT_EQ(CKivDateType().SetText(L"2009-01-07").GetDate(), 39820) << "by the system's rules";
}

TEST(DateValue, WhatFormsNoDateChangesNothing) {
    // The starting value 1 marks an untouched date. Neither setter reports a refusal, so the
    // stored number is the only evidence.
    CKivDateType date(1);
    // Years count from 1900: year 0 was no leap year, and 8100 would be the year 10000. Month 257
    // would pass as January if it were cut to a byte before the check.
    for (const SDateParts parts : {SDateParts{0, 2, 29},
                                   {8100, 1, 1},
                                   {109, 13, 1},
                                   {109, 4, 31},
                                   {109, 1, 0},
                                   {109, 257, 1},
                                   {109, 1, 1, 24},
                                   {109, 1, 1, -1},
                                   {109, 1, 1, 0, -1},
                                   {109, 1, 1, 0, 0, 60},
                                   {109, 1, 1, 0, 0, -1},
                                   {INT_MAX, 1, 1}}) {
        date.SetParts(parts);
        EXPECT_EQ(date.GetDate(), 1) << FormatDate(parts);
    }
    for (const wchar_t* text :
         {L"", L"soon", L"2009/02/30 00:00:00", L"2009/01/07 -1:00:00", L"2009/01/07 10:15:30?"}) {
        EXPECT_EQ(date.SetText(text).GetDate(), 1) << text;
    }
    // 2000 was a leap year, so the same day that failed for 1900 is taken here, as day 36585.
    date.SetParts({100, 2, 29});
    EXPECT_EQ(date.GetDate(), 36585);
}

TEST(DateValue, TheStrictFormIsReadAsNarrowText) {
    EXPECT_EQ(CKivDateType(1).SetText(L"2009/1/7 10:15:\u0663\u0660").GetText(), L"2009/01/07 10:15:00")
        << "digits of another script are none";

    // The reading depends on the thread's code page, so the locale is switched for the two
    // conversions only and put back before the checks.
    const LCID locale = GetThreadLocale();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT)); // code page 932
    const CKivDateType wide = CKivDateType(1).SetText(L"2009/1/7 10:15:30\u5E74\u5E74");
    // Fifteen narrow characters and two digits of two bytes each come to 19 bytes, so the length
    // still fits the strict form. The wide digits are not read as digits, which leaves the seconds
    // at 0.
    const CKivDateType narrow = CKivDateType(1).SetText(L"2009/1/7 10:15:\uFF13\uFF10");
    SetThreadLocale(locale);
    EXPECT_EQ(wide.GetDate(), 1) << "19 characters, but 21 bytes: not the strict form";
    EXPECT_EQ(narrow.GetText(), L"2009/01/07 10:15:00");
}

TEST(PropertyKinds, EveryIdHasItsKindOrNone) {
    // One letter for each id from the first on: Bool, bYte, Date, Hyper, Long, Ulong, Text, or no kind.
    const auto texts = [](std::size_t count) { return std::string(count, 'T'); };
    // The first letter belongs to the id beside it. In the first run 0x10001 to 0x10016 are texts,
    // 0x10017 is a date, texts go on to 0x10068, and the closing dash stands for 0x10069, just
    // past the end.
    const std::pair<LONG, std::string> runs[] = {
        {0x10000, "-" + texts(0x16) + "D" + texts(0x51) + "-"},
        {0x11000, "-" + texts(0x4F) + "-"},
        {0x12000, "-" + texts(0x4B) + "-"},
        {0x13000, "-" + texts(0x3F) + "-"},
        {0x20000, "-" + std::string(0x12, 'Y') + texts(0x13) + "YYY-"},
        {0x30000, "-UUUUUUTTTTTTBBBUBYUU-UTUUULLB-"},
        {0x40000, "-LLULULUBHUUUUHHHHHHUUUULL-"},
        {0x50016, "-UU-----------U-"},
        {0xA0000, "-YTTTBLUUUUU--UBHHHYY-L--U-"},
    };
    for (const auto& [first, expected] : runs) {
        std::string actual;
        for (LONG id = first; actual.size() < expected.size(); ++id) {
            const auto kind = first == 0xA0000 ? GetMediumPropertyValueType(static_cast<EKivMediumProperty>(id))
                                               : GetItemPropertyValueType(static_cast<EKivItemProperty>(id));
            // Uses the kind's number as an index into the letters, so their order has to follow
            // that of EValueKind; reordering the enumerators would break this test.
            actual += kind ? "BYDHLUT"[static_cast<int>(*kind)] : '-';
        }
        EXPECT_EQ(actual, expected) << std::hex << first;
    }
}

TEST(PropertyKinds, ValidIdsLieStrictlyInsideTheirRanges) {
    for (const LONG last : {0x10068, 0x1104F, 0x1204C, 0x1303F, 0x20028, 0x3001D, 0x40019, 0x5002D}) {
        // Clearing the low byte gives the start of the range, as 0x30000 for 0x3001D. The start
        // itself is not valid, but the id after it is.
        const LONG start = last & ~0xFF;
        EXPECT_TRUE(IsValidItemPropertyId(start + 1) && IsValidItemPropertyId(last)) << std::hex << last;
        EXPECT_FALSE(IsValidItemPropertyId(start) || IsValidItemPropertyId(last + 1)) << std::hex << last;
    }
    // Being in range does not imply having a kind: the medium id 0xA000C lies between these ends
    // but has a dash in the table above.
    EXPECT_TRUE(IsValidMediumPropertyId(0xA0001) && IsValidMediumPropertyId(0xA001F));
    EXPECT_FALSE(IsValidMediumPropertyId(0xA0000) || IsValidMediumPropertyId(0xA0020));
}

} // namespace
