#include "trees/browse/VersatileDatabase.h"

#include "tests/trees/TreeFixture.h"

namespace {

using VersatileDatabase = CTreeTest;

TEST_F(VersatileDatabase, NewAndRefiledTracksGoIntoTheGroupReadLastAndEmptiedGroupsStay) {
    NewTrack({}, 7);
    NewTrack();
    PutFiles(9, {.groups = {{3, 1, 1}, {2, 1, 0}, {1, 2, 2}}, .tracks = {1, 1, 2}}, Titled({L"B1", L"B", L"A"}));
    auto& tree = NewTree<CVersatileDatabase>(9);
    tree.CacheToMediumContents(m_tracks);
    EXPECT_EQ(Outline(tree), L"A(1) B(B1(1 2))");

    tree.AddTrack(NewTrack({}, 20));
    tree.RefileTrack(Track(1));
    EXPECT_EQ(Outline(WrittenAndReadBack(tree)), L"A() B(B1(2 3 1))");
    EXPECT_EQ(tree.GetTotalPlayTime(), 27U);
    EXPECT_FALSE(tree.AcceptsRebuiltTrack());
}

TEST_F(VersatileDatabase, WithoutGroupsItTakesNoTrack) {
    auto& tree = NewTree<CVersatileDatabase>(9);
    tree.CacheToMediumContents(m_tracks);
    EXPECT_EQ(tree.AddTrack(NewTrack()), 0);
    EXPECT_EQ(tree.GetTrackEntryCount(), 0U);
}

} // namespace
