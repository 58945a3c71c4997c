/*
 * Creates, deletes and moves groups and track references in the user playlist tree, and keeps
 * group numbers, pictures and play times in step. Each edit first finds the tree that owns the
 * item and refuses one outside the user playlist, then checks the place, and only then changes the
 * tree and raises the playlist change. A move is served in two halves around the actual move,
 * which happens elsewhere: MoveItem4ExtensionTrees must run before it and UpdatePlaylistsForMove
 * after it.
 */
#include "engine/edit/PlaylistEdits.h"

#include "engine/edit/Placement.h"
#include "engine/load/InfoRecords.h"
#include "foundation/Trace.h"
#include "trees/model/PlayTime.h"

namespace {

constexpr LONGLONG kSpaceForNewTree = 65536;
constexpr LONG kMaxGroupLevels = 7;

// There is at most one user playlist tree. Both conditions are tested before the tree is added,
// and exactly 65536 free is still enough.
ItemId CreateUserPlaylist(CLibrary& library) {
    Require(!library.trees.Find(CPlUserPlaylist::kNumber), E_KIV_GROUPLIMIT);
    Require(library.player.QueryMediumCapacity().free >= kSpaceForNewTree, E_KIV_MEDIUMFULL);
    return library.trees.Add(CPlUserPlaylist::kNumber, std::make_unique<CPlUserPlaylist>(library.context))
        .GetRootItemId();
}

// True for a place directly under the root, that is, inside the root or beside one of its groups.
// Inside a group, or beside a deeper one, the answer is false and an existing tree is to be
// extended.
bool AsksForNewTree(const CKivItemTreeManager& trees, SPlace place) {
    const EKivItem type = trees.GetItemType(place.destination);
    const bool inside = place.position == e_lPosition_Inside;
    Require(type == e_lItem_Container || (type == e_lItem_Root && inside), E_INVALIDARG);
    return type == e_lItem_Root ||
           (!inside && trees.GetItemType(trees.GetParentItem(place.destination)) == e_lItem_Root);
}

/// Throws what forbids the deletion; answers how the deletion itself went.
HRESULT DeleteOnePlaylistItem(CLibrary& library, ItemId item) {
    Require(library.trees.IsUserPlaylistItem(item), E_INVALIDARG,
            "#ERROR# Can't delete any items in the device playlist.");
    CPlaylist& tree = library.trees.PlaylistTreeOf(item);
    const EKivItem type = library.contents.GetItemType(item);
    if (type == e_lItem_Component) {
        CompleteTrackInfo(library, item);
        // The parent and the play time are read while the reference still exists; after the
        // deletion neither could be looked up by its id.
        tree.SubtractPlayTime(library.contents.GetParentItem(item), PlayTime(library.properties, item));
    } else {
        Require(type == e_lItem_Container, E_FAIL, "#ERROR# Can't delete item is unknown type. [ItemType: %d]", type);
        // Only empty groups can go, so a caller that deletes a whole branch has to list the
        // children before their group.
        Require(library.contents.GetChildItemCount(item) == 0, E_INVALIDARG,
                "#ERROR# Can't delete group has child item.");
        if (item == tree.GetRootItemId()) {
            // Removing the tree takes its root group with it. The return matters, since `tree`
            // must not be used after this.
            library.trees.Remove(tree.GetTreeNumber());
            return S_OK;
        }
        // Pictures and number are given up while the group is still in the tree.
        tree.Pictures().DeleteGroupPictures(item);
        tree.ReleaseGroupNumber(item);
    }
    // A failure here is returned and not thrown, so DeletePlaylistItem goes on with the next item,
    // while a refusal above ends its loop.
    return Guarded([&] { tree.DeleteTreeItem(item); });
}

STopLevelGroup TopLevelGroupOf(const CLibrary& library, ItemId item) {
    const std::optional<STopLevelGroup> top = FindTopLevelGroup(library.contents, item);
    Require(top, E_FAIL);
    return *top;
}

/// The levels of groups below `group`. All of those, and the group itself, are added to `groups`.
LONG GetGroupDepth(const CKivItemTreeManager& trees, ItemId group, std::set<ItemId>& groups) {
    groups.insert(group);
    LONG depth = 0;
    for (const ItemId child : trees.GetAllChildItems(group)) {
        if (trees.GetItemType(child) == e_lItem_Container) {
            // A group without subgroups has depth 0; one that holds a group that holds another has
            // depth 2.
            depth = std::max(depth, 1 + GetGroupDepth(trees, child, groups));
        }
    }
    return depth;
}

} // namespace

ItemId CreatePlaylistGroupItem(CLibrary& library, EKivItem type, SPlace place) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::CreatePlaylistGroupItem"));
    Require(type == e_lItem_Container, E_INVALIDARG);
    ItemId created = 0;
    // A new tree has no existing parent group to check, so the ownership and placement checks
    // belong to the other branch.
    if (AsksForNewTree(library.contents, place)) {
        created = CreateUserPlaylist(library);
    } else {
        Require(library.trees.IsUserPlaylistItem(place.destination), E_INVALIDARG,
                "#ERROR# Tried to create new group in the device playlist.");
        ModifyItemCheck4ExtensionTrees(library, type, place, 1);
        created = library.trees.PlaylistTreeOf(place.destination).CreateGroup(place);
    }
    library.changes.Raise(e_Change_Playlist);
    return created;
}

ItemId CreatePlaylistReferenceItem(CLibrary& library, ItemId track, EKivItem type, SPlace place) {
    const CFunctionLog scope(Untraced("CkoDeviceFormatTolvo::CreatePlaylistReferenceItem"));
    Require(type == e_lItem_Component, E_INVALIDARG);
    Require(library.trees.IsUserPlaylistItem(place.destination), E_INVALIDARG,
            "#ERROR# Tried to create new reference item in the device playlist.");
    ModifyItemCheck4ExtensionTrees(library, type, place, 1);
    const ItemId reference = library.trees.PlaylistTreeOf(place.destination).InsertTrackReference(track, place);
    library.changes.Raise(e_Change_Playlist);
    return reference;
}

ItemResults DeletePlaylistItem(CLibrary& library, std::span<const ItemId> items) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::DeletePlaylistItem");
    ItemResults results;
    const HRESULT refusal = Guarded([&] {
        for (const ItemId item : items) {
            results.push_back(DeleteOnePlaylistItem(library, item));
            if (SUCCEEDED(results.back())) {
                // Raised after each success, so that deletions made before a refusal are still
                // recorded as a change.
                library.changes.Raise(e_Change_Playlist);
            }
        }
    });
    // Fills the places that the loop did not reach. If the second of three items is refused, the
    // results are that of the first and then the refusal twice. Without a refusal the size already
    // fits and nothing is added.
    results.resize(items.size(), refusal);
    return results;
}

void MoveItem4ExtensionTrees(CLibrary& library, SPlace place, std::span<const ItemId> groups) {
    const STopLevelGroup destination = TopLevelGroupOf(library, place.destination);
    // The level at which the moved groups will stand: that of the destination when beside it, one
    // more when inside. From level 4 a group with three levels below it reaches 7 and passes; with
    // four it reaches 8 and is refused.
    const LONG level = destination.depth + (place.position == e_lPosition_Inside ? 1 : 0);
    std::map<ItemId, std::set<ItemId>> groupsByRoot;
    for (const ItemId group : groups) {
        std::set<ItemId>& moved = groupsByRoot[TopLevelGroupOf(library, group).root];
        // Every group is checked, and collected under its present tree, before the second loop
        // hands any over, so a refusal for depth leaves the trees as they were.
        Require(level + GetGroupDepth(library.contents, group, moved) <= kMaxGroupLevels, E_INVALIDARG);
    }
    for (const auto& [root, moved] : groupsByRoot) {
        if (root != destination.root) {
            // The old tree must release the groups first, because the new one needs the set that
            // this returns. Groups that stay in their tree need no handover.
            const std::set<ItemId> toRevise = library.trees.PlaylistTreeOf(root).ReleaseGroups(moved);
            library.trees.PlaylistTreeOf(destination.root).AdoptGroups(moved, toRevise);
        }
    }
}

void UpdatePlaylistsForMove(CLibrary& library, ItemId reference, ItemId oldParent) {
    // The reference has moved already: a play time that cannot follow it does not undo the move.
    const DWORD playTime = PlayTime(library.properties, reference);
    // As the reference has moved, its id now leads to the new tree; the old one can be found only
    // through the former parent. Each side is guarded on its own, so a failure to add does not
    // keep the old groups from being lowered.
    CPlaylist& newTree = library.trees.PlaylistTreeOf(reference);
    Guarded([&] { newTree.AddPlayTime(reference, playTime); });
    CPlaylist& oldTree = library.trees.PlaylistTreeOf(oldParent);
    Guarded([&] { oldTree.SubtractPlayTime(oldParent, playTime); });
}
