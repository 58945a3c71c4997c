/*
 * Supplies the small trees, short names and open medium on which other tests build. The fixture's
 * constructor opens the contents, then the trees, then adds one group under each root, so a test
 * body starts with usable ids. The helpers go through the same m_contents, and tests are free to
 * call it directly beside them.
 */
#pragma once

#include "model/MediumContents.h"
#include "tests/support/Testing.h"

using Ids = std::vector<ItemId>;

inline constexpr EKivPutPosition kFore = e_lPosition_Fore;
inline constexpr EKivPutPosition kBack = e_lPosition_Back;
inline constexpr EKivPutPosition kInside = e_lPosition_Inside;
inline constexpr ItemId kUnknownItem = 0x7FFFFFFF;

/// Shaped like a player's trees, but shallow enough for their limits to be reached.
inline std::vector<SItemTreeDescriptor> SmallTrees() {
    // Tests count on all three trees: the fixture asks each for its root, and a root can be had
    // only from an opened tree.
    return {
        {e_lItemTree_PlayList, 64, 2, {{e_lItem_Component, 0x0E, {2}}, {e_lItem_Container, 0x0D, {1}}}},
        {e_lItemTree_Group, 3, 3, {{e_lItem_Container, 0x0D, {2, 1}}, {e_lItem_Component, 0x0D, {2, 3}}}},
        {e_lItemTree_DataBase, 128, 2, {{e_lItem_Component, 0x1C, {2}}, {e_lItem_Container, 0x0D, {1}}}},
    };
}

/// Open contents with one empty group in each tree.
class COpenContentsTest : public testing::Test {
protected:
    // High enough that the child count passed to AddGroup gets in the way only where a test passes
    // a lower one.
    static constexpr LONG kRoomy = 100'000;

    // A derived fixture may bring its own trees, but they must include the group, playlist and
    // database trees, or the constructor fails before the test body runs.
    explicit COpenContentsTest(const std::vector<SItemTreeDescriptor>& trees = SmallTrees()) {
        Check(m_contents.Open(L"player"));
        Check(m_contents.OpenItemTree(L"player", trees));
        m_root = m_contents.GetRootItem(e_lItemTree_Group);
        m_group = AddGroup(m_root);
        m_playlist = AddGroup(m_contents.GetRootItem(e_lItemTree_PlayList));
        m_album = AddGroup(m_contents.GetRootItem(e_lItemTree_DataBase));
    }

    ItemId AddGroup(ItemId parent, LONG maxChildCount = kRoomy) {
        return m_contents.CreateItem(e_lItem_Container, parent, kInside, maxChildCount);
    }
    ItemId AddTrack(ItemId destination, EKivPutPosition position = kInside) {
        return m_contents.CreateItem(e_lItem_Component, destination, position, 0);
    }
    ItemId AddToPlaylist(ItemId track) {
        return m_contents.CreateReferenceItem(track, e_lItem_Component, m_playlist, kInside);
    }
    ItemId AddToAlbum(ItemId track) {
        return m_contents.CreateDataBaseReferenceItem(track, e_lItem_Component, m_album, kInside);
    }
    // Copies the ids out of the span, so that a test can keep the list while it goes on changing
    // the contents.
    Ids Children(ItemId parent) const {
        const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
        return {children.begin(), children.end()};
    }
    Ids References(ItemId item) const {
        const std::span<const ItemId> references = m_contents.GetReferenceItems(item);
        return {references.begin(), references.end()};
    }
    ULONG TrackCount(EKivItemTree tree) const { return m_contents.GetItemCount(tree, e_lItem_Component); }

    // Outlives the members of derived fixtures, which may therefore refer to it, as a property
    // helper does.
    CQadMediumContents m_contents;
    ItemId m_root = 0;
    ItemId m_group = 0;
    ItemId m_playlist = 0;
    ItemId m_album = 0;
};
