/*
 * Builds one medium's database in memory and keeps its trees, number pools, change log and change
 * record in step. The constructor opens the contents and declares their item trees before it
 * creates the basic group tree and the mandatory browse trees. The trees are all handed the same
 * `context`, and the ITreeEngine overrides at the end answer questions about track files and pass
 * work on to free functions of the engine. Clearing comes in two strengths: DeleteExtTrees drops
 * the extension trees themselves, while RemoveAllGroups only empties the trees.
 */
#include "engine/library/Library.h"

#include "engine/CharacterSet.h"
#include "engine/edit/ItemPropertyWrites.h"
#include "engine/library/TrackFiles.h"
#include "engine/load/InfoRecords.h"
#include "foundation/Trace.h"
#include "platform/Files.h"
#include "trees/browse/MandatoryBrowseFlow.h"
#include "trees/model/PlayTime.h"

#include <numeric>

namespace {

constexpr LONG kMaxDepth = 9;

// Both ends are included, so Depths(3, 9) gives the seven depths 3 to 9. `last` must not be below
// `first`.
std::vector<LONG> Depths(LONG first, LONG last) {
    std::vector<LONG> depths(last - first + 1);
    std::iota(depths.begin(), depths.end(), first);
    return depths;
}

/// Below each item tree's root stand the roots of the player's trees, then at most seven levels of groups.
std::vector<SItemTreeDescriptor> ItemTreeDescriptors() {
    constexpr LONG kMoveAndDelete = e_lItemCaps_Move | e_lItemCaps_Delete;
    // With kMaxDepth at 9, groups may stand at depths 1 to 8: a tree's root at 1 and seven levels
    // below it. Tracks may go one deeper, to 9. In playlists and databases they start at 3, so
    // that none hangs directly on a tree's root.
    const SItemTreeEntry groups{e_lItem_Container, e_lItemCaps_Create | kMoveAndDelete, Depths(1, kMaxDepth - 1)};
    const auto tracks = [](LONG madeBy, LONG firstDepth) {
        return SItemTreeEntry{e_lItem_Component, madeBy | kMoveAndDelete, Depths(firstDepth, kMaxDepth)};
    };
    return {
        {e_lItemTree_Group, 3, kMaxDepth, {tracks(e_lItemCaps_Create, 1), groups}},
        {e_lItemTree_PlayList, 64, kMaxDepth, {tracks(e_lItemCaps_Reference, 3), groups}},
        {e_lItemTree_DataBase, 128, kMaxDepth, {tracks(e_lItemCaps_DataBaseReference, 3), groups}},
    };
}

} // namespace

// `context` is built from members declared before it, and the trees and the change log are built
// from `context`. C++ initialises members in the order of the header, not of this list, so that
// order must be kept there.
CLibrary::CLibrary(const CPlayer& ownPlayer, CDatabaseMode& ownMode, bool keepsChangeLog)
    : player(ownPlayer), mode(ownMode), properties(contents, g_characterSet),
      context{*this, contents, properties, player.Protocol(), player.DeviceId(), player.Drive(), recordedFiles},
      treeManager(player.DeviceId()), basicTree(context), trees(context),
      changeLog(context, player.Protocol(), keepsChangeLog) {
    Check(contents.Open(player.DeviceId()));
    Check(contents.OpenItemTree(player.DeviceId(), ItemTreeDescriptors()));
    // Nothing has been read yet, so the format cannot count as legal.
    SetFormatLegal(false);
    basicTree.CreateTree();
    basicTree.SetTreeNumber(kBasicTreeNumber);
    AddMandatoryTrees();
}

CLibrary::~CLibrary() {
    // The items go with the contents, all at once.
    basicTree.DetachItems();
    // Guarded because All() allocates its list, and an exception that leaves a destructor ends the
    // program.
    Guarded([&] { std::ranges::for_each(trees.All(), &CExtensionTreeHelper::DetachItems); });
}

void CLibrary::AddMandatoryTrees() {
    // The concrete type is kept up to here because the number is read from Tree::kNumber. Follow
    // replaces any entry the log holds for that number, so the tree's time follows its file again.
    const auto add = [&]<class Tree>(std::unique_ptr<Tree> tree) {
        trees.Add(Tree::kNumber, std::move(tree));
        changeLog.Follow(Tree::kNumber);
    };
    add(std::make_unique<CBfMandatoryArtistTree>(context));
    add(std::make_unique<CBfMandatoryAlbumTree>(context));
    add(std::make_unique<CBfMandatoryGenreTree>(context));
}

void CLibrary::DeleteExtTrees() {
    const CFunctionLog scope("CkoDeviceFormatTolvo::DeleteExtTrees");
    // Trees and log entries go together, since the log writes a record for each entry it holds,
    // with or without a tree. The mandatory trees go as well; AddMandatoryTrees puts them back.
    trees.Clear();
    changeLog.Clear();
}

void CLibrary::RemoveAllGroups() {
    const auto empty = [&](CExtensionTreeHelper& tree) {
        tree.ClearTree();
        tree.ClearChangedItems();
        // The root item is still there after ClearTree, so its play time has to be set back
        // separately.
        SetPlayTime(properties, tree.GetRootItemId(), 0);
        tree.UpdateTreeCounts();
    };
    std::ranges::for_each(trees.All(), empty);
    empty(basicTree);
    // New pools start again at 1 and also lose the withheld numbers. ForgetItems drops the marks
    // on single items but keeps the change flags, so the next commit still knows which files to
    // write.
    trackNumbers = {};
    groupNumbers = {};
    changes.ForgetItems();
}

CExtensionTreeHelper& CLibrary::FindItemTree(ItemId item) {
    // Items of the group item tree belong to the basic tree without a search; for others the
    // extension trees are asked in turn.
    return contents.GetItemTreeType(item) == e_lItemTree_Group ? basicTree : trees.TreeOf(item);
}

CLibrary::SDescriptorNumbers CLibrary::CollectDescriptorNumbers() const {
    const STreeRecords records = MakeTreeBlocks(context, basicTree.GetRootItemId());
    SDescriptorNumbers numbers{.groups = {}, .tracks = {records.tracks.begin(), records.tracks.end()}};
    for (const SGroupRecord& group : records.groups) {
        numbers.groups.push_back(group.number);
    }
    return numbers;
}

void CLibrary::RefreshUnusedNumbers() {
    // Both lists come from the basic group tree's records. An empty list makes Refresh keep the
    // free numbers it had.
    const SDescriptorNumbers used = CollectDescriptorNumbers();
    trackNumbers.Refresh(used.tracks);
    groupNumbers.Refresh(used.groups);
}

bool CLibrary::IsFormatLegal() const {
    return contents.GetMediumProperty(e_lMediumProperty_FormatLegal).front().GetBool();
}

void CLibrary::SetFormatLegal(bool legal) {
    properties.SetMediumPropertyValue(e_lMediumProperty_FormatLegal, CVariant::FromBool(legal));
}

HRESULT CLibrary::CompleteTrackInfo(ItemId track) {
    // The leading :: reaches the free function, which the member of the same name hides.
    return ::CompleteTrackInfo(*this, track);
}

HRESULT CLibrary::MakeADFFringeToMediumContents(ItemId track) {
    return ::MakeADFFringeToMediumContents(*this, track);
}

bool CLibrary::HasTrackFile(WORD number) const {
    if (PathExists(player.FullPath(CQadTvaFile::MakeTrackFilePath(number)))) {
        return true;
    }
    // Only a file that is surely not there is taken for gone.
    const DWORD error = GetLastError();
    // Another error, such as ERROR_ACCESS_DENIED, leaves the question open and is thrown instead
    // of being answered with false.
    Require(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND, HRESULT_FROM_WIN32(error));
    return false;
}

HRESULT CLibrary::SetGroupPictures(ItemId group, std::span<const VARIANT> paths) {
    return WriteItemProperty(*this, group, e_lItemFringe_ImageFilePath, paths);
}
