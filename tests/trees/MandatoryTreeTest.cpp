/*
 * Files tracks into the trees whose key is fixed by their class and compares the result as an
 * outline. In an outline a group is its title followed by its track numbers in brackets, and
 * tracks are numbered in the order in which NewTrack() or FileTracks() makes them. m_onlyInFile
 * holds properties that the database lacks, and m_rebuilt records the tracks for which they were
 * fetched.
 */
#include "tests/trees/TreeFixture.h"
#include "trees/browse/MandatoryBrowseFlow.h"

using testing::ElementsAre;

namespace {

using MandatoryTree = CTreeTest;

TEST_F(MandatoryTree, GroupsStandInThePlayersOrder) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    FileTracks(tree, kArtist, {L"b", L"カ", L"あ", L"B", L"ｱ", L"", L"a", L"ア", L"b", L"10", L"9"});
    tree.AddTrack(NewTrack());
    // Tracks 6 and 12 share the untitled group, so an empty artist and a missing one count alike.
    // Numbers compare as text, 10 before 9, and B and b are separate groups.
    const std::wstring expected = L"(6 12) 10(10) 9(11) a(7) B(4) b(1 9) あ(3) ア(8) ｱ(5) カ(2)";
    EXPECT_EQ(Outline(tree), expected);
    EXPECT_EQ(Outline(WrittenAndReadBack(tree)), expected);
}

TEST_F(MandatoryTree, KeysCountAsFarAsARecordHoldsThem) {
    // The keys differ in their 61st character alone, which a stored title does not hold. Track 3
    // must still find the group after it was read back with the shortened title.
    const std::wstring stem(60, L'x');
    auto& tree = NewTree<CBfMandatoryGenreTree>();
    FileTracks(tree, kGenre, {stem + L"1", stem + L"2"});
    auto& read = WrittenAndReadBack(tree);
    FileTracks(read, kGenre, {stem + L"3"});
    EXPECT_EQ(Outline(read), stem + L"(1 2 3)");
}

TEST_F(MandatoryTree, AnEqualTrackFollowsTheFirstEqualThatTheSearchMeets) {
    auto& tree = NewTree<CBfMandatoryGenreTree>();
    FileTracks(tree, kTitle, {L"A", L"A", L"B", L"B", L"B", L"B", L"C"});
    FileTracks(tree, kTitle, {L"B"}); // the probe in the middle
    FileTracks(tree, kTitle, {L"A"}); // the first
    FileTracks(tree, kTitle, {L"C"}); // the last
    FileTracks(tree, kTitle, {L"", L"a"});
    // The search tries the last track, then the first, then the middle. Track 8 meets track 4 in
    // the middle of seven and goes behind it; track 9 meets track 1 and so stands before track 2,
    // its equal.
    EXPECT_EQ(Outline(tree), L"(11 1 9 2 12 3 4 8 5 6 7 10)");
}

TEST_F(MandatoryTree, AnAlbumIsInTheOrderOfItsTrackNumbersWhichOnlyTheFilesHold) {
    auto& tree = NewTree<CBfMandatoryAlbumTree>();
    FileTracks(tree, kTrackNumber, {L"10", L"2"});
    const ItemId first = NewTrack();
    m_onlyInFile[first] = {{kTrackNumber, L"1"}};
    tree.AddTrack(first);
    const ItemId unnumbered = NewTrack();
    tree.AddTrack(unnumbered);
    FileTracks(tree, kTrackNumber, {L"3", L"0"});
    // A track without a number counts as 0: track 4 leads, and track 6 with a real 0 follows it as
    // an equal.
    EXPECT_EQ(Outline(tree), L"(4 6 3 2 5 1)");
    // Track 4 is compared again when later tracks come, but its file is asked just once, even
    // though it gave no number.
    EXPECT_THAT(m_rebuilt, ElementsAre(first, unnumbered));
}

TEST_F(MandatoryTree, AnAlbumIsTheOneTheDatabaseHeldBeforeTheTrackNumberWasFetched) {
    // The record has neither; fetching the number from the file brings the file's album along.
    auto& tree = NewTree<CBfMandatoryAlbumTree>();
    const ItemId track = NewTrack();
    m_onlyInFile[track] = {{kAlbum, L"X"}, {kTrackNumber, L"1"}};
    tree.AddTrack(track);
    EXPECT_EQ(Outline(tree), L"(1)");
    EXPECT_EQ(m_properties.GetOneItemPropertyText(track, kAlbum), L"X");
}

TEST_F(MandatoryTree, TracksOfALoadedAlbumAreReadOnlyWhenComparedAndOnlyOnce) {
    STreeRecords records{.groups = {{1, 1, 1}}};
    for (WORD number = 1; number <= 7; ++number) {
        m_onlyInFile[NewTrack()] = {{kTrackNumber, std::to_wstring(number * 2)}};
        records.tracks.push_back(number);
    }
    PutFiles(3, records, Titled({L""}));
    auto& tree = NewTree<CBfMandatoryAlbumTree>();
    tree.CacheToMediumContents(m_tracks);
    FileTracks(tree, kTrackNumber, {L"9", L"20"});
    EXPECT_EQ(Outline(tree), L"(1 2 3 4 8 5 6 7 9)");
    // Number 9 is compared with 14, 2, 8 and 10, which are tracks 7, 1, 4 and 5. Number 20 needs
    // just track 7 again, whose number is known by then.
    EXPECT_THAT(m_rebuilt, ElementsAre(Track(7), Track(1), Track(4), Track(5)));
}

TEST_F(MandatoryTree, AnEmptiedGroupGoesAndItsNumberIsUsedAgain) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    FileTracks(tree, kArtist, {L"A", L"B", L"C", L"D", L"E", L"A"});
    for (const WORD track : {4, 3, 1}) {
        tree.RemoveTrack(Track(track));
    }
    EXPECT_EQ(Outline(tree), L"A(6) B(2) E(5)");
    EXPECT_THAT(tree.GetChangedItems(), ElementsAre(At(tree, {0}), At(tree, {1}), At(tree, {2})));

    FileTracks(tree, kArtist, {L"F", L"G", L"H"});
    // The lowest free number goes first, whatever the order of removal: 3 and 4 are used again,
    // and 5 is still taken by E, so the third group gets 6.
    EXPECT_THAT((std::array{NumberOf(At(tree, {3})), NumberOf(At(tree, {4})), NumberOf(At(tree, {5}))}),
                ElementsAre(3, 4, 6));
}

TEST_F(MandatoryTree, ARefiledTrackTakesItsPlayTimeAlong) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    tree.AddTrack(NewTrack({{kArtist, L"A"}}, 100));
    tree.AddTrack(NewTrack({{kArtist, L"A"}}, 20));
    tree.AddTrack(NewTrack({{kArtist, L"B"}}, 3));
    tree.AddTrack(NewTrack({{kArtist, L"C"}}, 4000));
    // Adding marks the groups as changed; without this C would show up among the changed ones at
    // the end.
    tree.ClearChangedItems();

    m_properties.SetItemText(Track(2), kArtist, L"B");
    tree.RefileTrack(Track(2));
    tree.RefileTrack(NewTrack()); // which it does not hold
    EXPECT_EQ(Outline(tree), L"A(1) B(3 2) C(4)");
    EXPECT_EQ(PlayTimeOf(At(tree, {0})), 100);
    EXPECT_EQ(PlayTimeOf(At(tree, {1})), 23);
    EXPECT_EQ(tree.GetTotalPlayTime(), 4123U);
    EXPECT_THAT(tree.GetChangedItems(), ElementsAre(At(tree, {0}), At(tree, {1})));
}

} // namespace
