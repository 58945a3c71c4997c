/*
 * Checks a single text field on its own, apart from any frame. One test goes from text to bytes
 * and the other from bytes to text. In both, the field holds neither a terminator nor an encoding
 * byte, and it reports the terminator's size separately. A Utf16 field keeps its byte order mark
 * in its data.
 */
#include "tva/tag/TextField.h"
#include "tests/support/RawBytes.h"

using namespace Tpd::TVA;
using enum ETextEncoding;

namespace {

Bytes HeldBy(const CTextField& field) {
    return Copied(field.GetData());
}

TEST(TextField, EncodesTextsWithoutTerminator) {
    // The last text is given with its length, so the zero inside it reaches the field, which stops
    // there and keeps just the a.
    const struct {
        ETextEncoding encoding;
        std::wstring_view text;
        const char* bytes;
        std::size_t terminator;
    } cases[] = {
        {Sjis, L"abc", "'abc'", 1},
        {Utf16, L"abc", "FF FE 61 00 62 00 63 00", 2},
        {Utf16Be, L"abc", "00 61 00 62 00 63", 2},
        {Sjis, L"", "", 1},
        {Utf16, L"", "FF FE", 2},
        {Utf16Be, std::wstring_view(L"a\0b", 3), "00 61", 2},
    };
    for (const auto& [encoding, text, bytes, terminator] : cases) {
        const auto field = CreateTextField(encoding, text);
        EXPECT_EQ(HeldBy(*field), Hex(bytes)) << bytes;
        EXPECT_EQ(field->GetTerminatorSize(), terminator) << bytes;
        EXPECT_EQ(field->GetText(), text.substr(0, text.find(L'\0'))) << bytes;
    }
    // Utf16Be has no mark, so an emptied field holds no bytes at all.
    const auto emptied = CreateTextField(Utf16Be, L"abc");
    emptied->SetTextData(L"");
    EXPECT_EQ(emptied->GetDataSize(), 0U);
    // An unknown encoding gives null, with or without a text.
    EXPECT_FALSE(CreateTextField(ETextEncoding{3}));
    EXPECT_FALSE(CreateTextField(ETextEncoding{3}, L"abc"));
}

TEST(TextField, TakesWholeUnitsUpToTheTerminatorOrTheEnd) {
    // Only the available bytes count: of FE FF 00 61 00 the odd last byte is dropped, leaving one
    // letter. In Utf16 the first unit is never text, and its first byte sets the order: FE 00
    // reads on as big-endian, FF FF as little-endian.
    const struct {
        ETextEncoding encoding;
        const char* body;
        std::size_t available;
        const char* held;
        const wchar_t* text;
    } cases[] = {
        {Utf16, "FE FF 00 61 00 62 00 00", 8, "FE FF 00 61 00 62", L"ab"},
        {Utf16, "FE FF 00 61 00 62 00 00", 5, "FE FF 00 61", L"a"},
        {Utf16, "FF FE 61 00", 2, "FF FE", L""},
        {Utf16, "FE 00 00 61", 4, "FE 00 00 61", L"a"},
        {Utf16, "FF FF 61 00", 4, "FF FF 61 00", L"a"},
        {Sjis, "61 62 00 63", 4, "61 62", L"ab"},
        {Sjis, "61 62", 1, "61", L"a"},
        {Sjis, "61", 0, "", L""},
        {Utf16Be, "00 61 00 00", 4, "00 61", L"a"},
        {Utf16Be, "00 61 00", 3, "00 61", L"a"},
        {Utf16Be, "00 61", 0, "", L""},
    };
    for (const auto& [encoding, body, available, held, text] : cases) {
        // Starts with a text of its own, so a case that expects nothing proves that the old one
        // was replaced.
        const auto field = CreateTextField(encoding, L"old");
        field->AnalyzeData(ByteView(Hex(body)).first(available));
        EXPECT_EQ(HeldBy(*field), Hex(held)) << body << " within " << available;
        EXPECT_EQ(field->GetText(), text) << body << " within " << available;
    }
    const auto field = CreateTextField(Utf16, L"old");
    // One byte is too short for the mark. The call fails before the old text is given up.
    EXPECT_FAILS(field->AnalyzeData(Hex("FF")), E_FAIL);
    EXPECT_EQ(field->GetText(), L"old");
}

} // namespace
