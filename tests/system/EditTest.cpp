// Each kind of edit: the bytes that its commit leaves on the player, and what a new manager then sees.
#include "sim/player/DatabaseWriter.h"
#include "tests/system/TwoGroups.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Edit = CTwoGroupsTest;

// The sizes follow from the rows. The group block has a header of 16 bytes, two rows of 8 and
// 16368 zeros, which makes 0x4010, so the track block starts at 0x30 + 0x4010 = 0x4040. A group's
// row gives its number, its level and the slot, counted from 1, of its first track: B starts at
// slot 3 because A fills slots 1 and 2.
TEST_F(Edit, ANewLibraryHasTheseBytes) {
    EXPECT_EQ(Database(L"01TREE01"), Hex("'TREE' 0101 0000 02 00*7"
                                         "'GPLB' 00000030 00004010 00000000 'TPLB' 00004040 00000020 00000000"
                                         "'GPLB' 0002 0008 0000 0002 00000000"
                                         "0001 01 00 0001 0000  0002 01 00 0003 0000  00*16368"
                                         "'TPLB' 0003 0002 0000 0003 00000000  0001 0002 0003 00*10"));

    const Bytes unsetFrames = Joined({Frame("TPE1"), Frame("TCON"), Frame("TSOP"), Frame("PICP"), Frame("PIC0")});
    // A group's play time is the sum of its tracks: 100 + 200 = 0x12C for A, and 0x190 = 400 for
    // B. Each record is 16 bytes and six frames of 128, which is the 0x0310 in the block header.
    EXPECT_EQ(Database(L"03GINF01"),
              Joined({Hex("'GPIF' 0101 0000 01 00*7 'GPFB' 00000020 00000630 00000000 'GPFB' 0002 0310 00*8"),
                      Hex("00*8 0000012C 0006 0080"), Frame("TIT2", L"A"), unsetFrames, Hex("00*8 00000190 0006 0080"),
                      Frame("TIT2", L"B"), unsetFrames}));

    // The offset at which a fourth record would start is also the size of a file with exactly
    // three.
    EXPECT_EQ(Database(L"04CNTINF").size(), TrackRecord(4));
    EXPECT_TRUE(Holds(L"04CNTINF", 0, Hex("'CNIF' 0101 0000 01 00*7 'CNFB' 00000020 000007C0 00*4 'CNFB' 0003 0290")));
    // The comparison skips the first four bytes of the record. The play time 0xC8 is 200, for two
    // tenths of a second.
    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(2) + 4,
                      Joined({Hex("04002900 000000C8 0005 0080"), Frame("TIT2", L"Two"), Frame("TPE1", L"Bob"),
                              Frame("TALB"), Frame("TCON"), Frame("TSOP")})));

    // The tree's record carries the total of its groups, 300 + 400 = 0x2BC, and a single frame,
    // the title, which is still empty.
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(1), Joined({Hex("00*8 000002BC 0001 0080"), Frame("TIT2")})));
    // The artist tree lists the same track numbers in its own order: Ann has tracks 1 and 3, so
    // Bob's only track, 2, sits in slot 3.
    EXPECT_TRUE(TreeHolds(L"01TREE02", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000",
                          "0003 0002 0000 0003 00*4  0001 0003 0002"));
}

// The new groups draw the numbers 3 to 6 in the order of their creation, which differs from their
// order in the tree. That tells the order of the rows apart from the order of the numbers.
TEST_F(Edit, GroupsAreWrittenDepthFirstAndFreedNumbersComeBack) {
    const ItemId c = AddGroup(m_a, L"C", e_lPosition_Fore);
    const ItemId d = AddGroup(c, L"D");
    const ItemId e = AddGroup(d, L"E", e_lPosition_Back);
    AddGroup(e, L"F");
    EXPECT_THAT(Move({m_b}, e), ElementsAre(S_OK));
    // D can go because E was put behind it and not inside it, so D is empty.
    EXPECT_THAT(Delete({d}), ElementsAre(S_OK));
    ASSERT_OK(Save());
    // Six rows are written and five are in use: the sixth keeps the freed number 4 with the rest
    // of the row zero. Groups without tracks of their own, such as C, E and F, have 0 as their
    // first slot. B's track now comes first in the tree, so A starts at slot 2.
    EXPECT_TRUE(TreeHolds(L"01TREE01",
                          "0006 0008 0000 0005 00*4  0003 01 00 0000 0000  0005 02 00 0000 0000  0006 03 00 0000 0000"
                          "0002 03 00 0001 0000  0001 01 00 0002 0000  0004 00*6",
                          "0003 0002 0000 0003 00*4  0003 0001 0002"));
    // The last value, 3, is the level of the deepest groups here, F and B. A flat tree has 1 in
    // the same place.
    EXPECT_TRUE(Holds(L"00GTRLST", 176, Hex("0001 0001 00*12 0003")));

    Connect();
    EXPECT_EQ(Outline(Root()), L"C(E(F,B(Three))),A(One,Two)");
    // The freed number has to survive the reload: G takes 4 from the spare row, and only then does
    // H get a fresh number, 7.
    CreateGroup(L"G");
    CreateGroup(L"H");
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(4) + 16, Frame("TIT2", L"G")));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(7) + 16, Frame("TIT2", L"H")));
}

TEST_F(Edit, RenamingAGroupChangesItsRecordAlone) {
    const FileContents before = AllFiles();
    // A text that is too long is shortened and not refused, and the code says so: its top bit is
    // clear, so it counts as a success. A frame of 128 bytes has room for 61 units after its 6
    // bytes of header, and 60 are kept.
    EXPECT_HR(Set(m_b, e_lItemFringe_Title, std::wstring(61, L'海')), 0x0004A001);
    EXPECT_OK(Set(m_b, e_lItemFringe_Genre, L"Folk"));
    // The root accepts a title, yet no file has a place for it: the list of changed files below
    // names the group records alone.
    EXPECT_OK(Set(Root(), e_lItemFringe_Title, L"Kept nowhere"));
    ASSERT_OK(Save());
    EXPECT_THAT(ChangedSince(before), ElementsAre(DatabasePath(L"03GINF01")));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(2) + 16,
                      Joined({Frame("TIT2", std::wstring(60, L'海')), Frame("TPE1"), Frame("TCON", L"Folk")})));
    Connect();
    EXPECT_EQ(Outline(Root()), L"A(One,Two)," + std::wstring(60, L'海') + L"(Three)");
}

TEST_F(Edit, ACutToALimitLeavesOutAPairThatItWouldSplit) {
    const std::wstring flower = L"\U0001F338";
    // The pair takes two UTF-16 units, so the title has 59 + 2 + 4 = 65. A plain cut at 60 would
    // keep the first half of the pair, so the text must end at 59.
    const std::wstring title = std::wstring(59, L'A') + flower + L"tail";
    const std::wstring cut(59, L'A');
    // The title serves as the artist too, so that the name of a browse group goes through the same
    // cut.
    const ItemId track = AddTrack(m_b, title.c_str(), 1, title.c_str());
    const ItemId group = CreateGroup(title.c_str());
    // The same case at the audio file's limit: unit 255 is the first half of the pair, so 254 are
    // left.
    EXPECT_HR(Set(m_one, e_lItemFringe_Title, std::wstring(254, L'A') + flower + L"x"), 0x0004A001);
    // The cut shows at once in the manager that made the edit, before any commit.
    EXPECT_EQ(BstrView(Property(track, e_lItemFringe_Title).bstrVal), cut);
    EXPECT_EQ(BstrView(Property(group, e_lItemFringe_Title).bstrVal), cut);
    ASSERT_OK(Save());

    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(4) + 16, Frame("TIT2", cut)));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(3) + 16, Frame("TIT2", cut)));
    // The audio file keeps the whole title, up to its own limit of 255 units.
    const auto tagOf = [&](const wchar_t* file) { return std::string(AsText(m_player.Read(file))); };
    // The frame's size counts one byte for the encoding and two for each unit: 1 + 65 * 2 = 0x83
    // for the whole title.
    EXPECT_THAT(tagOf(L"\\TVRAUDIO\\10F00\\10000004.TVA"),
                HasSubstr(std::string(AsText(Joined({Hex("'TIT2' 00000083 0000 02"), EncodeUtf16(title)})))));
    // 1 + 254 * 2 = 0x1FD, the size of the title without the split pair.
    EXPECT_THAT(
        tagOf(L"\\TVRAUDIO\\10F00\\10000001.TVA"),
        HasSubstr(std::string(AsText(Joined({Hex("'TIT2' 000001FD 0000 02"), EncodeUtf16(std::wstring(254, L'A'))})))));
    Connect();
    // The new manager shows One with 60 units, the length that its record holds, although the
    // audio file has 254.
    EXPECT_EQ(Outline(Root()), L"A(" + std::wstring(60, L'A') + L",Two),B(Three," + cut + L")," + cut);
    // The artist's group is found again by the same cut.
    AddTrack(Children(Root()).at(1), L"Again", 1, title.c_str());
    // If the lookup compared the full artist name with the stored, shortened one, it would miss
    // and a second group would appear beside the first.
    EXPECT_EQ(Outline(ArtistTree()), cut + L"(" + cut + L",Again),Ann(" + std::wstring(60, L'A') + L",Three),Bob(Two)");
}

TEST_F(Edit, ATracksNewTagsReachItsRecordItsFileAndTheBrowseTrees) {
    EXPECT_OK(Set(m_two, e_lItemFringe_Title, L"Zwei"));
    EXPECT_OK(Set(m_two, e_lItemFringe_Artist, L"Abe"));
    EXPECT_OK(Set(m_two, e_lItemFringe_Composer, L"Cy"));
    EXPECT_OK(Set(m_two, e_lItemInfo_CdTrackNumber, CVariant::FromUlong(7)));
    ASSERT_OK(Save());
    // Only the first two frames are compared. The record has no frame for the composer, which is
    // why the audio file is searched for it next.
    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(2) + 16, Joined({Frame("TIT2", L"Zwei"), Frame("TPE1", L"Abe")})));
    const std::string file(AsText(m_player.Read(L"\\TVRAUDIO\\10F00\\10000002.TVA")));
    EXPECT_THAT(file, HasSubstr(std::string(AsText(Hex("'TCOM' 00000005 0000 02 0043 0079")))));
    // Rewriting the tags must leave the sound behind them as it was: two tenths of a second at
    // 17640 bytes each.
    EXPECT_TRUE(file.ends_with(AsText(Noise(2 * 17640))));

    Connect();
    // Bob's group lost its only track and is gone, and Abe's new group is sorted in before Ann's.
    EXPECT_EQ(Outline(ArtistTree()), L"Abe(Zwei),Ann(One,Three)");
    // The item is looked up again by its place in the tree, since a new manager has loaded the
    // library.
    const ItemId track = Children(Children(Root()).at(0)).at(1);
    EXPECT_EQ(BstrView(Property(track, e_lItemFringe_Composer).bstrVal), L"Cy");
    EXPECT_EQ(Property(track, e_lItemInfo_CdTrackNumber).ulVal, 7);
}

TEST_F(Edit, ATrackIsFiledAmongGroupsOneOfWhichLostItsTitleOnceTheLoadHasFiledThemAnew) {
    // Ann's record in the artist tree loses its title frame. No filing would find a group without a title.
    const std::wstring artists = DatabasePath(L"03GINF02");
    // 48 bytes lead up to the first record and 16 more to its first frame, so the patch hits the
    // frame's id and leaves the text alone.
    m_player.Write(artists, Patched(m_player.Read(artists), 48 + 16, "'XXXX'"));
    Connect();
    EXPECT_EQ(Outline(ArtistTree()), L"Ann(One,Three),Bob(Two)");
    const ItemId two = Children(Children(Root()).at(0)).at(1);
    EXPECT_OK(Set(two, e_lItemFringe_Artist, L"Cy"));
    // Two leaves Bob's group, which disappears once it is empty, and gets a group of its own.
    EXPECT_EQ(Outline(ArtistTree()), L"Ann(One,Three),Cy(Two)");
}

TEST_F(Edit, ATrackNumberThatTheAudioFileWouldRefuseIsRefusedAndTheOldOneStays) {
    EXPECT_OK(Set(m_two, e_lItemFringe_OriginalTrackNumber, L"07"));
    // Digits are all that passes: a total after a slash, a sign and a leading space are each
    // refused, even where a number could be read from the text.
    for (const wchar_t* refused : {L"07/12", L"-1", L" 5", L"+3"}) {
        EXPECT_HR(Set(m_two, e_lItemFringe_OriginalTrackNumber, refused), 0x8004E002) << refused;
    }
    // The Set helper passes one value only, so a property with two has to be sent by hand. The
    // call itself answers S_FALSE, and the reason stands in the property's own result.
    CVariant two[] = {CVariant::FromText(L"1"), CVariant::FromText(L"2")};
    SKivItemPropertyInfo_ both{e_lItemFringe_OriginalTrackNumber, E_FAIL, 2, two};
    EXPECT_HR(m_manager->SetItemProperty(Id(), m_two, 1, &both), S_FALSE);
    EXPECT_HR(both.m_hrResult, 0x8004E002);
    EXPECT_EQ(BstrView(Property(m_two, e_lItemFringe_OriginalTrackNumber).bstrVal), L"07");
    ASSERT_OK(Save());
    // The size 0x19 is 1 byte for the encoding and 12 units: nine for the name, a zero and the two
    // digits. The leading zero of the number is kept.
    EXPECT_THAT(std::string(AsText(m_player.Read(L"\\TVRAUDIO\\10F00\\10000002.TVA"))),
                HasSubstr(std::string(AsText(
                    Hex("'TXXX' 00000019 0000 02 0054 0056 0052 005F 0054 0052 0041 0043 004B 0000 0030 0037")))));

    Connect();
    const ItemId track = Children(Children(Root()).at(0)).at(1);
    EXPECT_EQ(BstrView(Property(track, e_lItemFringe_OriginalTrackNumber).bstrVal), L"07");
    // Only the text was set, but after the reload the numeric property gives its value as well.
    EXPECT_EQ(Property(track, e_lItemInfo_CdTrackNumber).ulVal, 7);
}

TEST_F(Edit, ARefusedPropertyChangesNothing) {
    const ItemId artist = Children(ArtistTree()).at(0);
    const CVariant text = CVariant::FromText(L"x");
    // The codes tell the causes apart: a value of the wrong type gives 0x80070057, a value of the
    // right type but out of range 0x8004E002. The track number shows both, with a text and with
    // 0x80000000.
    const struct {
        ItemId item;
        EKivItemProperty id;
        CVariant value;
        ULONG result;
    } cases[] = {
        {m_one, e_lItemAudio_Duration, CVariant::FromHyper(1), 0x8004E003},
        {m_one, e_lItemFringe_Sort_Title, text, 0x8004E000},
        {m_one, e_lTextFringe_Normal_Start, text, 0x80070057},
        {m_one, e_lItemInfo_CdTrackNumber, CVariant::FromUlong(0x80000000), 0x8004E002},
        {m_one, e_lItemInfo_CdTrackNumber, text, 0x80070057},
        {m_one, e_lItemFringe_Title, CVariant::FromUlong(1), 0x80070057},
        {m_a, e_lItemFringe_AlbumTitle, text, 0x8004E000},
        {m_a, e_lItemFringe_ImageFilePath, text, 0x80070057},
        {artist, e_lItemFringe_Title, text, 0x8004E003},
        {Children(artist).at(0), e_lItemFringe_Title, text, 0x80070057},
    };
    for (const auto& entry : cases) {
        EXPECT_HR(Set(entry.item, entry.id, entry.value), entry.result) << &entry - cases;
    }
    EXPECT_HR(SetMedium(e_lMediumProperty_MediumUserName, L"x"), E_INVALIDARG);
    EXPECT_OK(m_manager->EndTransaction(Id()));
}

// Each rule sets a good value first, so that the check after the refusals can tell that it is
// still there.
TEST_F(Edit, AValueThatThePlayerCannotHoldIsRefusedAndTheOldOneStays) {
    const struct {
        EKivItemProperty id;
        CVariant accepted;
        std::vector<CVariant> refused;
    } rules[] = {
        {e_lItemFringe_Era, CVariant::FromText(L"1998"), {CVariant::FromText(L"98"), CVariant::FromText(L"199X")}},
        {e_lItemFringe_ISRC, CVariant::FromText(L"JPAB01234567"), {CVariant::FromText(L"JPAB0123456")}},
        {e_lItemFringe_AlbumArtistInitial, CVariant::FromText(L"A"), {CVariant::FromText(L"AB")}},
        {e_lItemAudio_RelativeVolume, CVariant::FromLong(-127), {CVariant::FromLong(-128), CVariant::FromLong(128)}},
    };
    for (const auto& [id, accepted, refused] : rules) {
        SCOPED_TRACE(testing::Message() << std::hex << id);
        EXPECT_OK(Set(m_one, id, accepted));
        for (const CVariant& value : refused) {
            EXPECT_HR(Set(m_one, id, value), 0x8004E002);
        }
        // Both sides are converted to text, which lets one comparison serve the rules with numbers
        // and those with texts.
        EXPECT_EQ(BstrView(CVariant::Converted(Property(m_one, id), VT_BSTR).bstrVal),
                  BstrView(CVariant::Converted(accepted, VT_BSTR).bstrVal));
    }
    CVariant two[] = {CVariant::FromText(L"a"), CVariant::FromText(L"b")};
    SKivItemPropertyInfo_ titles{e_lItemFringe_Title, E_UNEXPECTED, 2, two};
    EXPECT_HR(m_manager->SetItemProperty(Id(), m_one, 1, &titles), S_FALSE);
    EXPECT_HR(titles.m_hrResult, 0x8004E002);
    EXPECT_EQ(BstrView(Property(m_one, e_lItemFringe_Title).bstrVal), L"One");
}

TEST_F(Edit, AMovedTrackTakesItsPlayTimeAlongOnce) {
    const FileContents before = AllFiles();
    // Naming the track twice must not shift its play time twice.
    Move({m_two, m_two}, m_three, e_lPosition_Fore);
    ASSERT_OK(Save());
    // The total of the tree stays at 700, so its record is not among the changed files.
    EXPECT_THAT(ChangedSince(before), ElementsAre(DatabasePath(L"01TREE01"), DatabasePath(L"03GINF01")));
    EXPECT_TRUE(TreeHolds(L"01TREE01", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00 0002 0000",
                          "0003 0002 0000 0003 00*4  0001 0002 0003"));
    // A falls from 300 to 100 and B rises from 400 to 600 = 0x258; a second shift would give B
    // 800.
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(1) + 8, Hex("00000064")));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(2) + 8, Hex("00000258")));
    Connect();
    EXPECT_EQ(Outline(Root()), L"A(One),B(Two,Three)");
}

TEST_F(Edit, APlaceAgainstTheRulesIsRefused) {
    const ItemId outer = CreateGroup(L"C");
    const ItemId inner = AddGroup(outer, L"D");
    const ItemId lists = AddPlaylistTree();
    const ItemId list = AddGroup(lists, L"L");
    const ItemId reference = AddReference(list, m_one);

    // A holds tracks, so it cannot take a group.
    EXPECT_HR(TryCreate(m_a), E_INVALIDARG);
    EXPECT_HR(TryCreate(m_one, e_lPosition_Back), E_INVALIDARG);
    EXPECT_HR(TryCreate(Root(), e_lPosition_Fore), E_INVALIDARG);
    EXPECT_HR(TryCreate(inner, e_lPosition_Inside, e_lItem_Component), E_INVALIDARG);
    EXPECT_HR(TryCreate(ArtistTree()), E_INVALIDARG);
    EXPECT_HR(TryCreate(list), E_INVALIDARG);
    // The tree of the user's playlists exists by now, and a second one is refused with a code of
    // its own.
    EXPECT_HR(TryCreate(Root(e_lItemTree_PlayList)), 0x8004E01A);
    EXPECT_FAILS(AddReference(lists, m_one), E_INVALIDARG);
    EXPECT_FAILS(AddReference(inner, m_one), E_INVALIDARG);

    EXPECT_FAILS(Move({m_one}, Root()), E_INVALIDARG);
    EXPECT_FAILS(Move({m_one}, outer), E_INVALIDARG);
    EXPECT_FAILS(Move({m_one}, m_three), E_INVALIDARG);
    // D is empty and could take either kind, but not a track and a group together.
    EXPECT_FAILS(Move({m_one, m_b}, inner), E_INVALIDARG);
    EXPECT_FAILS(Move({inner}, m_a), E_INVALIDARG);
    EXPECT_FAILS(Move({m_a}, Root(), e_lPosition_Back), E_INVALIDARG);
    EXPECT_FAILS(Move({m_one}, list), E_INVALIDARG);
    EXPECT_FAILS(Move({list}, lists, e_lPosition_Back), E_INVALIDARG);
    // A group cannot go into its own descendant. Here the call goes through and the item's own
    // result reports the failure, so the test looks for a negative HRESULT.
    EXPECT_THAT(Move({outer}, inner), ElementsAre(testing::Lt(0)));
    EXPECT_THAT(Move({reference}, m_b), ElementsAre(testing::Lt(0)));

    for (const Items& items : {Items{Root()}, {m_a}, {m_one}, {inner, reference}, {ArtistTree()}}) {
        EXPECT_FAILS(Delete(items), E_INVALIDARG);
    }

    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(2) + 8, Hex("00000190")));
    Connect();
    EXPECT_EQ(Outline(Root()), L"A(One,Two),B(Three),C(D)");
    EXPECT_EQ(PlaylistOutline(), L"Lists(L(One))");
}

TEST_F(Edit, AnUnknownPlaceBesideAGroupIsRefusedAfterEveryOtherRuleAndUsesUpAnId) {
    const auto unknown = static_cast<EKivPutPosition>(3);
    const ItemId outer = CreateGroup(L"C");
    const ItemId inner = AddGroup(outer, L"D");
    const ItemId list = AddGroup(AddPlaylistTree(), L"L");
    const ItemId sublist = AddGroup(list, L"M");
    ItemId created = 1;
    // The wrong type is found before the unknown place, so the answer is E_INVALIDARG and not
    // E_UNEXPECTED. The id passed in is reset to 0.
    EXPECT_HR(m_manager->CreateItem(Id(), e_lItem_Component, sublist, unknown, &created), E_INVALIDARG);
    EXPECT_EQ(created, 0);
    EXPECT_HR(m_manager->CreateReferenceItem(Id(), m_one, e_lItem_Component, sublist, unknown, &created), E_INVALIDARG);

    // Each of these draws an id for the new item, or for the mark that holds the place of the moved ones.
    const ItemId last = AddGroup(sublist, L"N");
    EXPECT_HR(TryCreate(inner, unknown), E_UNEXPECTED);
    EXPECT_HR(TryCreate(last, unknown), E_UNEXPECTED);
    for (const auto& [moved, destination] : {std::pair(m_b, inner), std::pair(last, sublist)}) {
        ItemId source = moved;
        CTaskArray<HRESULT> results;
        EXPECT_HR(m_manager->MoveItem(Id(), destination, unknown, 1, &source, results.Put(1)), E_UNEXPECTED);
        EXPECT_TRUE(results.empty());
    }
    // Two refused creations and two refused moves have used up four ids since N, so the next group
    // gets the fifth.
    EXPECT_EQ(AddGroup(outer, L"E"), last + 5);
    EXPECT_EQ(Outline(Root()), L"A(One,Two),B(Three),C(D,E)");
    EXPECT_EQ(PlaylistOutline(), L"Lists(L(M(N)))");
}

TEST_F(Edit, AGroupNamedTwiceIsDeletedAndFreedOnce) {
    const ItemId c = CreateGroup(L"C");
    // The second mention fails because the group is already gone. Were number 3 freed twice, D and
    // E would both receive it; the rows below show 3 and 4.
    EXPECT_THAT(Delete({c, c}), ElementsAre(S_OK, testing::Lt(0)));
    CreateGroup(L"D");
    CreateGroup(L"E");
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"01TREE01", 0x50, Hex("0003 01 00*5  0004 01 00*5  00*8")));
}

TEST_F(Edit, PlaylistsGetATreeOfTheirOwn) {
    const ItemId lists = AddPlaylistTree();
    const ItemId first = AddGroup(lists, L"First");
    const ItemId second = AddGroup(lists, L"Second");
    AddReference(first, m_three);
    const ItemId moved = AddReference(first, m_two);
    AddReference(first, m_three);
    EXPECT_THAT(Move({moved}, second), ElementsAre(S_OK));
    EXPECT_OK(Set(lists, e_lItemFringe_Title, L"Mine"));
    EXPECT_OK(Set(second, e_lItemInfo_PlaylistSyncId, CVariant::FromUlong(0x01020304)));
    EXPECT_OK(Set(second, e_lItemFringe_Title, L"Synced"));
    ASSERT_OK(Save());

    // Track 3 is listed twice in the first playlist, so the second one starts at slot 3.
    EXPECT_TRUE(TreeHolds(L"01TREE22", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000",
                          "0003 0002 0000 0003 00*4  0003 0003 0002"));
    EXPECT_EQ(Database(L"03GINF22").size(), GroupRecord(3));
    // A track that is listed twice counts twice: 400 + 400 = 0x320.
    EXPECT_TRUE(Holds(L"03GINF22", GroupRecord(1), Joined({Hex("00*8 00000320 0006 0080"), Frame("TIT2", L"First")})));
    EXPECT_TRUE(Holds(L"03GINF22", GroupRecord(2), Hex("01020304 01000000 000000C8")));
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(0x22) + 8, Joined({Hex("000003E8 0001 0080"), Frame("TIT2", L"Mine")})));
    // Five rows in use, and then a filler for each number from 5 to 0x21.
    EXPECT_EQ(Database(L"00GTRLST").size(), 176 + 0x22 * 80);
    EXPECT_TRUE(Holds(L"00GTRLST", 160, Hex("'GTLB' 0022 0050 0000 0005 03 00")));
    EXPECT_TRUE(Holds(L"00GTRLST", 176 + 4 * 80, Hex("0022 0002 00*12 0001 00*62  0005 00*78")));

    Connect();
    EXPECT_EQ(PlaylistOutline(), L"Mine(First(Three,Three),Synced(Two))");
}

TEST_F(Edit, ATreeListWhoseRowsLieFirstIsNotOverwritten) {
    const Bytes list = Database(L"00GTRLST");
    ASSERT_EQ(Bytes(list.begin() + 0x10, list.begin() + 0x30),
              Hex("'SYSB' 00000030 00000070 00*4  'GTLB' 000000A0 00000150 00*4"));
    // The same blocks the other way round, so that the rows of a new tree would run into the system block.
    const Bytes swapped = Joined(
        {Bytes(list.begin(), list.begin() + 0x10), Hex("'SYSB' 00000180 00000070 00*4  'GTLB' 00000030 00000150 00*4"),
         Bytes(list.begin() + 0xA0, list.end()), Bytes(list.begin() + 0x30, list.begin() + 0xA0)});
    // The row block now ends at 0x30 + 0x150 = 0x180, exactly where the system block begins, so
    // there is no room for one more row of 80 bytes.
    m_player.Write(DatabasePath(L"00GTRLST"), swapped);
    Connect();
    AddPlaylistTree();
    // The commit must fail before it writes any of this file, which is compared whole afterwards.
    EXPECT_HR(Save(), 0x8004E017);
    EXPECT_EQ(Database(L"00GTRLST"), swapped);
}

TEST_F(Edit, DeletingPlaylistItemsStopsAtTheFirstThatCannotGo) {
    const ItemId lists = AddPlaylistTree();
    const ItemId list = AddGroup(lists, L"L");
    const ItemId one = AddReference(list, m_one);
    const ItemId two = AddReference(list, m_two);
    ASSERT_OK(Save());
    // The playlist still holds Two when its turn comes, so it cannot go. The reference after it
    // could, but is not tried and gets the same error.
    EXPECT_THAT(Delete({one, list, two}), ElementsAre(S_OK, E_INVALIDARG, E_INVALIDARG));
    EXPECT_EQ(PlaylistOutline(), L"Lists(L(Two))");
    EXPECT_EQ(PlayTime(list), 200);

    // The order matters: the reference first, then the emptied playlist, then the emptied tree.
    EXPECT_THAT(Delete({two, list, lists}), ElementsAre(S_OK, S_OK, S_OK));
    ASSERT_OK(Save());
    // With tree 0x22 gone the fillers go too, and four rows are left.
    EXPECT_EQ(Database(L"00GTRLST").size(), 176 + 4 * 80);
    Connect();
    EXPECT_EQ(PlaylistOutline(), L"");
    EXPECT_EQ(Outline(Root()), L"A(One,Two),B(Three)");
}

TEST_F(Edit, ThePlayersOwnPlaylistsOnlyLoseDeletedTracks) {
    stored::SDatabase database = stored::LargeLibrary(2);
    database.trees[5] = {
        stored::ePlaylists,
        L"Own",
        {{.number = 1, .title = L"L", .tracks = {2, 1}, .duration = 2000, .syncId = 5, .revision = 0x1FF}}};
    stored::Write(m_player, database);
    Connect();
    const ItemId list = Children(Children(Root(e_lItemTree_PlayList)).at(0)).at(0);
    const ItemId reference = Children(list).at(0);
    const ItemId track = Children(Children(Root()).at(0)).at(0);
    EXPECT_HR(TryCreate(list, e_lPosition_Back), E_INVALIDARG);
    EXPECT_FAILS(AddReference(list, track), E_INVALIDARG);
    EXPECT_FAILS(Move({reference}, list), E_INVALIDARG);
    EXPECT_FAILS(Move({reference}, AddGroup(AddPlaylistTree(), L"Mine")), E_INVALIDARG);
    EXPECT_THAT(Delete({reference}), ElementsAre(E_INVALIDARG));
    EXPECT_HR(Set(list, e_lItemFringe_Title, L"x"), 0x8004E003);

    // Edits by the user are refused here, but deleting the track itself still takes it out of the
    // list, and the play time drops from 2000 to 1000 = 0x3E8.
    DeleteTrack(track);
    ASSERT_OK(Save());
    EXPECT_TRUE(TreeHolds(L"01TREE05", "0001 0008 0000 0001 00*4  0001 01 00 0001", "0001 0002 0000 0001 00*4  0002"));
    EXPECT_TRUE(Holds(L"03GINF05", GroupRecord(1), Hex("00000005 00010000 000003E8")));
}

TEST_F(Edit, ADeletedTrackLeavesEveryTreeAndItsNumberIsReused) {
    const ItemId list = AddGroup(AddPlaylistTree(), L"L");
    AddReference(list, m_two);
    AddReference(list, m_one);
    EXPECT_OK(Set(m_two, e_lItemFringe_Title, L"Doomed"));
    const Bytes records = Database(L"04CNTINF");
    DeleteTrack(m_two);
    // The audio file goes with the delete operation, ahead of the commit.
    EXPECT_FALSE(m_player.Has(L"\\TVRAUDIO\\10F00\\10000002.TVA"));
    ASSERT_OK(Save());
    // Two tracks are in use and three rows are written: the last keeps the freed number 2.
    EXPECT_TRUE(Holds(L"01TREE01", 0x4044, Hex("0003 0002 0000 0002 00*4  0001 0003 0002")));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(1) + 8, Hex("00000064")));
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(1) + 8, Hex("000001F4")));
    // The record of the deleted track stays as it was, and the title set just before is not
    // written.
    EXPECT_EQ(Database(L"04CNTINF"), records);

    Connect();
    EXPECT_EQ(Outline(Root()), L"A(One),B(Three)");
    EXPECT_EQ(Outline(ArtistTree()), L"Ann(One,Three)");
    EXPECT_EQ(PlaylistOutline(), L"Lists(L(One))");
    EXPECT_EQ(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber).ulVal, 2);
    // Reading this property moves it on: the first read gives the freed number 2, the next one 4,
    // as 3 is taken.
    EXPECT_EQ(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber).ulVal, 4);
}

TEST_F(Edit, APictureStaysUntilTheCommitThatDropsIt) {
    const std::wstring first = L"\\TVRAUDIO\\20P03\\1G0003P0.JPG";
    const std::wstring second = L"\\TVRAUDIO\\20P03\\1G0003NA.JPG";
    ASSERT_OK(SetPicture(CreateGroup(L"C")));
    ASSERT_OK(Save());
    // Four frames precede the picture's. Its text starts with the height and the width, three
    // digits each.
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(3) + 16 + 4 * 128, Frame("PICP", L"008016;20P03\\1G0003P0.JPG")));

    Connect();
    const ItemId group = Children(Root()).at(2);
    EXPECT_EQ(BstrView(Property(group, e_lItemFringe_ImageFilePath).bstrVal), L"E:" + first);
    ASSERT_OK(SetPicture(group));
    // Until the commit the stored record still names the first picture, so the new one gets
    // another file name and the old file must remain.
    EXPECT_TRUE(m_player.Has(first));
    ASSERT_OK(Save());
    EXPECT_FALSE(m_player.Has(first));

    EXPECT_THAT(Delete({group}), ElementsAre(S_OK));
    EXPECT_TRUE(m_player.Has(second));
    ASSERT_OK(Save());
    EXPECT_FALSE(m_player.Has(second));
}

TEST_F(Edit, TheMediumsNameIsTheTitleOfTheFirstTree) {
    const FileContents before = AllFiles();
    EXPECT_HR(SetMedium(e_lMediumProperty_MediumName, std::wstring(61, L'n')), 0x0004A001);
    EXPECT_EQ(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal), std::wstring(60, L'n'));
    EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"旅"));
    ASSERT_OK(Save());
    EXPECT_THAT(ChangedSince(before), ElementsAre(DatabasePath(L"02TREINF")));
    // The new title is written beside the play time, still 700 = 0x2BC.
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(1) + 8, Hex("000002BC 0001 0080 'TIT2' 0002 65C5 00*120")));
    Connect();
    EXPECT_EQ(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal), L"旅");
}

class EditWithBrowseFlow : public Edit {
protected:
    EditWithBrowseFlow()
        : Edit({.browseFlows = {{L"Faces", {"TPE1"_4cc}, 0, {}, {"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc}}}}) {}

    // The added flow is the last tree under the root. Its first group is looked up at each call,
    // so it also works after a new connection.
    ItemId FirstFace() const { return Children(Children(Root(e_lItemTree_DataBase)).back()).at(0); }
};

TEST_F(EditWithBrowseFlow, AGroupTakesAPictureOnlyWhereThePlayerAskedForThem) {
    EXPECT_HR(SetPicture(Children(ArtistTree()).at(0)), 0x8004E000);
    const FileContents before = AllFiles();
    EXPECT_THAT(Outline(Root(e_lItemTree_DataBase)), HasSubstr(L"Faces(Ann(One,Three),Bob(Two)"));
    ASSERT_OK(SetPicture(FirstFace()));
    ASSERT_OK(Save());
    const std::wstring picture = L"\\TVRAUDIO\\20P01\\IT0001P0.JPG";
    EXPECT_THAT(ChangedSince(before), ElementsAre(DatabasePath(L"03GINF2D"), picture));
    // These groups have three frames, so the picture follows the title directly.
    EXPECT_TRUE(
        Holds(L"03GINF2D", 48 + 16, Joined({Frame("TIT2", L"Ann"), Frame("PICP", L"008016;20P01\\IT0001P0.JPG")})));
    Connect();
    EXPECT_EQ(BstrView(Property(FirstFace(), e_lItemFringe_ImageFilePath).bstrVal), L"E:" + picture);
}

} // namespace
