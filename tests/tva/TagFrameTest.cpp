/*
 * Checks tag frames by the exact bytes of their bodies. Frames come either from the typed creators
 * or from raw bytes through FrameWith, are changed through their setters, and are then compared
 * through BodyOf. Text frames begin with an encoding byte that governs the texts after it, while
 * MIME types and URLs stay at one byte per character. A setter for one part therefore has to keep
 * the parts behind it intact.
 */
#include "tests/support/RawBytes.h"
#include "tva/tag/TypedFrames.h"

using namespace Tpd::TVA;
using enum ETextEncoding;

namespace {

// The size is set before the bytes are written, because a write past the end of the body fails.
// The result is null if the id does not produce a frame of the requested kind.
template <class Kind>
std::shared_ptr<Kind> FrameWith(FourCC id, std::string_view body) {
    const Bytes bytes = Hex(body);
    const TagFramePtr frame = CreateTagFrame(id);
    frame->SetFieldSize(bytes.size());
    frame->WriteData(0, bytes);
    return std::dynamic_pointer_cast<Kind>(frame);
}

Bytes BodyOf(const TagFramePtr& frame) {
    return Copied(frame->Body());
}

TEST(TagFrame, TextsAreWrittenWithoutAFinalTerminator) {
    const auto title = CreateTagFrame_T("TIT2"_4cc, Utf16, L"abc");
    EXPECT_EQ(BodyOf(title), Hex("01 FF FE 61 00 62 00 63 00"));
    // Changing the encoding rewrites the text already there: the mark FF FE goes, and each letter
    // shrinks to one byte.
    title->SetEncoding(Sjis);
    EXPECT_EQ(BodyOf(title), Hex("00 'abc'"));
    title->SetEncoding(Utf16Be);
    title->SetText(L"\u3042");
    // A refused encoding must leave both the encoding byte and the text as they were.
    EXPECT_FAILS(title->SetEncoding(ETextEncoding{3}), E_FAIL);
    EXPECT_EQ(BodyOf(title), Hex("02 30 42"));

    EXPECT_EQ(BodyOf(CreateTagFrame_W("WOAR"_4cc, L"u")), Hex("'u'"));
    EXPECT_EQ(BodyOf(CreateTagFrame_WXXX(Utf16Be, L"d", L"url")), Hex("02 00 64 00 00 'url'"));
    // In Utf16 each text carries its own mark, even an empty one.
    EXPECT_EQ(BodyOf(CreateTagFrame_TXXX(Utf16, L"d", L"")), Hex("01 FF FE 64 00 00 00 FF FE"));
    // A creator gives null for an id of another kind.
    EXPECT_FALSE(CreateTagFrame_T("WOAR"_4cc, Sjis, L""));
    EXPECT_FALSE(CreateTagFrame_W("TIT2"_4cc, L""));
}

TEST(TagFrame, ReadsUserTextInEveryEncodingAndWithoutTerminators) {
    // In the third case the terminator must be sought in whole units: 01 00, 00 00, 00 61. A
    // search byte by byte would find two zeros at the second byte and cut U+0100 apart. In the
    // second case each text follows its own byte order, and the odd last byte is dropped.
    const struct {
        const char* body;
        const wchar_t* description;
        const wchar_t* text;
    } cases[] = {
        {"00 'd' 00 'ab' 00 'c'", L"d", L"ab"},
        {"01 FE FF 00 64 00 00 FF FE 42 30 61", L"d", L"\u3042"},
        {"02 01 00 00 00 00 61 00 00 00 62", L"\u0100", L"a"},
        {"00 'open'", L"open", L""},
        {"01 FF FE 64 00 00", L"d", L""},
        {"02", L"", L""},
    };
    for (const auto& [body, description, text] : cases) {
        const auto frame = FrameWith<CTvaTagFrame_TXXX>("TXXX"_4cc, body);
        EXPECT_EQ(frame->GetDescription(), description) << body;
        EXPECT_EQ(frame->GetText(), text) << body;
    }
    // No body, an unknown encoding and half a mark. Building such a frame works; the failure comes
    // when its text or URL is used.
    for (const char* body : {"", "03 'a'", "01 FF"}) {
        EXPECT_FAILS(FrameWith<CTvaTagFrame_T>("TIT2"_4cc, body)->GetText(), E_FAIL) << body;
        EXPECT_FAILS(FrameWith<CTvaTagFrame_T>("TXXX"_4cc, body)->SetText(L"a"), E_FAIL) << body;
        EXPECT_FAILS(FrameWith<CTvaTagFrame_W>("WXXX"_4cc, body)->GetURL(), E_FAIL) << body;
    }
}

TEST(TagFrame, UserTextNeverShrinksAndIsComparedUnitByUnit) {
    const auto frame = CreateTagFrame_TXXX(Utf16Be, L"d", L"");
    // A comparison by locale would find this equal to the empty old text and could skip the write.
    frame->SetText(L"\u00AD\u200D"); // a locale ignores both
    EXPECT_EQ(BodyOf(frame), Hex("02 00 64 00 00 00 AD 20 0D"));
    // The text keeps its four bytes: 00 78 is followed by zeros up to the old size.
    frame->SetText(L"x");
    EXPECT_EQ(BodyOf(frame), Hex("02 00 64 00 00 00 78 00 00"));
    EXPECT_FAILS(frame->SetEncoding(ETextEncoding{3}), E_OUTOFMEMORY);

    const auto link = CreateTagFrame_WXXX(Utf16Be, L"d", L"long");
    // Unlike user text, a URL gives its space back, so no zeros follow the u in the end.
    link->SetURL(L"u");
    link->SetEncoding(Sjis);
    link->SetDescription(L"e");
    EXPECT_EQ(BodyOf(link), Hex("00 'e' 00 'u'"));
}

TEST(TagFrame, AnObjectSurvivesChangesOfTheTextsBeforeIt) {
    // The last argument reserves four bytes for the object. Only three are written, from offset 1,
    // so its first byte stays zero.
    const auto frame = CreateTagFrame_GEOB(Utf16Be, L"m", L"f", L"d", 4);
    frame->WriteData(1, Hex("07 08 09"));
    EXPECT_EQ(BodyOf(frame), Hex("02 'm' 00 00 66 00 00 00 64 00 00 00 07 08 09"));
    frame->SetEncoding(Sjis);
    frame->SetMime(L"image/png");
    frame->SetFileName(L"");
    frame->SetDescription(L"longer");
    // Keeps the first three bytes of the object, 00 07 08.
    frame->SetDataSize(3);
    EXPECT_EQ(BodyOf(frame), Hex("00 'image/png' 00 00 'longer' 00 00 07 08"));

    Bytes two(2);
    frame->ReadData(1, two);
    EXPECT_EQ(two, Hex("07 08"));
    // Two bytes from offset 2 would end at 4, past the size of 3. With SIZE_MAX the sum wraps
    // round to 1, so adding before comparing would miss it.
    for (const std::size_t offset : {std::size_t{2}, SIZE_MAX}) {
        EXPECT_FAILS(frame->ReadData(offset, two), E_FAIL);
        EXPECT_FAILS(frame->WriteData(offset, two), E_FAIL);
    }

    // A body that ends early still reads: the unterminated MIME type is taken whole and the
    // remaining fields are empty.
    const auto cut = FrameWith<CTvaTagFrame_GEOB>("GEOB"_4cc, "01 'image'")->Get();
    EXPECT_THAT(cut, testing::FieldsAre(Utf16, L"image", L"", L"", 0));
}

TEST(TagFrame, PlainBodiesAreEditedOnlyWithinTheirBounds) {
    const auto frame = FrameWith<CTvaTagFrame>("POPM"_4cc, "01 02 03 04");
    EXPECT_FALSE(frame->As<CTvaTagFrame_T>());
    // Target, source, count. The ranges overlap, and 01 02 03 04 must become 01 01 02 03 before
    // the fill sets the first byte to 9.
    frame->MoveData(1, 0, 3);
    frame->FillData(0, 1, 9);
    EXPECT_FAILS(frame->MoveData(0, 2, 3), E_FAIL);
    EXPECT_FAILS(frame->FillData(SIZE_MAX, 2, 0), E_FAIL);
    EXPECT_EQ(BodyOf(frame), Hex("09 01 02 03"));
}

} // namespace
