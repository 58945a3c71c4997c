/*
 * Exercises an opened medium from the outside: first opening and its refusals, then storing and
 * validating properties, then the helper that converts variants and raw text into stored values.
 * The fixture passes its own contents to the helper, so a value written through one is read back
 * through the other. Two styles of failure occur: calls checked with EXPECT_HR return their code,
 * while those checked with EXPECT_FAILS report it as a failure of the expression. Most tests
 * follow a refused call with a read, to show that the stored state did not move.
 */
#include "model/PropertyHelper.h"
#include "platform/Bstr.h"
#include "tests/model/OpenContents.h"
#include "tests/support/MallocSpy.h"

namespace {

CKivBaseType Text(std::wstring_view text) {
    return CKivBaseType::FromText(text);
}

CKivBaseType Number(ULONG number) {
    return CKivBaseType::FromUlong(number);
}

// Ends every value with a semicolon, so the number of values shows as well as their text: a and b
// give "a;b;", and an empty list gives an empty string. It suits only values that GetText can
// render.
std::wstring Joined(ValueView values) {
    std::wstring joined;
    for (const CKivBaseType& value : values) {
        joined += value.GetText() + L';';
    }
    return joined;
}

TEST(OpeningContents, NothingAnswersBeforehand) {
    CQadMediumContents contents;
    // Opening no trees before Open answers S_FALSE, which is a success code, so this result has to
    // be compared exactly.
    EXPECT_HR(contents.OpenItemTree(L"player", {}), S_FALSE);
    EXPECT_FAILS(contents.GetRootItem(e_lItemTree_Group), 0x8004E005);
    EXPECT_FAILS(contents.GetItemType(1), 0x8004E005);
    EXPECT_FAILS(contents.DeleteItem({}), 0x8004E005);
    EXPECT_HR(contents.DeleteChildItems(1), 0x8004E005);
    EXPECT_FAILS(contents.GetDeviceId(), 0x8004E005);
    EXPECT_FAILS(contents.GetMediumProperty(e_lMediumProperty_MediumName), 0x8004E005);
    EXPECT_HR(contents.SetMediumProperty(e_lMediumProperty_MediumName, {}), 0x8004E005);
    // A refused name must leave the object unopened: the same contents open as "player" straight
    // afterwards.
    EXPECT_HR(contents.Open(L"another"), E_INVALIDARG);
    EXPECT_OK(contents.Open(L"player"));
    EXPECT_EQ(contents.GetDeviceId(), L"player");
}

TEST(OpeningContents, OneBadDescriptorOpensNoTree) {
    const SItemTreeDescriptor playlists = SmallTrees()[0];
    const SItemTreeEntry tracks{e_lItem_Component, 0x0D, {1}};
    // Each pair is opened after a valid playlist tree. The second descriptor is, in turn, a tree
    // type that is refused, a second playlist tree, a tree with two entries for the same item
    // type, and a tree with an e_lItem_Mark entry.
    const std::pair<SItemTreeDescriptor, HRESULT> cases[] = {
        {{e_lItemTree_ArtistLink}, static_cast<HRESULT>(0x8004E000)},
        {playlists, E_FAIL},
        {{e_lItemTree_Group, 1, 1, {tracks, tracks}}, E_FAIL},
        {{e_lItemTree_Group, 1, 1, {{e_lItem_Mark}}}, E_FAIL},
    };
    CQadMediumContents contents;
    for (const auto& [second, result] : cases) {
        EXPECT_HR(contents.OpenItemTree(L"player", std::vector{playlists, second}), result);
        // The valid first descriptor must not survive the failure of the second. The same contents
        // serve all cases, so a leftover tree would show here.
        EXPECT_FAILS(contents.GetRootItem(e_lItemTree_PlayList), 0x8004E005);
    }
    // After four refusals the playlist tree alone can still be opened, so a failed attempt does
    // not use up the one opening.
    EXPECT_OK(contents.OpenItemTree(L"player", {&playlists, 1}));
    // No database tree was opened, and the answer is the code that the refused tree type gave
    // above.
    EXPECT_FAILS(contents.CreateDataBaseReferenceItem(1, e_lItem_Component, 1, kInside), 0x8004E000);
}

class MediumContents : public COpenContentsTest {
protected:
    // Base members are built before these two, so m_contents is ready for the helper and m_group
    // already holds an id when the track is added to it.
    const CQadPropertyHelper m_helper{m_contents, e_lCharSet_UTF_16_BE};
    const ItemId m_track = AddTrack(m_group);
};

TEST_F(MediumContents, ASecondOpeningChangesNothing) {
    m_helper.SetMediumText(e_lMediumProperty_MediumName, L"Mine");
    // Once open, even the right name is refused, and with another code than a wrong name gets
    // before opening.
    EXPECT_HR(m_contents.Open(L"player"), 0x8004E006);
    EXPECT_HR(m_contents.OpenItemTree(L"player", SmallTrees()), 0x8004E006);
    EXPECT_EQ(m_helper.GetOneMediumPropertyText(e_lMediumProperty_MediumName), L"Mine");
    EXPECT_TRUE(m_contents.HasItem(m_track));
}

TEST_F(MediumContents, APropertyIsReplacedWholeAndLeavesItsNeighboursAlone) {
    const EKivItemProperty id = e_lItemFringe_Url_Artist;
    // Looks the property up afresh at each use, because every write below changes what is stored.
    const auto stored = [&] { return m_contents.FindItemProperty(m_track, id); };
    // The title is written before the property under test and the artist after it, so growing,
    // shrinking or removing its values would show up as damage on either side.
    m_helper.SetItemText(m_track, e_lItemFringe_Title, L"before");
    EXPECT_OK(m_contents.SetItemProperty(m_track, id, ValueList{Text(L"a"), Text(L"b"), Text(L"c")}));
    m_helper.SetItemText(m_track, e_lItemFringe_Artist, L"after");
    EXPECT_EQ(Joined(stored()), L"a;b;c;");
    // The argument is a span, which owns nothing, over the values b and c of the very property
    // being replaced. The old list must therefore not be destroyed before the new one has been
    // taken from it.
    EXPECT_OK(m_contents.SetItemProperty(m_track, id, stored().subspan(1)));
    EXPECT_EQ(Joined(stored()), L"b;c;");
    m_helper.SetItemText(m_track, id, L"d");
    EXPECT_EQ(Joined(stored()), L"d;");
    // For this property an empty list means removal, and reading it then fails instead of giving
    // an empty list. The single-valued properties of the next test refuse the empty list.
    EXPECT_OK(m_contents.SetItemProperty(m_track, id, {}));
    EXPECT_FAILS(m_contents.GetItemProperty(m_track, id), 0x8004E001);
    EXPECT_EQ(m_helper.TextOrEmpty(m_track, e_lItemFringe_Title), L"before");
    EXPECT_EQ(m_helper.TextViewOrEmpty(m_track, e_lItemFringe_Artist), L"after");
}

TEST_F(MediumContents, ValuesThatAPlayerCannotHoldAreRefused) {
    const auto volume = CKivBaseType::FromLong;
    // A text value without any text. It differs from L"", which the ISRC rule accepts while
    // refusing this one.
    const CKivBaseType noText = CKivBaseType::FromText(CKivTextFringeType());
    // Kind and range both count. An automatic rate may be 10 to 50 but must be unsigned, so
    // volume(30) is refused; a manual rate may be 1 to 5 or 255; a relative volume is signed, from
    // -127 to 127. An ISRC is empty or has twelve characters, and an era given as text is empty or
    // four plain digits, so full-width digits fail.
    const struct {
        EKivItemProperty id;
        ValueList accepted;
        ValueList refused;
    } rules[] = {
        {e_lItemFringe_Title, {Text(L""), Text(L"A")}, {Number(1)}},
        {e_lItemFringe_Url_Publisher, {Text(L"A")}, {Number(1)}},
        {e_lItemFringe_ISRC, {Text(L""), Text(L"JPAB01234567")}, {Text(L"JPAB0123456"), noText, volume(1)}},
        {e_lItemFringe_Era, {Text(L""), Number(1998), Text(L"1998")}, {Text(L"98"), Text(L"199X"), Text(L"１９９８")}},
        {e_lItemFringe_AlbumArtistInitial, {Text(L""), Text(L"あ")}, {Text(L"AB")}},
        {e_lItemInfo_AutoRate, {Number(10), Number(50)}, {Number(9), Number(51), volume(30)}},
        {e_lItemInfo_ManualRate, {Number(1), Number(5), Number(255)}, {Number(0), Number(6), Number(254)}},
        {e_lItemAudio_RelativeVolume, {volume(-127), volume(127)}, {volume(-128), volume(128), Number(1)}},
    };
    CKivItemTreeManager& trees = m_contents; // the rules hold however the contents are reached
    for (const auto& [id, accepted, refused] : rules) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        // The refused values go first, while the property is still absent; the Has check below
        // then proves that none of them was stored.
        for (const CKivBaseType& value : refused) {
            EXPECT_HR(trees.SetItemProperty(m_track, id, {&value, 1}), 0x8004E002);
            EXPECT_FAILS(trees.SetItemValue(m_track, id, value), 0x8004E002);
        }
        // Two copies of a value that is fine on its own: the list is refused for its length alone.
        EXPECT_HR(trees.SetItemProperty(m_track, id, ValueList(2, accepted[0])), 0x8004E002);
        EXPECT_FALSE(m_helper.Has(m_track, id));
        for (const CKivBaseType& value : accepted) {
            EXPECT_OK(trees.SetItemProperty(m_track, id, {&value, 1}));
        }
        // These properties cannot be removed once set, and the refused attempt must leave the last
        // accepted value in place.
        EXPECT_HR(trees.SetItemProperty(m_track, id, {}), 0x8004E002);
        EXPECT_TRUE(m_helper.Has(m_track, id));
    }
    // Every value of a list is checked, not just the first: the text passes and the number after
    // it condemns the whole list.
    EXPECT_HR(trees.SetItemProperty(m_track, e_lItemFringe_Url_Artist, ValueList{Text(L"A"), Number(1)}), 0x8004E002);
    // The values are judged before the item is looked up. An empty title is refused as a value
    // although the item does not exist; an empty comment is allowed, so there the unknown item is
    // what fails.
    EXPECT_HR(trees.SetItemProperty(kUnknownItem, e_lItemFringe_Title, {}), 0x8004E002);
    EXPECT_HR(trees.SetItemProperty(kUnknownItem, e_lItemFringe_Comment, {}), 0x8004E01D);
}

using PropertyHelper = MediumContents;

TEST_F(PropertyHelper, StoresAVariantOfThePropertysKindOnly) {
    const CVariant seven = CVariant::FromUlong(7);
    m_helper.SetItemPropertyValue(m_track, e_lItemRight_E_ID, seven);
    m_helper.SetMediumPropertyValue(e_lMediumProperty_ExpectedTrackDescriptorNumber, seven);
    EXPECT_EQ(Joined(m_contents.GetMediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber)), L"7;");

    // The property takes an unsigned number, so a signed 8 is refused without conversion. The 7
    // read back below shows that the earlier value stayed.
    EXPECT_FAILS(m_helper.SetItemPropertyValue(m_track, e_lItemRight_E_ID, CVariant::FromLong(8)), E_UNEXPECTED);
    EXPECT_FAILS(m_helper.SetItemPropertyValue(m_track, e_lItemInfo_PlaylistType, seven), E_UNEXPECTED);
    // Here the kind is right and the number is wrong: 7 lies outside 1 to 5 and is not 255, so the
    // code is that of a refused value, not of a wrong kind.
    EXPECT_FAILS(m_helper.SetItemPropertyValue(m_track, e_lItemInfo_ManualRate, seven), 0x8004E002);
    // Callers cannot treat one code as the sign of a wrong kind: here and in ItemVariantsToValues
    // it is E_OUTOFMEMORY, while SetItemPropertyValue gives E_UNEXPECTED.
    EXPECT_FAILS(m_helper.SetMediumPropertyValue(e_lMediumProperty_MediumName, seven), E_OUTOFMEMORY);
    EXPECT_FAILS(m_helper.ItemVariantsToValues(e_lItemFringe_Title, AsVariants({seven})), E_OUTOFMEMORY);
    EXPECT_FAILS(m_helper.MediumVariantsToValues(e_lMediumProperty_MediumName, {}), E_FAIL);

    EXPECT_EQ(m_helper.UlongOr(m_track, e_lItemRight_E_ID, 1), 7);
    // The manual rate was refused above and is absent, so the fallback 1 comes back. The strict
    // getter after it fails for the same state.
    EXPECT_EQ(m_helper.UlongOr(m_track, e_lItemInfo_ManualRate, 1), 1);
    EXPECT_FAILS(m_helper.GetOneItemProperty(m_track, e_lItemInfo_ManualRate), 0x8004E001);
    // A property that is present but of another kind has its own code, distinct from that of an
    // absent one.
    EXPECT_FAILS(m_helper.GetOneItemPropertyLong(m_track, e_lItemRight_E_ID), 0x8004E002);
}

TEST_F(PropertyHelper, HandsOutAllValuesOrNone) {
    ValueList values{Text(L"A"), CKivBaseType::FromBytes(Hex("01"))};
    const CKivVariantArray variants = m_helper.ValuesToVariants(values);
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(BstrView(variants[0].bstrVal), L"A");
    EXPECT_EQ(variants[1].vt, VT_ARRAY | VT_UI1);

    // The first two allocations succeed and the third fails, and the failure surfaces as
    // E_UNEXPECTED rather than E_OUTOFMEMORY.
    CMallocSpy::Instance().FailAllocation(3);
    EXPECT_FAILS(m_helper.ValuesToVariants(values), E_UNEXPECTED);
    // Two values that convert are followed by one without text; the whole conversion fails, so no
    // shortened array is handed out.
    values.push_back(CKivBaseType::FromText(CKivTextFringeType()));
    EXPECT_FAILS(m_helper.ValuesToVariants(values), 0x8004E001);
    EXPECT_FAILS(m_helper.ValuesToVariants({}), E_INVALIDARG);
}

TEST_F(PropertyHelper, ATextFieldEndsAtItsTerminatorOrAfterSixtyUnits) {
    // After the six leading bytes come 122 bytes of text, two to a unit: 4100 and 0041 are kept,
    // 0000 ends the text, and the 116 bytes behind it are ignored.
    EXPECT_EQ(m_helper.DecodeFrameText(Hex("'TIT2' 00 02 4100 0041 0000 41*116")), L"\u4100A");
    // 122 bytes make 61 units with no terminator among them, and the last one is dropped to leave
    // 60.
    EXPECT_EQ(m_helper.DecodeFrameText(Hex("'TIT2' 00 02 41*122")), std::wstring(60, L'\u4141'));
    EXPECT_FAILS(m_helper.DecodeFrameText(Hex("'TIT2' 00 01 41*122")), E_INVALIDARG);
    // A field of nothing but zeros is stored as one terminator, not as 122 bytes.
    m_helper.SetItemRawText(m_track, e_lItemFringe_Title, Hex("00*122"));
    EXPECT_EQ(m_contents.GetItemProperty(m_track, e_lItemFringe_Title)[0].AsText().GetData(), Hex("0000"));
}

TEST_F(PropertyHelper, OnlyRawTextIsInTheHelpersCharacterSet) {
    const CQadPropertyHelper narrow(m_contents, e_lCharSet_SJIS);
    const auto name = [&] { return m_contents.GetMediumProperty(e_lMediumProperty_MediumName)[0].AsText(); };
    // The helper's character set does not touch wide text: it is stored two bytes to a character,
    // as with the other helper.
    narrow.SetMediumText(e_lMediumProperty_MediumName, L"AB");
    EXPECT_EQ(name().GetData(), Hex("0041 0042 0000"));
    // Raw bytes are read in the helper's set, one byte for each of these letters. Read as two-byte
    // units, the same field would begin with the single character U+4344.
    narrow.SetMediumRawText(e_lMediumProperty_MediumName, Hex("'CD' 00*120"));
    EXPECT_EQ(name().GetTextString(), L"CD");
}

} // namespace
