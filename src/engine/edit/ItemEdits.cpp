#include "engine/edit/ItemEdits.h"

#include "engine/edit/Placement.h"
#include "engine/edit/PlayTime.h"
#include "engine/edit/PlaylistEdits.h"
#include "engine/load/InfoRecords.h"
#include "foundation/Trace.h"

#include <unordered_set>

namespace {

ItemId CreateBasicGroup(CLibrary& library, SPlace place) {
    const CQadPropertyHelper& properties = library.properties;
    const ItemId group = library.contents.CreateItem(e_lItem_Container, place.destination, place.position, kMaxGroups);
    properties.SetItemUlong(group, e_lItemRight_GroupDescriptorNumber, library.groupNumbers.Take().value());
    properties.SetItemUlong(group, e_lItemInfo_PlaylistSyncId, 0);
    properties.SetItemUlong(group, e_lItemInfo_PlaylistRevision, 0);
    SetPlayTime(properties, group, 0);
    for (const EKivItemProperty id : {e_lItemFringe_Title, e_lItemFringe_Artist, e_lItemFringe_Genre,
                                      e_lItemFringe_Sort_Artist, e_lItemFringe_ImageFilePath}) {
        properties.SetItemText(group, id, {});
    }
    library.changes.Raise(e_Change_GroupCreated);
    library.changes.MarkRecord(group);
    return group;
}

void CheckPlaylistMove(CLibrary& library, EKivItem type, SPlace place, std::span<const ItemId> sources) {
    Require(library.trees.IsUserPlaylistItem(place.destination), E_INVALIDARG,
            "Tried to move some items in the device playlist.");
    for (const ItemId source : sources) {
        Require(library.trees.IsUserPlaylistItem(source), E_INVALIDARG, "Tried to modify the device playlist.");
    }
    if (type == e_lItem_Container) {
        MoveItem4ExtensionTrees(library, place, sources);
    }
}

/// In another browse tree a group would bear a number that has no record there, and the database would no longer load.
void CheckBrowseMove(const CLibrary& library, SPlace place, std::span<const ItemId> sources) {
    const CExtensionTreeHelper& tree = library.trees.TreeOf(place.destination);
    Require(place.position == e_lPosition_Inside || place.destination != tree.GetRootItemId(), E_INVALIDARG);
    for (const ItemId source : sources) {
        Require(library.contents.GetItemTreeType(source) != e_lItemTree_DataBase || tree.ContainsItem(source),
                E_INVALIDARG);
    }
}

/// A browse tree follows from the tags and is left as it was read; a versatile database keeps what the host made of it.
void MarkVersatileMove(CLibrary& library, SPlace place, std::span<const ItemId> sources,
                       std::span<const ItemId> parents, const ItemResults& results) {
    CExtensionTreeHelper& tree = library.trees.TreeOf(place.destination);
    if (tree.GetTreeKind() != e_TreeType_VersatileDatabase) {
        return;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (results[i] == S_OK) {
            library.changes.Raise(e_Change_VersatileItemMoved);
            tree.MarkChanged(parents[i]);
            tree.MarkChanged(library.contents.GetParentItem(sources[i]));
        }
    }
}

void MovePlayTime(CLibrary& library, EKivItemTree tree, ItemId track, ItemId oldParent) {
    CompleteTrackInfo(library, library.contents.GetOriginalItem(track));
    if (tree == e_lItemTree_Group) {
        AddPlayTimeToParent(library, track);
        SubtractPlayTime(library, oldParent, PlayTime(library.properties, track));
    } else if (tree == e_lItemTree_PlayList) {
        UpdatePlaylistsForMove(library, track, oldParent);
    } else if (library.trees.TreeOf(track).GetTreeKind() == e_TreeType_VersatileDatabase) {
        const DWORD playTime = PlayTime(library.properties, track);
        RaisePlayTime(library.properties, library.contents.GetParentItem(track), playTime);
        LowerKnownPlayTime(library.properties, oldParent, playTime);
    }
}

/// The one item tree that all the items belong to.
EKivItemTree CheckDeletable(const CLibrary& library, std::span<const ItemId> items) {
    const CKivItemTreeManager& trees = library.contents;
    std::set<EKivItemTree> kinds;
    for (const ItemId item : items) {
        const EKivItemTree tree = trees.GetItemTreeType(item);
        if (tree == e_lItemTree_Group) {
            Require(item != library.basicTree.GetRootItemId(), E_INVALIDARG,
                    "Root of Basic Group Tree cannot be deleted. [ItemId:%04d]", item);
            Require(trees.GetItemType(item) == e_lItem_Container && trees.GetChildItemCount(item) == 0, E_INVALIDARG,
                    "This item cannot be delted. [ItemId:%04d]", item);
        } else {
            Require(tree == e_lItemTree_PlayList, E_INVALIDARG, "サポートしないツリーのアイテム。ツリータイプ %d",
                    tree);
        }
        kinds.insert(tree);
    }
    Require(kinds.size() == 1, E_INVALIDARG, "複数の種類のアイテムを一度に削除しようとした。");
    return *kinds.begin();
}

/// An empty group can always be deleted, unless the call names it twice: that fails at the first step.
void DeleteBasicGroup(CLibrary& library, ItemId group) {
    const ULONG number = library.properties.UlongOr(group, e_lItemRight_GroupDescriptorNumber, 0);
    library.basicTree.Pictures().DeleteGroupPictures(group);
    Check(library.contents.DeleteItem({&group, 1}).front());
    library.groupNumbers.Free(number);
    library.changes.Raise(e_Change_GroupDeleted);
    library.changes.Forget(group);
}

} // namespace

ItemId CreateGroupItem(CLibrary& library, EKivItem type, SPlace place) {
    const EKivItemTree tree = library.contents.GetItemTreeType(place.destination);
    if (tree == e_lItemTree_PlayList) {
        return CreatePlaylistGroupItem(library, type, place);
    }
    Require(tree == e_lItemTree_Group, E_INVALIDARG);
    CreateItemCheck(library, type);
    ModifyItemCheck(library, type, place, 1);
    Require(type == e_lItem_Container, E_INVALIDARG);
    return CreateBasicGroup(library, place);
}

ItemId CreateTrackReference(CLibrary& library, ItemId track, EKivItem type, SPlace place) {
    Require(library.contents.GetItemTreeType(place.destination) == e_lItemTree_PlayList, E_INVALIDARG);
    return CreatePlaylistReferenceItem(library, track, type, place);
}

ItemResults MoveItems(CLibrary& library, SPlace place, std::span<const ItemId> sources) {
    if (sources.empty()) {
        return {};
    }
    CQadMediumContents& contents = library.contents;
    const EKivItem type = contents.GetItemType(sources.front());
    for (const ItemId source : sources) {
        Require(contents.GetItemType(source) == type, E_INVALIDARG);
    }
    const EKivItemTree tree = contents.GetItemTreeType(place.destination);
    std::vector<ItemId> parents;
    for (const ItemId source : sources) {
        parents.push_back(contents.GetParentItem(source));
        Require(tree != e_lItemTree_PlayList || parents.back() != contents.GetRootItem(tree), E_INVALIDARG,
                "プレイリストツリーの削除を伴う移動が行われようとした。");
    }
    ModifyItemCheck4Move(library, type, place, parents);
    if (tree == e_lItemTree_PlayList) {
        CheckPlaylistMove(library, type, place, sources);
    } else if (tree == e_lItemTree_DataBase) {
        CheckBrowseMove(library, place, sources);
    }

    ItemResults results =
        Logged([&] { return contents.MoveItem(place.destination, place.position, sources); },
               "MC::MoveItem DevId: %s / DstItemId %08x / Pos %d / Cnt %d / SrcItemId[0] %08x / hr %08x",
               library.player.DeviceId(), place.destination, place.position, sources.size(), sources.front());
    library.changes.SetModified();
    if (tree != e_lItemTree_DataBase) {
        library.changes.Raise(tree == e_lItemTree_Group ? e_Change_ItemMoved : e_Change_Playlist);
    } else {
        MarkVersatileMove(library, place, sources, parents, results);
    }
    std::unordered_set<ItemId> adjusted;
    for (std::size_t i = 0; type == e_lItem_Component && i < sources.size(); ++i) {
        if (results[i] == S_OK && adjusted.insert(sources[i]).second) {
            MovePlayTime(library, tree, sources[i], parents[i]);
        }
    }
    return results;
}

ItemResults DeleteItems(CLibrary& library, std::span<const ItemId> items) {
    if (CheckDeletable(library, items) == e_lItemTree_PlayList) {
        return DeletePlaylistItem(library, items);
    }
    ItemResults results;
    for (const ItemId group : items) {
        results.push_back(Guarded([&] { DeleteBasicGroup(library, group); }));
    }
    return results;
}
