/*
 * Checks properties as they are read from and written to the frames of a track's tag. Get and Put
 * work on the open file, and Closed() gives the resulting bytes for comparison with a track built
 * from the expected frames. One property may cover a single frame, several frames of one kind, or
 * a numbered group of objects with their texts. The tests also fix where new frames go, what a
 * refused value leaves behind and which error records it makes.
 */
#include "tests/tva/TrackFixture.h"

using namespace Tpd::TVA;
using namespace track;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using TagProperties = CTrackTest;

CVariant Picture(std::string_view data, const wchar_t* firstText = nullptr) {
    const auto picture = CreateBinaryProperty(Hex(data));
    // Without a text the attribute stays unset, which writing a group treats differently from a
    // given text.
    if (firstText) {
        picture->PutProperty(eProp_Binary_FirstText, Text(firstText));
    }
    return CVariant::FromObject(picture.Get());
}

std::wstring Attribute(const VARIANT& entry, LONG attribute) {
    // A null pointer means that the attribute was never set, and the marker keeps this apart from
    // an empty text.
    const VARIANT* value = ObjectOf<ITvaFileBinaryProperty>(entry)->GetProperty(EPropertyId{attribute});
    return value ? value->bstrVal : L"(unset)";
}

TEST_F(TagProperties, ReadsEveryFrameOfAProperty) {
    Open(Track({Frame("TPE1", Hex("00 'one'")), UserFrame(L"TVR_TRACK", L"7"), Frame("TPE1", Hex("01 FF FE 'x' 00")),
                Frame("WOAR", Hex("'http://a'"))}),
         kRead);
    EXPECT_THAT(Texts(0x10010), ElementsAre(L"one", L"x"));
    EXPECT_THAT(Texts(0x10002), ElementsAre(L"7"));
    EXPECT_THAT(Texts(0x10012), ElementsAre(L"http://a"));
    // A known property without frames succeeds with no values, whereas the unknown ids below fail.
    EXPECT_EQ(Get(0x10003).data(), nullptr);
    for (const LONG unknown : {0x12345, 0x2000B, 0x30001, 0x40008, -1}) {
        Get(unknown, E_FAIL);
    }
}

TEST_F(TagProperties, NewFramesStandWhereTheFirstOldOneStood) {
    const Bytes foreign = UserFrame(L"OTHER", L"kept");
    Open(Track({TextFrame("TALB", L"gone"), Frame("WOAR", Hex("'old'")), foreign, Frame("WOAR", Hex("'older'"))}));
    // Three values replace two frames: all of them go where the first WOAR stood, and the later
    // one disappears.
    EXPECT_OK(Put(0x10012, {Text(L"a"), Text(L"b"), Text(L"c")}));
    // This property stores just the first value and ignores the rest, while 0x10002 in the next
    // test refuses a second one.
    EXPECT_OK(Put(0x10003, {Text(L"first"), Text(L"passed over")}));
    EXPECT_OK(Put(0x20005, {Text(L"u")}));
    // An empty list removes the frames of the property, here TALB.
    EXPECT_OK(Put(0x2, {}));
    EXPECT_THAT(Texts(0x10003), ElementsAre(L"first"));
    EXPECT_EQ(Closed(), Track({Hex("'WOAR' 00000001 0000 'a' 'WOAR' 00000001 0000 'b' 'WOAR' 00000001 0000 'c'"),
                               foreign, TextFrame("TIT2", L"first"),
                               Frame("WXXX", Joined({Hex("02"), EncodeUtf16(L"TVR_WINFO#"), Hex("00 00 'u'")}))}));
}

TEST_F(TagProperties, ARefusedValueChangesNothing) {
    const Bytes original =
        Track({TextFrame("TIT2", L"t"), Frame("WOAR", Hex("'u'")), UserFrame(L"TVR_TRLDA", L"2008/12/31 23:59:59"),
               ObjectFrame(L"TVR_MDLID", "01"), Frame("WXXX", Hex("00 'TVR_AWMAR1' 00 'u'"))});
    Open(original);
    EXPECT_HR(Put(0x10003, {Picture("01")}), DISP_E_TYPEMISMATCH);
    // The first value would be acceptable, so every value has to be converted before an old frame
    // is touched.
    EXPECT_HR(Put(0x10012, {Text(L"fine"), Picture("01")}), DISP_E_TYPEMISMATCH);
    EXPECT_HR(Put(0x10036, {Text(L"2009/13/45 99:00:00")}), E_INVALIDARG);
    EXPECT_HR(Put(0x10002, {Text(L"1"), Text(L"2")}), E_INVALIDARG);
    EXPECT_HR(Put(0x20009, {Text(L"no object")}), E_FAIL);
    // An object without bytes is refused just like a value that is no object.
    EXPECT_HR(Put(0x20009, {Picture("")}), E_FAIL);
    EXPECT_HR(Put(0x1B, {CVariant::FromLong(1)}), DISP_E_TYPEMISMATCH);
    EXPECT_THAT(Texts(0x1B), ElementsAre(L"u"));
    EXPECT_EQ(Closed(), original);
}

TEST_F(TagProperties, AConversionThatFailsIsRecordedUnderItsOwnName) {
    Open(Track({Frame("TIT2", Hex("07 'x'"))}));
    // Clears what opening may have recorded, because the list below has to match exactly.
    TakeErrorRecords();
    Get(0x10003, E_FAIL);
    EXPECT_HR(Put(0x10003, {Picture("01")}), DISP_E_TYPEMISMATCH);
    EXPECT_HR(Put(0x20009, {Text(L"no object")}), E_FAIL);
    const std::string editor = "[Tpd::TVA::CTvaFileMetadataEdit::";
    const std::string file = "[Tpd::TVA::CTvaFile::";
    // Each failure is recorded from the inside out, four records per call, and the code stays the
    // same on its way. Renaming one of these functions or changing a message breaks this list.
    EXPECT_THAT(TakeErrorRecords(),
                ElementsAre(editor + "TagFrameToVariant] pTagFrame_T->GetText() failed.[0x80004005]",
                            editor + "GetProperty] TagFrameToVariant() failed.[0x80004005]",
                            file + "GetProperty] pMetadataEdit->GetProperty() failed.[0x80004005]",
                            file + "GetProperty] GetMetadataProperty() failed.[0x80004005]",
                            editor + "VariantToTagFrame] pTagFrame_T->SetText() failed.[0x80020005]",
                            editor + "PutProperty] VariantToTagFrame() failed.[0x80020005]",
                            file + "PutProperty] pMetadataEdit->PutProperty() failed.[0x80020005]",
                            file + "PutProperty] PutMetadataProperty() failed.[0x80020005]",
                            editor + "VariantToTagFrame] cvValue.vt != VT_UNKNOWN.",
                            editor + "PutProperty] VariantToTagFrame() failed.[0x80004005]",
                            file + "PutProperty] pMetadataEdit->PutProperty() failed.[0x80004005]",
                            file + "PutProperty] PutMetadataProperty() failed.[0x80004005]"));
}

TEST_F(TagProperties, GroupEntriesGetTheirOwnTexts) {
    // The number at the end of a description ties the frames of an entry together. The entries
    // come back in the order of these numbers, not of the file, and the text numbered 3 is ignored
    // because no object has that number.
    Open(Track({ObjectFrame(L"TVR_FATHL2", "BB"), UserFrame(L"TVR_FACPT2", L"second"),
                UserFrame(L"TVR_FAPRT1", L"first"), ObjectFrame(L"TVR_FATHL1", "AA", "image/jpeg"),
                UserFrame(L"TVR_FAPRT3", L"stray")}));
    const CKivVariantArray entries = Get(0x1C);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_THAT(ObjectOf<ITvaFileBinaryProperty>(entries[0])->GetData()[0], 0xAA);
    EXPECT_EQ(Attribute(entries[0], 0x30003), L"image/jpeg");
    EXPECT_EQ(Attribute(entries[0], 0x30007), L"first");
    EXPECT_EQ(Attribute(entries[0], 0x30008), L"(unset)");
    EXPECT_EQ(Attribute(entries[1], 0x30007), L"(unset)");
    EXPECT_EQ(Attribute(entries[1], 0x30008), L"second");

    // Objects 1 and 3 without a 2 make the whole read fail instead of giving a shortened list.
    Open(Track({ObjectFrame(L"TVR_FATHL1", "AA"), ObjectFrame(L"TVR_FATHL3", "CC")}));
    EXPECT_THAT(Get(0x1C, E_FAIL), IsEmpty());
}

TEST_F(TagProperties, AGroupIsWrittenTogetherAndWithoutAGap) {
    Open(Track({UserFrame(L"TVR_FACPT1", L"old"), TextFrame("TIT2", L"t"), ObjectFrame(L"TVR_FATHL1", "00")}));
    // The text in the middle is skipped without using up a number, so BB becomes 2. AA has no
    // first text and gets a single space, which keeps the texts in step with the objects. The old
    // TVR_FACPT1 goes with the rest of its group.
    EXPECT_OK(Put(0x1C, {Picture("AA"), Text(L"no object"), Picture("BB", L"given")}));
    EXPECT_EQ(Closed(),
              Track({ObjectFrame(L"TVR_FATHL1", "AA"), ObjectFrame(L"TVR_FATHL2", "BB"), UserFrame(L"TVR_FAPRT1", L" "),
                     UserFrame(L"TVR_FAPRT2", L"given"), TextFrame("TIT2", L"t")}));
}

TEST_F(TagProperties, UndecodableFramesAreLeftAlone) {
    // The first frame names TVR_TRACK but in an unknown encoding, so it is not taken for the old
    // track number. The put adds a new frame beside it, and the update then moves both undecodable
    // frames to the back.
    const Bytes strange = Joined({Frame("TXXX", Hex("03 'TVR_TRACK' 00 '5'")), Frame("GEOB", {})});
    Open(Track({strange, TextFrame("TIT2", L"title")}));
    EXPECT_THAT(Texts(0x10003), ElementsAre(L"title"));
    EXPECT_THAT(Texts(0x1), IsEmpty());
    EXPECT_OK(Put(0x10002, {CVariant::FromLong(12)}));
    EXPECT_OK(m_file.UpdateFile());
    EXPECT_EQ(Closed(), Track({TextFrame("TIT2", L"title"), UserFrame(L"TVR_TRACK", L"12"), strange}));
}

TEST_F(TagProperties, AnUpdateAfterAPutBringsTheStandardFramesToTheFront) {
    const std::wstring tooLong(256, L'x');
    const Bytes composer = Frame("TCOM", Hex("00 78*256"));
    const Bytes original =
        Track({composer, ObjectFrame(L"TVR_FTHBL1", "AA"), TextFrame("TYER", L"2008"), Frame("TPE1", Hex("00 78*256")),
               UserFrame(L"TVR_TRACK", L"1"), UserFrame(L"TVR_TPE1S", L"s"), TextFrame("TCON", L"g"),
               TextFrame("TALB", L"a"), TextFrame("TPE1", L"second")});
    Open(original);
    // Without a put beforehand, an update leaves order and texts alone.
    EXPECT_OK(m_file.UpdateFile());
    EXPECT_EQ(Closed(), original);

    Open(original);
    // Even a refused put is enough for the next update to rearrange the frames.
    EXPECT_HR(Put(0x10008, {Text(L"209")}), E_INVALIDARG);
    EXPECT_OK(m_file.UpdateFile());
    // The update has added an empty title, which is just the encoding byte 02 in the file.
    EXPECT_THAT(Texts(0x10003), ElementsAre(L""));
    // The limit of 255 characters does not reach this property: TCOM keeps its 256, while TPE1 is
    // cut to 255.
    EXPECT_THAT(Texts(0x10016), ElementsAre(tooLong));
    EXPECT_EQ(Closed(), Track({Hex("'TIT2' 00000001 0000 02"), Frame("TPE1", Hex("00 78*255")),
                               TextFrame("TPE1", L"second"), TextFrame("TALB", L"a"), TextFrame("TCON", L"g"),
                               UserFrame(L"TVR_TPE1S", L"s"), UserFrame(L"TVR_TRACK", L"1"), TextFrame("TYER", L"2008"),
                               ObjectFrame(L"TVR_FTHBL1", "AA"), composer}));
}

TEST_F(TagProperties, GivesTheTextOfOneFrame) {
    Open(Track({UserFrame(L"A", L"first"), UserFrame(L"B", L"second"), Frame("WOAR", Hex("'u'"))}), kRead);
    std::wstring text;
    EXPECT_OK(m_file.GetTagFrameText("TXXX"_4cc, L"B", text));
    EXPECT_EQ(text, L"second");
    // Without a description the first frame with the id answers.
    EXPECT_OK(m_file.GetTagFrameText("TXXX"_4cc, std::nullopt, text));
    EXPECT_EQ(text, L"first");
    EXPECT_HR(m_file.GetTagFrameText("TIT2"_4cc, std::nullopt, text), E_FAIL);
    // The frame exists, but it holds a URL and no text, which fails like a missing frame.
    EXPECT_HR(m_file.GetTagFrameText("WOAR"_4cc, std::nullopt, text), E_FAIL);
}

TEST_F(TagProperties, AreRefusedWhileTheTagPartIsLentOut) {
    Open(Track({TextFrame("TIT2", L"title")}));
    // Ownership passes to the test, which from here on calls the inner file directly.
    const std::unique_ptr<CTvaFile> file = m_file.DetachFile();
    EXPECT_EQ(file->GetProperty(eProp_Track_Title).size(), 1);
    CTvaFileMetadataPart& part = file->LockMetadataPart();
    // The lock does not nest. Until it is released, properties are refused too, while the size of
    // the part can still be asked for.
    EXPECT_FAILS(file->LockMetadataPart(), E_FAIL);
    EXPECT_FAILS(file->GetProperty(eProp_Track_Title), E_FAIL);
    EXPECT_EQ(file->GetMetadataPartSize(), 1024);
    // The change is made on the lent part itself, so the title is gone as soon as the part is
    // returned.
    part.RemoveTagFrame(part.FindTagFrameList("TIT2"_4cc, std::nullopt));
    file->UnlockMetadataPart();
    EXPECT_FAILS(file->UnlockMetadataPart(), E_FAIL);
    EXPECT_THAT(file->GetProperty(eProp_Track_Title), IsEmpty());
}

} // namespace
