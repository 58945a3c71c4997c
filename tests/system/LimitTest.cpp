// How much a medium holds: groups, tracks, playlist entries, track numbers and levels.
#include "platform/Text.h"
#include "sim/player/DatabaseWriter.h"
#include "tests/system/TwoGroups.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using EditLimit = CTwoGroupsTest;

/// The records since the last call, as the error log holds them, without the player's answers to the readiness polls,
/// which come at any time.
std::vector<std::string> EngineRecords() {
    std::vector<std::string> records = TakeErrorRecords();
    std::erase_if(records, [](const std::string& record) { return record.starts_with("[CTolvoDeviceControl::"); });
    return records;
}

// Builds the whole expected line, such as "[CkoDeviceFormatTolvo::CreateItemCheck] ...", converted
// to Shift-JIS because the log is compared as narrow text and some messages are Japanese.
std::string Record(const char* method, std::wstring_view text) {
    return "[CkoDeviceFormatTolvo::" + std::string(method) + "] " + ToNarrow(text, kShiftJisCodePage);
}

TEST_F(EditLimit, AMediumHolds4096Groups) {
    // The fixture already has two groups, so counting from 2 to 4095 adds 4094 and ends at exactly
    // 4096.
    for (int count = 2; count < 4096; ++count) {
        ASSERT_OK(TryCreate(m_b, e_lPosition_Back));
    }
    // Drops whatever the setup logged, so that the next call returns just the record of the
    // refusal.
    EngineRecords();
    EXPECT_HR(TryCreate(Root()), 0x8004E01A);
    EXPECT_THAT(
        EngineRecords(),
        ElementsAre(Record("CreateItemCheck", L"#ERROR#  The number of groups reached the upper limit. [Group:4096]")));
    ASSERT_OK(Save());
    EXPECT_EQ(Database(L"03GINF01").size(), GroupRecord(4097));
    // 0x1000 is 4096. It stands twice, as the number of group rows stored and the number in use,
    // with the row size of 8 between them.
    EXPECT_TRUE(Holds(L"01TREE01", 0x34, Hex("1000 0008 0000 1000")));
    // Loading again shows that the limit also holds for groups counted from the files, not just
    // for those created in this session.
    Connect();
    EXPECT_EQ(Children(Root()).size(), 4096);
    EXPECT_HR(TryCreate(Root()), 0x8004E01A);
}

TEST_F(EditLimit, APlaylistHolds999Tracks) {
    const ItemId lists = AddPlaylistTree();
    const ItemId full = AddGroup(lists, L"Full");
    const ItemId outsider = AddReference(AddGroup(lists, L"Other"), m_two);
    for (int count = 0; count < 999; ++count) {
        AddReference(full, m_one);
    }
    // Adding and moving in from another list are both refused at 999, while moving a track within
    // the full list passes because the count stays the same.
    EXPECT_FAILS(AddReference(full, m_one), 0x8004E019);
    EXPECT_FAILS(Move({outsider}, full), 0x8004E019);
    EXPECT_THAT(Move({Children(full).front()}, full), ElementsAre(S_OK));
    // The same track stands in the list 999 times and adds 100 each time: 999 * 100 = 99900.
    EXPECT_EQ(PlayTime(full), 99900);
}

TEST_F(EditLimit, AGroupHolds999Tracks) {
    // Tracks 1 to 998 leave room for exactly one more in the first group, and the second group
    // holds the last two of the 1000 tracks.
    std::vector<WORD> numbers(998);
    std::iota(numbers.begin(), numbers.end(), 1);
    stored::SDatabase database{.tracks = std::vector<stored::STrack>(1000)};
    database.trees[1].groups = {{1, L"Full", numbers}, {2, L"Other", {999, 1000}}};
    stored::AddBrowseTrees(database);
    stored::Write(m_player, database);
    Connect();
    const ItemId full = Children(Root()).at(0);
    const Items outsiders = Children(Children(Root()).at(1));

    // Two newcomers would make 998 + 2 = 1000, so the move is refused. The next move also names
    // two tracks, but one is in the group already, so the count becomes 998 + 1 = 999.
    EXPECT_FAILS(Move(outsiders, full), 0x8004E019);
    EXPECT_THAT(Move({Children(full).front(), outsiders.front()}, full), ElementsAre(S_OK, S_OK));
    EngineRecords();
    EXPECT_HR(TryCreate(full, e_lPosition_Inside, e_lItem_Component), 0x8004E019);
    EXPECT_THAT(EngineRecords(),
                ElementsAre(Record("ModifyItemCheck",
                                   L"#ERROR# グループ内のトラック数が規定数をこえようとした。現在 999 トラック")));
    EXPECT_FAILS(AddTrack(full, L"Too many"), E_FAIL);
    EXPECT_EQ(Children(full).size(), 999);
}

TEST_F(EditLimit, TrackNumbersEndAt65535) {
    stored::SDatabase database = stored::LargeLibrary(1);
    database.trees[1].freeTracks = {0, 0xFFFE};
    stored::Write(m_player, database);
    Connect();
    // Each read of the property hands out the next number, from 2 after the one stored track up to
    // 65535. The counter is a ULONG because a 16-bit one would wrap and never pass 0xFFFF.
    for (ULONG number = 2; number <= 0xFFFF; ++number) {
        ASSERT_EQ(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber).ulVal, number);
    }
    EXPECT_FAILS(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber), 0x8004E019);
}

TEST_F(EditLimit, PlaylistsNestSevenLevelsDeep) {
    Items levels{AddPlaylistTree()};
    // Index 0 is the playlist tree itself, so the loop ends with eight entries and levels[7] is
    // the seventh nested level.
    while (levels.size() <= 7) {
        levels.push_back(AddGroup(levels.back(), L"Level"));
    }
    EXPECT_HR(TryCreate(levels[7]), E_INVALIDARG);
    // Outer brings a group of its own, so the depth of the whole moved branch counts. Inside
    // levels[6], or beside levels[7], Inner would land on level 8; inside levels[5] it lands on
    // level 7.
    const ItemId outer = AddGroup(levels[0], L"Outer");
    AddReference(AddGroup(outer, L"Inner"), m_one);
    EXPECT_FAILS(Move({outer}, levels[6]), E_INVALIDARG);
    EXPECT_FAILS(Move({outer}, levels[7], e_lPosition_Back), E_INVALIDARG);
    EXPECT_THAT(Move({outer}, levels[5]), ElementsAre(S_OK));
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"00GTRLST", 176 + 4 * 80, Hex("0022 0002 00*12 0007")));
    Connect();
    EXPECT_THAT(PlaylistOutline(), HasSubstr(L"Level(Level),Outer(Inner(One))"));
}

TEST_F(EditLimit, GroupsNestSevenLevelsDeep) {
    Items levels{Root()};
    while (levels.size() <= 7) {
        levels.push_back(AddGroup(levels.back(), L"L"));
    }
    EXPECT_HR(TryCreate(levels[7]), E_INVALIDARG);
    // A group with tracks takes up one level, since tracks don't count: inside levels[7] it would
    // be the eighth, inside levels[6] it is the seventh.
    EXPECT_THAT(Move({m_a}, levels[7]), ElementsAre(E_INVALIDARG));
    EXPECT_THAT(Move({m_a}, levels[6]), ElementsAre(S_OK));
    ASSERT_OK(Save());
    Connect();
    EXPECT_EQ(Outline(Root()), L"B(Three),L(L(L(L(L(L(L,A(One,Two)))))))");
}

TEST_F(EditLimit, APlaceAgainstTheRulesIsRecordedWithItsReason) {
    const ItemId outer = CreateGroup(L"C");
    AddGroup(outer, L"D");
    EngineRecords();
    // The three refusals share one result code, so the log alone tells them apart: a track at the
    // root, a track among groups, and a group among tracks.
    EXPECT_HR(TryCreate(Root(), e_lPosition_Inside, e_lItem_Component), E_INVALIDARG);
    EXPECT_HR(TryCreate(outer, e_lPosition_Inside, e_lItem_Component), E_INVALIDARG);
    EXPECT_HR(TryCreate(m_a), E_INVALIDARG);
    EXPECT_THAT(EngineRecords(),
                ElementsAre(Record("ModifyItemCheck", L"#ERROR# ルートにトラックを置こうとした。"),
                            Record("ModifyItemCheck", L"#ERROR# トラックをグループと混在させようとした。親グループ " +
                                                          std::to_wstring(outer)),
                            Record("ModifyItemCheck", L"#ERROR# グループをトラックと混在させようとした。親グループ " +
                                                          std::to_wstring(m_a))));
}

TEST_F(EditLimit, TheChildMaximumFollowsTheTreeAlone) {
    const ItemId lists = AddPlaylistTree();
    const ItemId list = AddGroup(lists, L"L");
    const ItemId artist = Children(ArtistTree()).at(0);
    // The maximum ignores what an item holds now: m_a has tracks yet reports the 4096 of the group
    // tree, not the 999 tracks that a group can take. Tracks report 0 in both the group and browse
    // trees.
    const std::pair<ItemId, LONG> kCases[] = {
        {Root(), 4096}, {m_a, 4096},           {m_one, 0},      {Root(e_lItemTree_PlayList), 8192}, {lists, 8192},
        {list, 8192},   {ArtistTree(), 65535}, {artist, 65535}, {Children(artist).at(0), 0},
    };
    for (const auto& [item, expected] : kCases) {
        LONG maximum = -1;
        EXPECT_OK(m_manager->GetChildItemMaxCount(Id(), item, &maximum));
        EXPECT_EQ(maximum, expected) << item;
    }
    // Fetched while the transaction is open, so that the last call fails for want of a transaction
    // and not for an unknown item.
    const ItemId root = Root();
    ASSERT_OK(Save());
    EngineRecords();
    LONG maximum = -1;
    EXPECT_HR(m_manager->GetChildItemMaxCount(Id(), 0x7FFF, &maximum), E_FAIL);
    Check(m_manager->EndTransaction(Id()));
    EXPECT_HR(m_manager->GetChildItemMaxCount(Id(), root, &maximum), 0x8004E007);
    EXPECT_THAT(EngineRecords(), ElementsAre(Record("GetChildItemMaxCount",
                                                    L"CKivApiBaseMediumContents::GetItemType() failed. [0x8004E01D]"),
                                             Record("GetChildItemMaxCount", L"Transaction hasn't been started.")));
}

} // namespace
