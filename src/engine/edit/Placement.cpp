/*
 * Decides whether tracks or groups may be created at a place or moved there, and throws if not.
 * The three checks of a place first resolve it to the parent that would receive the items, then
 * test where that parent stands in its tree, and last test what it already holds. CreateItemCheck
 * knows no place and compares the present counts with the limits. The checks only read the
 * library, so they have to run before the edit that they guard.
 */
#include "engine/edit/Placement.h"

#include "foundation/Trace.h"

#include <algorithm>

namespace {

constexpr const char* kTrackUnderRoot = "#ERROR# ルートにトラックを置こうとした。";
constexpr const char* kTrackUnderTreeRoot = "#ERROR# ツリーのルートにトラックを置こうとした。";
constexpr const char* kGroupFull = "#ERROR# グループ内のトラック数が規定数をこえようとした。現在 %d トラック";

// Turns a place into the parent of the items to come: the destination itself for "inside",
// otherwise the destination's own parent. A track can be stood beside but not entered, so "inside"
// a track is refused.
ItemId ParentAt(const CKivItemTreeManager& trees, SPlace place) {
    const EKivItem type = trees.GetItemType(place.destination);
    const bool inside = place.position == e_lPosition_Inside;
    Require(type == e_lItem_Root || type == e_lItem_Container || (type == e_lItem_Component && !inside), E_INVALIDARG);
    return inside ? place.destination : trees.GetParentItem(place.destination);
}

bool IsItemTreeRoot(const CKivItemTreeManager& trees, ItemId item) {
    return trees.GetItemType(item) == e_lItem_Root;
}

// Tests the parent's present children against what is to be added. With 998 tracks in the group
// one more passes, as 999 is still allowed; with 999 it throws and the message shows 999.
void CheckChildren(const CKivItemTreeManager& trees, EKivItem type, ItemId parent, ULONG added, SLogText whenFull) {
    const std::span<const ItemId> children = trees.GetAllChildItems(parent);
    if (type == e_lItem_Component) {
        Require(trees.GetDescendantItemCount(parent, e_lItem_Container) == 0, E_INVALIDARG,
                "#ERROR# トラックをグループと混在させようとした。親グループ %d", parent);
        // Adding nothing passes even in a full group, so tracks can be reordered there.
        Require(added == 0 || children.size() + added <= kMaxTracksInGroup, E_KIV_TRACKLIMIT, whenFull,
                children.size());
    } else if (type == e_lItem_Container) {
        // Only a file can bring a group that holds both, and then its tracks come first.
        Require(children.empty() || trees.GetItemType(children.front()) != e_lItem_Component, E_INVALIDARG,
                "#ERROR# グループをトラックと混在させようとした。親グループ %d", parent);
    }
}

/// Beside the root of the basic group tree an item would lie outside every tree that is written.
void CheckPlaceInBasicTree(const CLibrary& library, EKivItem type, ItemId parent) {
    // The root of the basic group tree may take groups but no tracks. An item of type root takes
    // neither, which the next line checks.
    Require(type != e_lItem_Component || parent != library.basicTree.GetRootItemId(), E_INVALIDARG, kTrackUnderRoot);
    Require(!IsItemTreeRoot(library.contents, parent), E_INVALIDARG);
}

} // namespace

void CreateItemCheck(const CLibrary& library, EKivItem type, ItemId group) {
    Check(Traced("CkoDeviceFormatTolvo::CreateItemCheck", [&] {
        if (type == e_lItem_Component) {
            const ULONG tracks = library.basicTree.GetTrackEntryCount();
            // The count is taken before the new track exists, so the comparison is strict: the
            // track that brings the total to kMaxTracks is still accepted.
            Require(tracks < kMaxTracks, E_KIV_TRACKLIMIT,
                    "#ERROR#  The number of tracks reached the upper limit. [Track:%d]", tracks);
            // Zero stands for no group given, and then the limit within a group cannot refuse.
            const ULONG inGroup = group == 0 ? 0 : library.contents.GetChildItemCount(group);
            Require(inGroup < kMaxTracksInGroup, E_KIV_TRACKLIMIT,
                    "#ERROR#  The number of tracks in a group reached the upper limit. [Track:%d]", inGroup);
        } else {
            Require(type == e_lItem_Container, E_INVALIDARG);
            const ULONG groups = library.basicTree.GetGroupEntryCount();
            Require(groups < kMaxGroups, E_KIV_GROUPLIMIT,
                    "#ERROR#  The number of groups reached the upper limit. [Group:%d]", groups);
        }
    }));
}

void ModifyItemCheck(const CLibrary& library, EKivItem type, SPlace place, ULONG count) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::ModifyItemCheck"));
    const ItemId parent = ParentAt(library.contents, place);
    CheckPlaceInBasicTree(library, type, parent);
    CheckChildren(library.contents, type, parent, count, kGroupFull);
}

void ModifyItemCheck4ExtensionTrees(const CLibrary& library, EKivItem type, SPlace place, ULONG count) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::ModifyItemCheck4ExtensionTrees"));
    const CKivItemTreeManager& trees = library.contents;
    const ItemId parent = ParentAt(trees, place);
    if (type == e_lItem_Component) {
        // This test comes first so that the next one does not ask for the parent of a root.
        // Together they let a track stand only in a group at least two levels below the root.
        Require(!IsItemTreeRoot(trees, parent), E_INVALIDARG, kTrackUnderRoot);
        Require(!IsItemTreeRoot(trees, trees.GetParentItem(parent)), E_INVALIDARG, kTrackUnderTreeRoot);
    }
    CheckChildren(trees, type, parent, count, kGroupFull);
}

void ModifyItemCheck4Move(const CLibrary& library, EKivItem type, SPlace place, std::span<const ItemId> parents) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::ModifyItemCheck4Move"));
    const CKivItemTreeManager& trees = library.contents;
    const ItemId parent = ParentAt(trees, place);
    const EKivItemTree tree = trees.GetItemTreeType(parent);
    // The rules depend on the tree that receives the items: the group tree has those of
    // ModifyItemCheck, the playlist tree also bars tracks from its top-level groups, and other
    // trees only bar them from the root.
    if (tree == e_lItemTree_Group) {
        CheckPlaceInBasicTree(library, type, parent);
    } else if (type == e_lItem_Component) {
        Require(!IsItemTreeRoot(trees, parent), E_INVALIDARG, kTrackUnderRoot);
        Require(tree != e_lItemTree_PlayList || !IsItemTreeRoot(trees, trees.GetParentItem(parent)), E_INVALIDARG,
                kTrackUnderTreeRoot);
    } else if (type == e_lItem_Container && tree == e_lItemTree_PlayList) {
        // A top-level group of the playlist tree is a tree of its own, so a plain move must not
        // put a group there.
        Require(!IsItemTreeRoot(trees, parent), E_INVALIDARG,
                "#ERROR# ツリーの作成、またはツリーの移動を伴うような移動を行おうとした。");
    }
    // Items that already stand under the target do not make it grow. For a move to parent 5 with
    // present parents 5, 5 and 8, three less two leaves one newcomer.
    const auto newcomers = static_cast<ULONG>(std::ssize(parents) - std::ranges::count(parents, parent));
    CheckChildren(trees, type, parent, newcomers, "#ERROR# グループ内のトラック数が規定数をこえようとした。");
}
