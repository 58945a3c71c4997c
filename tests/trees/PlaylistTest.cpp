/*
 * Covers the trees that the user fills: references inserted at chosen places, the revision
 * counters, the play times, and the moving of groups between trees. Unlike a tree filed by keys, a
 * playlist may hold a track more than once and stays when it is empty. Changes gather as marks on
 * the groups until Commit() writes their records, and the group numbers tie an item to its record.
 */
#include "trees/playlist/Playlist.h"

#include "tests/trees/TreeFixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Playlist : public CTreeTest {
protected:
    static ItemId NewGroup(CPlaylist& tree) { return tree.CreateGroup({tree.GetRootItemId(), e_lPosition_Inside}); }
    ULONG RevisionOf(ItemId group) const {
        return m_properties.GetOneItemProperty(group, e_lItemInfo_PlaylistRevision);
    }

    // Made by the base class, which is complete by the time this member is initialised; each test
    // starts with an empty tree.
    CPlUserPlaylist& m_user = NewTree<CPlUserPlaylist>();
};

TEST_F(Playlist, TheUserPlaylistsRecordHasSixFrames) {
    const ItemId group = NewGroup(m_user);
    const ItemId reference = m_user.InsertTrackReference(NewTrack({}, 0x100), {group, e_lPosition_Inside});
    m_user.InsertTrackReference(NewTrack({}, 0x20), {reference, e_lPosition_Fore});
    // Track 1 is inserted a second time, so the order is 2 1 1 and the play time 0x100 + 0x20 +
    // 0x100 = 0x220.
    m_user.InsertTrackReference(Track(1), {reference, e_lPosition_Back});
    m_properties.SetItemText(group, kTitle, L"Mix");
    StorePictures(group, {L"one", L"two", L"three"});
    m_user.MarkGroupChanged(group);
    m_user.RefileTrack(Track(1)); // which a playlist takes no notice of

    auto& read = WrittenAndReadBack(m_user);
    EXPECT_EQ(
        m_player.Read(L"\\TVRAUDIO\\03GINF22.DAT"),
        GroupFile({Record("00*8 00000220", {Frame("TIT2", L"Mix"), Frame("TPE1", {}), Frame("TCON", {}),
                                            Frame("TSOP", {}), Frame("PICP", L"one"), Frame("PIC0", L"two|three")})}));
    EXPECT_EQ(Outline(read), L"Mix(2 1 1)");
    EXPECT_THAT(PicturesOf(At(read, {0})), ElementsAre(L"one", L"two", L"three"));
}

TEST_F(Playlist, ACommitRaisesTheLowByteOfAChangedPlaylistsRevisionOnce) {
    NewTrack({}, 3);
    NewTrack({}, 4);
    const auto list = [](std::string_view head) { return Record(head, {Frame("TIT2", L"L")}); };
    PutFiles(
        10, {.groups = {{1, 1, 1}, {2, 1, 4}, {3, 1, 5}}, .tracks = {1, 2, 1, 1, 2}},
        {list("00000005 FF010000 0000000A"), list("00000000 07000000 00000003"), list("00000006 07000000 00000004")});
    auto& tree = NewTree<CPlaylist>(10);
    tree.CacheToMediumContents(m_tracks);
    tree.RemoveTrack(Track(1));
    Commit(tree);
    // With nothing changed since the first commit, a second one must not count again.
    Commit(tree);
    EXPECT_EQ(Outline(tree), L"L(2) L() L(2)");
    // Both references to track 1 go, which leaves 4. The counting byte wraps from FF to 00 and
    // does not carry into the 01 beside it. The second list changed too, but its sync ID is 0 and
    // its revision stays 07; the third was not touched.
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF0A.DAT"),
              GroupFile({list("00000005 00010000 00000004"), list("00000000 07000000 00000000"),
                         list("00000006 07000000 00000004")}));
}

TEST_F(Playlist, APlayTimeStaysWithinItsBounds) {
    const ItemId group = NewGroup(m_user);
    const ItemId reference = m_user.InsertTrackReference(NewTrack({}, 4), {group, e_lPosition_Inside});
    m_user.SubtractPlayTime(group, 10);
    EXPECT_EQ(PlayTimeOf(group), 0);
    // Time added to a reference counts for the group that holds it.
    m_user.AddPlayTime(reference, 0xFFFFFFF0);
    m_user.AddPlayTime(reference, 0x20);
    m_user.SubtractPlayTime(group, 10);
    // The sum goes on beyond 32 bits and is merely shown capped: 0x100000010 less 10 is still over
    // the bound. Had the cap been stored, 0xFFFFFFF5 would stand here.
    EXPECT_EQ(PlayTimeOf(group), 0xFFFFFFFF);
    EXPECT_FAILS(m_user.AddPlayTime(reference + 1, 1), E_FAIL);
}

TEST_F(Playlist, TheRootNeverGetsARecord) {
    m_user.MarkGroupChanged(m_user.GetRootItemId());
    Commit(m_user);
    // The 48 bytes are the file's header without a record, and the first group made afterwards
    // still gets number 1.
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF22.DAT").size(), 48U);
    EXPECT_EQ(NumberOf(NewGroup(m_user)), 1U);
}

TEST_F(Playlist, ADeletedGroupFreesItsNumberAndIsNotWritten) {
    const ItemId first = NewGroup(m_user);
    NewGroup(m_user);
    m_properties.SetItemUlong(first, e_lItemInfo_PlaylistSyncId, 5);
    m_user.MarkGroupChanged(first);
    // The number is given back while the item still exists; the mark set above must not bring the
    // deleted group into the file.
    m_user.ReleaseGroupNumber(first);
    m_user.DeleteTreeItem(first);
    EXPECT_EQ(Outline(WrittenAndReadBack(m_user)), L"()");
    EXPECT_EQ(NumberOf(NewGroup(m_user)), 1U);
    EXPECT_EQ(NumberOf(NewGroup(m_user)), 3U);
}

TEST_F(Playlist, GroupsMoveToAnotherTreeWithTheirPendingRevisions) {
    auto& other = NewTree<CPlaylist>(10);
    NewGroup(other);
    const std::array groups{NewGroup(m_user), NewGroup(m_user), NewGroup(m_user), NewGroup(m_user)};
    m_properties.SetItemUlong(groups[2], e_lItemInfo_PlaylistSyncId, 5);
    m_user.MarkGroupChanged(groups[2]);

    const std::set moved{groups[1], groups[2]};
    EXPECT_FAILS(other.ReleaseGroups(moved), E_FAIL);
    // ReleaseGroups() hands over what is pending for the groups and AdoptGroups() takes it in.
    // Neither moves the items, which is the step after.
    other.AdoptGroups(moved, m_user.ReleaseGroups(moved));
    ASSERT_OK(OverallResult(m_contents.MoveItem(other.GetRootItemId(), e_lPosition_Inside, {&groups[1], 2})));
    EXPECT_THAT(m_user.GetChangedItems(), ElementsAre(groups[0], groups[3]));
    EXPECT_THAT(m_user.GetFreeGroupNumbers(), ElementsAre(2, 3));
    Commit(m_user);
    EXPECT_EQ(RevisionOf(groups[2]), 0U);
    Commit(other);
    EXPECT_EQ(RevisionOf(groups[2]), 1U);
    // The other tree had used 1, so the two groups get 2 and 3 there, in the order of their IDs.
    EXPECT_EQ(NumberOf(groups[2]), 3U);
    EXPECT_THAT(other.GetFreeGroupNumbers(), IsEmpty());
}

TEST_F(Playlist, HoldsNoMoreThanItsFileCanCount) {
    for (int i = 0; i < 8192; ++i) {
        NewGroup(m_user);
    }
    EXPECT_FAILS(m_user.CreateGroup({At(m_user, {0}), e_lPosition_Inside}), 0x8004E01A);
    EXPECT_FAILS(m_user.AdoptGroups({NewGroup(NewTree<CPlaylist>(10))}, {}), 0x8004E01A);

    // Eight references a group fill 8191 groups and leave 7 for the last, 65535 in all. A hundred
    // tracks are enough, since they may repeat.
    for (ULONG i = 0; i < 0xFFFF; ++i) {
        m_user.InsertTrackReference(i < 100 ? NewTrack() : Track(i % 100 + 1),
                                    {At(m_user, {i / 8}), e_lPosition_Inside});
    }
    EXPECT_FAILS(m_user.InsertTrackReference(Track(1), {At(m_user, {0}), e_lPosition_Inside}), 0x8004E019);
    EXPECT_EQ(WrittenAndReadBack(m_user).GetTrackEntryCount(), 0xFFFFU);
}

} // namespace
