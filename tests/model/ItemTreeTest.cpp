#include "tests/model/OpenContents.h"

#include <chrono>

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

namespace {

constexpr auto kNotFound = static_cast<HRESULT>(0x8004E01D);
constexpr auto kFull = static_cast<HRESULT>(0x8004E020);

class ItemTree : public COpenContentsTest {};

TEST_F(ItemTree, ReportsTheRulesOfItsTrees) {
    EXPECT_THAT(m_contents.GetAvailableTreeTypes(), ElementsAre(FieldsAre(1, 3), FieldsAre(2, 2), FieldsAre(4, 2)));
    EXPECT_THAT(m_contents.GetAvailableItemTypes(e_lItemTree_Group), ElementsAre(4, 2));
    EXPECT_THAT(m_contents.GetSupportedItemDepth(e_lItemTree_Group, e_lItem_Container), ElementsAre(2, 1));
    EXPECT_THAT(m_contents.GetSupportedItemDepth(e_lItemTree_Group, e_lItem_Mark), ElementsAre(1, 2, 3));
    EXPECT_THAT(m_contents.GetSupportedItemDepth(e_lItemTree_Group, e_lItem_Root), ElementsAre(0));
    EXPECT_EQ(m_contents.GetItemTreeCaps(e_lItemTree_PlayList, e_lItem_Root), 9);
    EXPECT_EQ(m_contents.GetItemTreeCaps(e_lItemTree_PlayList, e_lItem_Mark), 12);
    EXPECT_EQ(m_contents.GetItemCount(e_lItemTree_Group, e_lItem_Root), 1);
    EXPECT_EQ(m_contents.GetChildItemMaxCount(m_root), 3);
    EXPECT_FAILS(m_contents.GetItemCount(e_lItemTree_Group, e_lItem_DefaultContainer), E_INVALIDARG);
    EXPECT_FAILS(m_contents.GetItemTreeCaps(e_lItemTree_Group, e_lItem_DefaultContainer), E_INVALIDARG);
    EXPECT_FAILS(m_contents.GetRootItem(e_lItemTree_ArtistLink), E_INVALIDARG);
}

TEST_F(ItemTree, ItemsStandWhereTheyWerePut) {
    const ItemId b = AddTrack(m_group);
    const ItemId a = AddTrack(b, kFore);
    const ItemId inner = AddGroup(m_group);
    const ItemId c = AddTrack(b, kBack);
    const ItemId deep = AddTrack(inner);
    EXPECT_THAT(Children(m_group), ElementsAre(a, b, c, inner));
    EXPECT_THAT(m_contents.GetDescendants(m_root), ElementsAre(a, b, c, deep, inner, m_group));
    EXPECT_THAT(m_contents.GetDescendantItems(m_root, e_lItem_Component), ElementsAre(b, a, c, deep));
    EXPECT_EQ(m_contents.GetDescendantItemCount(m_group, e_lItem_Container), 1);
    EXPECT_EQ(m_contents.GetParentItem(deep), inner);
    EXPECT_EQ(m_contents.GetParentItem(m_root), 0);
    EXPECT_EQ(m_contents.GetDepth(deep), 3);
    EXPECT_EQ(m_contents.GetHeight(m_root), 4);

    using Indexes = std::vector<ULONG>;
    EXPECT_THAT(m_contents.GetChildItems(m_group, Indexes{4, 1}), ElementsAre(inner, a));
    for (const Indexes& indexes : {Indexes{0}, Indexes{1, 5}, Indexes(5, 1)}) {
        EXPECT_FAILS(m_contents.GetChildItems(m_group, indexes), E_INVALIDARG);
    }
    for (const ItemId unknown : {0L, -1L, deep + 1, kUnknownItem}) {
        EXPECT_FAILS(m_contents.GetItemType(unknown), kNotFound);
    }
}

TEST_F(ItemTree, ARefusedCreationChangesNothing) {
    const ItemId full = AddGroup(m_group, 1);
    const ItemId track = AddTrack(full);
    constexpr auto kUnknownPlace = static_cast<EKivPutPosition>(3);
    const struct {
        EKivItem type;
        ItemId destination;
        EKivPutPosition position;
        LONG maxChildCount;
        HRESULT result;
    } cases[] = {
        {e_lItem_Mark, kUnknownItem, kInside, 0, E_INVALIDARG},
        {e_lItem_Component, m_group, kInside, 1, E_INVALIDARG},
        {e_lItem_Component, kUnknownItem, kInside, 0, kNotFound},
        {e_lItem_Container, m_root, kFore, 0, E_INVALIDARG},
        {e_lItem_Component, track, kInside, 0, E_INVALIDARG},
        {e_lItem_Component, m_playlist, kInside, 0, E_INVALIDARG},
        {e_lItem_Component, m_album, kInside, 0, E_INVALIDARG}, // no right to create
        {e_lItem_Component, m_playlist, kUnknownPlace, 0, E_INVALIDARG},
        {e_lItem_Component, m_album, kUnknownPlace, 0, E_INVALIDARG},
        {e_lItem_Component, m_group, kUnknownPlace, 0, E_UNEXPECTED},
        {e_lItem_Component, m_root, kInside, 0, E_INVALIDARG}, // too high
        {e_lItem_Container, full, kInside, 0, E_INVALIDARG},   // too deep, which counts before being full
        {e_lItem_Component, full, kInside, 0, kFull},
        {e_lItem_Component, track, kBack, 0, kFull},
    };
    for (const auto& c : cases) {
        EXPECT_FAILS(m_contents.CreateItem(c.type, c.destination, c.position, c.maxChildCount), c.result) << &c - cases;
    }
    EXPECT_THAT(m_contents.GetDescendants(m_root), ElementsAre(track, full, m_group));
    EXPECT_EQ(TrackCount(e_lItemTree_Group), 1);
    EXPECT_EQ(AddTrack(m_group), track + 6) << "a refusal for the place, depth or room uses up an id";
}

TEST_F(ItemTree, ReferencesShareTheirOriginalsProperties) {
    const ItemId track = AddTrack(m_group);
    const Ids references{AddToPlaylist(track), AddToAlbum(track), AddToPlaylist(track)};
    EXPECT_EQ(References(track), references);
    EXPECT_EQ(References(references[1]), references);
    EXPECT_EQ(m_contents.GetOriginalItem(references[2]), track);
    EXPECT_EQ(m_contents.GetOriginalItem(track), track);
    EXPECT_EQ(m_contents.GetItemTreeType(references[1]), e_lItemTree_DataBase);

    m_contents.SetItemValue(references[0], e_lItemFringe_Title, CKivBaseType::FromText(L"Song"));
    EXPECT_EQ(m_contents.GetItemProperty(track, e_lItemFringe_Title)[0].GetText(), L"Song");

    CQadMediumContents copy = m_contents;
    copy.SetItemValue(track, e_lItemFringe_Title, CKivBaseType::FromText(L"Other"));
    EXPECT_EQ(copy.GetItemProperty(references[1], e_lItemFringe_Title)[0].GetText(), L"Other");
    EXPECT_EQ(m_contents.GetItemProperty(references[1], e_lItemFringe_Title)[0].GetText(), L"Song");
}

TEST_F(ItemTree, AReferenceLeadsFromItsOwnTreeToATrackOfTheGroupTree) {
    const ItemId track = AddTrack(m_group);
    const ItemId entry = AddToPlaylist(track);
    const ItemId playlists = m_contents.GetRootItem(e_lItemTree_PlayList);
    const auto refer = [&](ItemId source, ItemId destination, EKivItem type = e_lItem_Component) {
        return m_contents.CreateReferenceItem(source, type, destination, kInside);
    };
    EXPECT_FAILS(refer(kUnknownItem, m_playlist, e_lItem_Container), E_INVALIDARG);
    EXPECT_FAILS(refer(kUnknownItem, m_playlist), kNotFound);
    EXPECT_FAILS(refer(m_group, m_playlist), E_INVALIDARG);
    EXPECT_FAILS(refer(entry, m_playlist), E_INVALIDARG);
    EXPECT_FAILS(refer(track, m_album), E_INVALIDARG);
    EXPECT_FAILS(refer(track, playlists), E_INVALIDARG);
    EXPECT_FAILS(refer(track, AddGroup(playlists, 0)), kFull);
    EXPECT_FAILS(m_contents.CreateDataBaseReferenceItem(track, e_lItem_Component, m_playlist, kInside), E_INVALIDARG);
    EXPECT_THAT(References(track), ElementsAre(entry));
}

TEST_F(ItemTree, MovedItemsArriveInTheOrderGiven) {
    const ItemId a = AddTrack(m_group);
    const ItemId b = AddTrack(m_group);
    const ItemId c = AddTrack(m_group);
    const ItemId d = AddTrack(m_group);
    EXPECT_OK(OverallResult(m_contents.MoveItem(c, kBack, Ids{b, a})));
    EXPECT_THAT(Children(m_group), ElementsAre(c, b, a, d));
    EXPECT_OK(OverallResult(m_contents.MoveItem(c, kFore, Ids{a, d})));
    EXPECT_THAT(Children(m_group), ElementsAre(a, d, c, b));

    const ItemId small = AddGroup(m_root, 1);
    EXPECT_EQ(small, d + 3) << "each move uses up an id";
    EXPECT_OK(OverallResult(m_contents.MoveItem(small, kInside, m_contents.GetAllChildItems(m_group))));
    EXPECT_THAT(Children(small), ElementsAre(a, d, c, b)) << "a move ignores the maximum";
    EXPECT_EQ(m_contents.GetParentItem(b), small);
    EXPECT_EQ(m_contents.GetDescendantItemCount(m_group, e_lItem_Component), 0);

    EXPECT_OK(OverallResult(m_contents.MoveItem(m_group, kInside, Ids{small})));
    EXPECT_EQ(m_contents.GetDescendantItemCount(m_group, e_lItem_Component), 4);
    EXPECT_EQ(TrackCount(e_lItemTree_Group), 4);
}

TEST_F(ItemTree, AnItemThatCannotMoveStaysAndTheOthersGo) {
    const ItemId inner = AddGroup(m_group);
    const ItemId track = AddTrack(inner);
    const ItemId target = AddGroup(m_root);
    const ItemId entry = AddToPlaylist(track);
    const ItemId mark = entry + 1;
    const ItemResults results =
        m_contents.MoveItem(target, kInside, Ids{kUnknownItem, mark, entry, m_root, target, m_group, track});
    EXPECT_THAT(results, ElementsAre(kNotFound, kNotFound, E_INVALIDARG, E_INVALIDARG, E_INVALIDARG,
                                     E_INVALIDARG /* its inner group would stand too deep */, S_OK));
    EXPECT_HR(OverallResult(results), S_FALSE);

    EXPECT_THAT(m_contents.MoveItem(track, kBack, Ids{target, track}), ElementsAre(E_INVALIDARG, E_INVALIDARG));
    EXPECT_FAILS(m_contents.MoveItem(track, kInside, Ids{inner}), E_INVALIDARG);
    EXPECT_FAILS(m_contents.MoveItem(kUnknownItem, kInside, Ids{inner}), kNotFound);
    EXPECT_HR(OverallResult(m_contents.MoveItem(kUnknownItem, kInside, {})), S_FALSE);
    EXPECT_THAT(m_contents.GetDescendants(m_root), ElementsAre(inner, m_group, track, target));
}

TEST_F(ItemTree, DeletingATrackTakesItsReferencesButNotTheOtherWayRound) {
    const ItemId inner = AddGroup(m_group);
    const Ids tracks{AddTrack(inner), AddTrack(m_group), AddTrack(inner), AddTrack(inner)};
    const Ids entries{AddToPlaylist(tracks[2]), AddToPlaylist(tracks[1]), AddToPlaylist(tracks[0]),
                      AddToPlaylist(tracks[1])};
    AddToAlbum(tracks[3]);

    EXPECT_THAT(m_contents.DeleteItem(Ids{entries[1], kUnknownItem}), ElementsAre(S_OK, kNotFound));
    EXPECT_THAT(References(tracks[1]), ElementsAre(entries[3]));

    EXPECT_THAT(m_contents.DeleteItem(Ids{tracks[2], inner, tracks[0], entries[0]}),
                ElementsAre(S_OK, S_OK, kNotFound, kNotFound));
    EXPECT_THAT(Children(m_group), ElementsAre(tracks[1]));
    EXPECT_THAT(Children(m_playlist), ElementsAre(entries[3]));
    EXPECT_THAT(Children(m_album), IsEmpty());
    EXPECT_EQ(TrackCount(e_lItemTree_Group), 1);
    EXPECT_EQ(TrackCount(e_lItemTree_PlayList), 1);
    EXPECT_EQ(m_contents.GetItemCount(e_lItemTree_Group, e_lItem_Container), 1);

    EXPECT_OK(m_contents.DeleteChildItems(m_playlist));
    EXPECT_THAT(References(tracks[1]), IsEmpty());
    EXPECT_HR(m_contents.DeleteChildItems(inner), kNotFound);
    EXPECT_HR(OverallResult(m_contents.DeleteItem({})), S_FALSE);
}

TEST_F(ItemTree, ADeletedRootLeavesAnIdThatNamesNothing) {
    AddToPlaylist(AddTrack(m_group));
    EXPECT_THAT(m_contents.DeleteItem(Ids{m_root}), ElementsAre(S_OK));
    EXPECT_EQ(m_contents.GetRootItem(e_lItemTree_Group), m_root);
    EXPECT_FALSE(m_contents.HasItem(m_root));
    EXPECT_EQ(m_contents.GetItemCount(e_lItemTree_Group, e_lItem_Root), 0);
    EXPECT_EQ(TrackCount(e_lItemTree_PlayList), 0);
}

TEST_F(ItemTree, TwoPlayersNeverShareAnId) {
    CKivItemTreeManager other;
    ASSERT_OK(other.Initialize(SmallTrees()));
    const ItemId otherGroup =
        other.CreateItem(e_lItem_Container, other.GetRootItem(e_lItemTree_Group), kInside, kRoomy);
    for (int i = 0; i < 1000; ++i) {
        const ItemId ours = AddTrack(m_group);
        const ItemId theirs = other.CreateItem(e_lItem_Component, otherGroup, kInside, 0);
        ASSERT_TRUE(m_contents.HasItem(ours) && other.HasItem(theirs));
        ASSERT_FALSE(m_contents.HasItem(theirs) || other.HasItem(ours));
    }
}

TEST_F(ItemTree, AFullPlayerIsDeletedAboutAsFastAsItIsFilled) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 65535; ++i) {
        const ItemId track = AddTrack(m_group);
        AddToPlaylist(track);
        AddToAlbum(track);
    }
    const Clock::time_point filled = Clock::now();
    EXPECT_OK(OverallResult(m_contents.DeleteItem(m_contents.GetAllChildItems(m_group))));
    EXPECT_LT(Clock::now() - filled, 20 * (filled - start)) << "the time must not grow with the square of the count";
    EXPECT_THAT(Children(m_album), IsEmpty());
}

/// In the group tree groups may not be deleted, and in the playlists entries may not.
class GuardedItemTree : public COpenContentsTest {
protected:
    GuardedItemTree() : COpenContentsTest(Trees()) {}

    static std::vector<SItemTreeDescriptor> Trees() {
        std::vector<SItemTreeDescriptor> trees = SmallTrees();
        trees[0].entries[0].caps &= ~e_lItemCaps_Delete;
        trees[1].entries[0].caps &= ~e_lItemCaps_Delete;
        return trees;
    }
};

TEST_F(GuardedItemTree, ADeletionStopsAtTheFirstGroupThatMayNotGo) {
    AddTrack(m_group);
    const ItemId inner = AddGroup(m_group);
    const ItemId track = AddTrack(m_group);
    EXPECT_HR(m_contents.DeleteChildItems(m_group), E_INVALIDARG);
    EXPECT_THAT(m_contents.DeleteItem(Ids{m_root}), ElementsAre(E_INVALIDARG));
    EXPECT_THAT(Children(m_group), ElementsAre(inner, track));

    EXPECT_THAT(m_contents.DeleteItem(Ids{AddToPlaylist(track), m_playlist}), ElementsAre(E_INVALIDARG, S_OK));
    EXPECT_THAT(References(track), IsEmpty());
}

} // namespace
