/*
 * Checks what the kinds of tree have in common: where their roots stand, which calls their state
 * allows, how tracks are filed into groups and how play times are kept, and then the comparisons
 * that filing rests on. Trees from NewTree already have a root and a number, while those built
 * directly on m_context start without either, which the tests of state and lifetime use. Expected
 * outlines show groups by title and tracks by number, so the order in which a test makes its
 * tracks decides the numbers in them.
 */
#include "tests/trees/TreeFixture.h"
#include "trees/browse/MandatoryBrowseFlow.h"
#include "trees/browse/OptionalBrowseFlow.h"
#include "trees/browse/VersatileDatabase.h"
#include "trees/model/Comparison.h"
#include "trees/playlist/Playlist.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using TreeModel = CTreeTest;

/// Files its tracks as the base of the browse trees does.
class CUnorderedTree : public CExtensionTreeHelperDatabase {
public:
    explicit CUnorderedTree(const STreeContext& context)
        : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame}) {}
};

/// Of a kind that no tree list names.
class CReservedKindTree : public CExtensionTreeHelper {
public:
    // Taking the kind as a LONG lets a test pass values such as 253, or 5, which CreateTree
    // refuses.
    CReservedKindTree(const STreeContext& context, LONG kind)
        : CExtensionTreeHelper(context, static_cast<ETreeType>(kind), {kTitleFrame}) {}

protected:
    LONG GetMaxChildTracks() const override { return 1; }
};

TEST_F(TreeModel, ARootStandsInTheItemTreeOfItsKind) {
    CReservedKindTree reserved[] = {{m_context, 253}, {m_context, 254}, {m_context, 255}};
    for (CReservedKindTree& tree : reserved) {
        tree.CreateTree();
        // The trace in the loop below reads the number, and GetTreeNumber fails on a tree that was
        // given none.
        tree.SetTreeNumber(0);
    }
    // The user playlist matches an ordinary playlist in all but the item type, 4 against 0. Of the
    // reserved kinds, 253 stands among the databases, but 254 and 255 stand in the group item
    // tree.
    const struct {
        const CExtensionTreeHelper& tree;
        EKivItemTree itemTree;
        LONG maxChildren;
        LONG kind;
        LONG itemType;
    } cases[] = {
        {m_basic, e_lItemTree_Group, 4096, 1, 0},
        {NewTree<CPlaylist>(10), e_lItemTree_PlayList, 8192, 2, 0},
        {NewTree<CPlUserPlaylist>(), e_lItemTree_PlayList, 8192, 2, 4},
        {NewTree<CBfMandatoryAlbumTree>(), e_lItemTree_DataBase, 65535, 3, 0},
        {NewTree<CVersatileDatabase>(9), e_lItemTree_DataBase, 65535, 4, 0},
        {reserved[0], e_lItemTree_DataBase, 65535, 253, 0},
        {reserved[1], e_lItemTree_Group, 4, 254, 0},
        {reserved[2], e_lItemTree_Group, 1, 255, 0},
    };
    for (const auto& [tree, itemTree, maxChildren, kind, itemType] : cases) {
        SCOPED_TRACE(tree.GetTreeNumber());
        const ItemId root = tree.GetRootItemId();
        EXPECT_EQ(m_contents.GetParentItem(root), m_contents.GetRootItem(itemTree));
        EXPECT_EQ(m_contents.GetChildItemMaxCount(root), maxChildren);
        EXPECT_EQ(m_properties.GetOneItemPropertyLong(root, e_lItemInfo_SecondTreeType), kind);
        EXPECT_EQ(m_properties.GetOneItemPropertyLong(root, e_lItemInfo_SecondItemType), itemType);
        EXPECT_EQ(PlayTimeOf(root), 0);
    }
}

TEST_F(TreeModel, RefusesWhatItsStateDoesNotAllow) {
    const ItemId track = NewTrack();
    // Built directly, because NewTree would already give it the root and the number whose absence
    // is tested here.
    CBfMandatoryGenreTree tree(m_context);
    EXPECT_FAILS(tree.GetTreeNumber(), E_UNEXPECTED);
    EXPECT_FAILS(tree.GetTrackReferences(track), 0x8004E007);
    EXPECT_FAILS(tree.ResetTree(), 0x8004E007);
    // Without a root these two queries still answer instead of failing: the play time is the
    // largest DWORD, and no item is contained.
    EXPECT_EQ(tree.GetTotalPlayTime(), 0xFFFFFFFF);
    EXPECT_FALSE(tree.ContainsItem(track));
    tree.CreateTree();
    EXPECT_FAILS(tree.CreateTree(), 0x8004E007);
    EXPECT_FAILS(m_basic.AddTrack(track), E_NOTIMPL);
    EXPECT_FAILS(NewTree<CPlUserPlaylist>().AddTrack(track), E_NOTIMPL);
    // This browse flow was given no layout, so it has no key frames to file a track by.
    EXPECT_FAILS(NewTree<COptionalBrowseFlow>(45).AddTrack(track), 0x8004E023);
    EXPECT_FAILS(CReservedKindTree(m_context, 5).CreateTree(), E_NOTIMPL);
}

TEST_F(TreeModel, ItsItemsGoWithItUnlessDetached) {
    for (const bool detach : {false, true}) {
        ItemId reference = 0;
        {
            // The inner block ends the tree's life before the check, so its destructor has run by
            // the time HasItem is asked.
            CBfMandatoryGenreTree tree(m_context);
            tree.CreateTree();
            reference = tree.AddTrack(NewTrack());
            if (detach) {
                tree.DetachItems();
            }
        }
        EXPECT_EQ(m_contents.HasItem(reference), detach);
    }
    // Only the references went with the trees: the tracks themselves, one from each pass, are
    // still in the basic tree.
    EXPECT_EQ(m_basic.GetTrackEntryCount(), 2U);
}

TEST_F(TreeModel, AResetLeavesATreeThatFillsAsANewOneDoes) {
    auto& artists = NewTree<CBfMandatoryArtistTree>();
    auto& optional = NewTree<COptionalBrowseFlow>(45, {.keyFrames = {"TPE1"_4cc, "TALB"_4cc}});
    const ItemId artistRoot = artists.GetRootItemId();
    const ItemId optionalRoot = optional.GetRootItemId();
    // Made before the loop files any others, so it is track 1 in both outlines.
    const ItemId track = NewTrack({{kArtist, L"B"}, {kAlbum, L"X"}}, 5);
    for (CExtensionTreeHelper* tree : std::initializer_list<CExtensionTreeHelper*>{&artists, &optional}) {
        FileTracks(*tree, kArtist, {L"A"});
        tree->AddTrack(track);
        tree->ResetTree();
        EXPECT_EQ(tree->GetTotalPlayTime(), 0U);
        EXPECT_THAT(tree->GetChangedItems(), IsEmpty());
        tree->AddTrack(track);
        // Group numbers start again from 1 after the reset, although groups had been numbered
        // before it.
        EXPECT_EQ(NumberOf(At(*tree, {0})), 1U);
    }
    EXPECT_EQ(Outline(artists), L"B(1)");
    EXPECT_EQ(artists.GetRootItemId(), artistRoot);
    // The optional flow has an untitled group in front of the filed ones, and its root is a new
    // item, while the artist tree keeps the root it had.
    EXPECT_EQ(Outline(optional), L"() B(X(1))");
    EXPECT_FALSE(m_contents.HasItem(optionalRoot));
}

TEST_F(TreeModel, OnlyTheBasicTreeAndTheUserPlaylistHaveARootAfterAReset) {
    NewTrack();
    for (CExtensionTreeHelper* tree : std::initializer_list<CExtensionTreeHelper*>{
             &m_basic, &NewTree<CPlUserPlaylist>(), &NewTree<CPlaylist>(10), &NewTree<CVersatileDatabase>(9)}) {
        tree->ResetTree();
        // The second call shows that a tree whose root went with the first reset can be reset
        // again, whereas one that was never created refuses.
        tree->ResetTree();
        EXPECT_EQ(tree->GetRootItemId() != 0, tree->GetTreeNumber() == 1 || tree->GetTreeNumber() == 0x22);
        EXPECT_EQ(tree->GetGroupEntryCount(), 0U);
    }
}

TEST_F(TreeModel, TheFringeFramesEndAtTheFirstGapAndSortedGroupsAddTheirKey) {
    auto& tree = NewTree<COptionalBrowseFlow>(45);
    // The zero ends the list after two frames, so PIC0 behind it does not count and the tree
    // offers no group pictures. The sort key set below raises only the count for groups, from 2 to
    // 3.
    tree.SetFringeFrames({"TIT2"_4cc, "PICP"_4cc, 0, "PIC0"_4cc});
    EXPECT_FALSE(tree.SupportsGroupPictures());
    EXPECT_EQ(tree.GetGroupFringeFrameCount(), 2);
    tree.SetLayout({.groupSortKinds = {0, "TTCC"_4cc}});
    EXPECT_EQ(tree.GetGroupFringeFrameCount(), 3);
    EXPECT_EQ(tree.GetFringeFrameCount(), 2U);
}

TEST_F(TreeModel, FindsTheTreeOfAnItem) {
    auto& tree = NewTree<CBfMandatoryGenreTree>();
    const ItemId reference = tree.AddTrack(NewTrack());
    const auto top = FindTopLevelGroup(m_contents, reference);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->root, tree.GetRootItemId());
    // The reference lies in a group below the root, so two steps up lead to the root.
    EXPECT_EQ(top->depth, 2);
    EXPECT_FALSE(FindTopLevelGroup(m_contents, m_contents.GetRootItem(e_lItemTree_DataBase)));
    EXPECT_FALSE(FindTopLevelGroup(m_contents, reference + 1));
    EXPECT_TRUE(tree.ContainsItem(reference));
    EXPECT_FALSE(tree.ContainsItem(Track(1)));
}

TEST_F(TreeModel, WithoutAnOrderGroupsGoLastAndKeysComeFromTheRebuiltTrack) {
    auto& tree = NewTree<CUnorderedTree>(45, {.keyFrames = {"TPE1"_4cc, "TCOM"_4cc}});
    const ItemId track = NewTrack({{kArtist, L"B"}});
    // Must be in place before AddTrack, which has the engine rebuild the track and only then finds
    // its composer.
    m_onlyInFile[track] = {{e_lItemFringe_Composer, L"C"}};
    tree.AddTrack(track);
    FileTracks(tree, kArtist, {L"A", L"", L"B"});
    // B was made first and stays ahead of A. Track 4 joins the B that exists, in an untitled
    // subgroup because it has no composer. Track 3's empty artist gets a new group at the end and
    // does not use the untitled one in front.
    EXPECT_EQ(Outline(tree), L"() B(C(1) (4)) A((2)) ((3))");
}

TEST_F(TreeModel, AGroupThatHoldsTracksIsNotGivenSubgroups) {
    NewTrack();
    // The files place track 1 directly in A, although the layout below has two levels of keys. A
    // can therefore take no album group, so tracks 2 and 3 go to a second A and share its untitled
    // subgroup.
    PutFiles(45, {.groups = {{1, 1, 0}, {2, 1, 1}}, .tracks = {1}}, Titled({L"", L"A"}));
    auto& tree = NewTree<CUnorderedTree>(45, {.keyFrames = {"TPE1"_4cc, "TALB"_4cc}});
    tree.CacheToMediumContents(m_tracks);
    FileTracks(tree, kArtist, {L"A", L"A"});
    EXPECT_EQ(Outline(tree), L"() A(1) A((2 3))");
}

TEST_F(TreeModel, PlayTimesNeverFallBelowZeroAndASaturatedOneStaysUntilTheNextCount) {
    auto& tree = NewTree<CBfMandatoryGenreTree>();
    tree.AddTrack(NewTrack({{kGenre, L"A"}}, 0xFFFFFFF0));
    tree.AddTrack(NewTrack({{kGenre, L"B"}}, 0x20));
    tree.AddTrack(NewTrack({{kGenre, L"B"}}, 1));
    // 0xFFFFFFF0 + 0x20 does not fit in 32 bits, so the total stops at the largest value, and the
    // third track leaves it there.
    EXPECT_EQ(tree.GetTotalPlayTime(), 0xFFFFFFFF);

    // Group B was filed with 0x20 + 1 = 0x21. Taking off track 2 at its new time of 0x30 would go
    // below zero, so the group stops at 0 until the count finds the 1 of track 3.
    m_properties.SetItemHyper(Track(2), e_lItemAudio_Duration, 0x30);
    tree.RemoveTrack(Track(1));
    tree.RemoveTrack(Track(2));
    EXPECT_EQ(PlayTimeOf(At(tree, {0})), 0);
    EXPECT_EQ(tree.GetTotalPlayTime(), 0xFFFFFFFF); // what was taken off is not known
    tree.UpdateTreeCounts();
    EXPECT_EQ(PlayTimeOf(At(tree, {0})), 1);
    EXPECT_EQ(tree.GetTotalPlayTime(), 1);
}

TEST_F(TreeModel, OnlyAGroupsOwnTracksCountInItsPlayTime) {
    auto& tree = NewTree<COptionalBrowseFlow>(45, {.keyFrames = {"TPE1"_4cc, "TALB"_4cc}});
    tree.AddTrack(NewTrack({{kArtist, L"A"}}, 3));
    tree.AddTrack(NewTrack({{kArtist, L"A"}}, 4));
    Commit(tree);
    EXPECT_EQ(tree.GetTreeDepth(), 2);
    EXPECT_EQ(tree.GetTotalPlayTime(), 7U);
    // Both tracks lie in the untitled album group below A, so A itself has no play time.
    EXPECT_EQ(PlayTimeOf(At(tree, {1})), 0);

    m_properties.SetItemHyper(Track(1), e_lItemAudio_Duration, 6);
    tree.RecalculatePlayTime();
    EXPECT_EQ(PlayTimeOf(At(tree, {1})), 0);
    EXPECT_EQ(PlayTimeOf(At(tree, {1, 0})), 10);
    // Recalculating marks the groups it goes through, even A, whose time is 0 before and after.
    // Commit had cleared the list, so these marks are new.
    EXPECT_THAT(tree.GetChangedItems(), ElementsAre(At(tree, {0}), At(tree, {1}), At(tree, {1, 0})));
}

TEST_F(TreeModel, ACountGivesEachGroupItsTracksSumAndMarksThoseWhoseTimeItChanges) {
    auto& tree = NewTree<CPlUserPlaylist>();
    const SPlace top{tree.GetRootItemId(), e_lPosition_Inside};
    const ItemId folder = tree.CreateGroup(top);
    const ItemId full = tree.CreateGroup({folder, e_lPosition_Inside});
    const ItemId whole = tree.CreateGroup(top);
    const ItemId empty = tree.CreateGroup(top);
    tree.InsertTrackReference(NewTrack({}, 3), {full, e_lPosition_Inside});
    tree.InsertTrackReference(NewTrack({}, 4), {full, e_lPosition_Inside});
    tree.InsertTrackReference(NewTrack({}, 5), {whole, e_lPosition_Inside});
    // Creating and filling the groups marks them too, so the list is emptied to leave only what
    // the count changes.
    tree.ClearChangedItems();
    // Times that do not add up, as files may hold them.
    for (const auto& [group, playTime] : {std::pair(folder, 8), std::pair(full, 9), std::pair(empty, 6)}) {
        m_properties.SetItemHyper(group, e_lItemAudio_Duration, playTime);
    }

    tree.UpdateTreeCounts();
    EXPECT_EQ(PlayTimeOf(folder), 8); // it holds only groups
    EXPECT_EQ(PlayTimeOf(full), 7);
    EXPECT_EQ(PlayTimeOf(whole), 5);
    EXPECT_EQ(PlayTimeOf(empty), 0);
    // 8 + 7 + 5 + 0: the folder's stored time goes into the total although the count did not work
    // it out.
    EXPECT_EQ(tree.GetTotalPlayTime(), 20U);
    // The folder is left alone and the third group already held its right 5, so neither is marked.
    EXPECT_THAT(tree.GetChangedItems(), ElementsAre(full, empty));
}

TEST_F(TreeModel, RemovingATrackThatItDoesNotHoldReadsNothing) {
    // The removal neither fails nor asks the engine to complete the track's information.
    NewTree<CBfMandatoryGenreTree>().RemoveTrack(NewTrack());
    EXPECT_THAT(m_completed, IsEmpty());
}

TEST(Comparison, ANumberIsTheDigitsBehindAnyBlanks) {
    // The digits end at the slash and are padded with zeros to 128 characters, so that comparing
    // texts compares numbers: 9 then sorts before 12. The ideographic space counts as a blank.
    EXPECT_EQ(NormalizeNumberText(L" \t\u300012/15"), std::wstring(126, L'0') + L"12");
    EXPECT_EQ(NormalizeNumberText(std::wstring(128, L'9')), std::wstring(128, L'9'));
    // A full-width digit is no digit here, and 129 digits are one more than the padded length
    // holds.
    for (const std::wstring& text : std::vector<std::wstring>{{}, L" ", L"-1", L"\uFF11", std::wstring(129, L'9')}) {
        EXPECT_FALSE(NormalizeNumberText(text));
    }
}

TEST(Comparison, AKeyDigestIsTheSameOnlyForKeysThatFilingTakesAsOne) {
    const std::wstring kept(CFringeItem::kMaxTextLength - 1, L'x');
    // A group's record keeps the first 60 characters, and no half of a surrogate pair.
    EXPECT_EQ(DigestOfKey(kept + L"yz"), DigestOfKey(kept + L"y"));
    // The pair's first half would be the 60th character and its second half the 61st, so both are
    // dropped and only the x's remain.
    EXPECT_EQ(DigestOfKey(kept + L"\U0001F3B5"), DigestOfKey(kept));
    // Neighbours differ in one respect each, such as case, order, a trailing null character or the
    // last character that is kept.
    const std::vector<std::wstring> apart{L"",
                                          L"a",
                                          L"A",
                                          L"ab",
                                          L"ba",
                                          L"Artist 0001",
                                          L"Artist 0002",
                                          L"Artist 00010",
                                          std::wstring(L"a\0", 2),
                                          kept,
                                          kept + L"y",
                                          L"\u96E8"};
    std::set<KeyDigest> digests;
    for (const std::wstring& key : apart) {
        EXPECT_NE(DigestOfKey(key), kUnknownKey);
        digests.insert(DigestOfKey(key));
    }
    // The set drops duplicates, so an equal size means that no two keys share a digest.
    EXPECT_EQ(digests.size(), apart.size());
}

TEST_F(TreeModel, AGroupWithoutATitleHasNoKey) {
    // A null title leaves the property unset, while an empty one stores an empty text. Only the
    // second counts as a key, so even an empty key cannot be compared with the untitled group.
    const auto group = [&](const wchar_t* title) {
        const ItemId item = m_contents.CreateItem(e_lItem_Container, m_basic.GetRootItemId(), e_lPosition_Inside, 1);
        if (title != nullptr) {
            m_properties.SetItemText(item, kTitle, title);
        }
        return item;
    };
    const ItemId untitled = group(nullptr);
    const ItemId titled = group(L"");
    EXPECT_FAILS(CompareGroupKey(m_properties, L"", untitled), E_FAIL);
    EXPECT_FAILS(CheckBoundaryGroupTitles(m_properties, std::array{untitled, titled}), E_FAIL);
    EXPECT_FAILS(CheckBoundaryGroupTitles(m_properties, std::array{titled, untitled}), E_FAIL);
    EXPECT_TRUE(CheckBoundaryGroupTitles(m_properties, std::array{titled, titled}));
}

TEST_F(TreeModel, ASortValueIsPaddedOrReversedAsAsked) {
    const ItemId item = NewTrack({{e_lItemInfo_SortKey_Value, L"10"}});
    const CVariant nine = CVariant::FromText(L"9");
    // As plain text "9" comes after "10". With 2 both are padded, so 9 comes before 10, and 3 pads
    // as well but turns the result round.
    EXPECT_EQ(CompareSortKeyValue(m_properties, nine, item, 0), 1);
    EXPECT_EQ(CompareSortKeyValue(m_properties, nine, item, 2), -1);
    EXPECT_EQ(CompareSortKeyValue(m_properties, nine, item, 3), 1);
    // The new track has no sort value at all, and the number is placed before it.
    EXPECT_EQ(CompareSortKeyValue(m_properties, CVariant::FromLong(-1), NewTrack(), 0), -1);
}

} // namespace
