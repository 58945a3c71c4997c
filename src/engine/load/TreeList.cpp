#include "engine/load/TreeList.h"

#include "engine/load/BadFormat.h"
#include "trees/browse/MandatoryBrowseFlow.h"
#include "trees/browse/OptionalBrowseFlow.h"
#include "trees/browse/VersatileDatabase.h"
#include "trees/model/PlayTime.h"

namespace {

constexpr TreeNumber kFirstRequestedNumber = 45;
constexpr int kMaxBrowseFlows = 32;

std::unique_ptr<CExtensionTreeHelper> MakeTree(const STreeContext& context, TreeNumber number, ETreeType kind) {
    switch (kind) {
    case e_TreeType_Playlist:
        TraceLine("TreeType: e_TreeType_Playlist.");
        return number == CPlUserPlaylist::kNumber ? std::make_unique<CPlUserPlaylist>(context)
                                                  : std::make_unique<CPlaylist>(context);
    case e_TreeType_BrowseFlow:
        TraceLine("TreeType: e_TreeType_BrowseFlow.");
        return std::make_unique<COptionalBrowseFlow>(context);
    case e_TreeType_VersatileDatabase:
        TraceLine("TreeType: e_TreeType_VersatileDatabase.");
        return std::make_unique<CVersatileDatabase>(context);
    case e_TreeType_BasicGroupTree:
        AppendLogTextAndThrow(E_KIV_TREEMISMATCH, "TreeType: e_TreeType_BasicGroupTree.");
    default:
        AppendLogTextAndThrow(E_KIV_TREEMISMATCH, "TreeType: Unknown.");
    }
}

void ReadExtendedGroupTrees(CLibrary& library, const GroupTreeList& list) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::ReadExtendedGroupTrees");
    // A root that refuses its title or play time does not stop the reading; only the last tree's answer counts.
    HRESULT lastWrite = S_OK;
    for (const auto& entry : list) {
        const TreeNumber number = entry.first;
        const GroupTreeInfo& info = entry.second;
        if (number == kBasicTreeNumber) {
            continue;
        }
        TraceLine(R"(---- GroupTree No %04X: GroupTreeTitle = "%s")", number, info.title);
        CExtensionTreeHelper* tree = library.trees.Find(number);
        if (!tree) {
            tree = &library.trees.Add(number, MakeTree(library.context, number, info.kind));
            tree->SetLayout(info.layout);
        }
        tree->SetModified();
        tree->SetRecordedPlayTime(info.totalPlayTime);
        lastWrite = LogIfFailed(
            Guarded([&] { library.properties.SetItemText(tree->GetRootItemId(), e_lItemFringe_Title, info.title); }),
            "Setting the tree title of Extended Group Tree failed.");
        if (SUCCEEDED(lastWrite)) {
            lastWrite = LogIfFailed(
                Guarded([&] { SetPlayTime(library.properties, tree->GetRootItemId(), info.totalPlayTime); }),
                "Setting the total play time of Extended Group Tree failed.");
        }
    }
    Check(lastWrite);
}

/// The one with the highest number. Where none has the title, one that has lost its title, as it does with its record
/// in the tree information, is known by the layout that the tree list keeps for it; the trees that every database has
/// are never the player's.
CExtensionTreeHelper* FindBrowseFlow(const CLibrary& library, const SRequestedBrowseFlow& request) {
    CExtensionTreeHelper* found = nullptr;
    CExtensionTreeHelper* untitled = nullptr;
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        if (tree.GetTreeKind() != e_TreeType_BrowseFlow || request.title.empty()) {
            continue;
        }
        const std::wstring title = library.properties.GetOneItemPropertyText(tree.GetRootItemId(), e_lItemFringe_Title);
        if (title == request.title) {
            found = &tree;
        } else if (title.empty() && tree.GetLayout() == request.layout &&
                   tree.GetTreeNumber() > CBfMandatoryGenreTree::kNumber) {
            untitled = &tree;
        }
    }
    return found ? found : untitled;
}

TreeNumber ChooseBrowseFlowNumber(const CExtensionTrees& trees) {
    TreeNumber number = kFirstRequestedNumber;
    while (trees.Find(number)) {
        ++number;
    }
    Require(number <= kMaxTreeNumber && trees.CountOf(e_TreeType_BrowseFlow) < kMaxBrowseFlows, E_KIV_TREELIMIT);
    return number;
}

} // namespace

void ReadGroupTreeList(CLibrary& library) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::ReadGroupTreeList");
    const GroupTreeList& list = library.treeManager.GetGroupTreeList(library.GetFileVersion());

    TraceLine(" 基本グループツリーの読み込み...");
    Require(list.contains(kBasicTreeNumber), E_KIV_BADFORMAT,
            "#ERROR# Reading Group Tree Fringe of Basic Group Tree failed. [0x%08X]");
    OrBadFormat(
        [&] { library.properties.SetMediumText(e_lMediumProperty_MediumName, list.at(kBasicTreeNumber).title); },
        "#ERROR# Caching device name failed. [0x%08X]");
    library.basicTree.SetRecordedPlayTime(list.at(kBasicTreeNumber).totalPlayTime);

    TraceLine("拡張グループツリーを読み込む...");
    OrBadFormat([&] { ReadExtendedGroupTrees(library, list); },
                "#ERROR# Caching extended group trees failed. [0x%08X]");
}

void CreateRequestedBrowseFlows(CLibrary& library, const CTrackMap* tracks, CExtensionTrees::List* created,
                                CExtensionTrees::List* relaid) {
    const CDevPropExtendedPlaylist question(library.player.Protocol(), library.player.DeviceId());
    for (const SRequestedBrowseFlow& request : question.GetRequestedBrowseFlows()) {
        if (CExtensionTreeHelper* existing = FindBrowseFlow(library, request)) {
            library.properties.SetItemText(existing->GetRootItemId(), e_lItemFringe_Title, request.title);
            existing->SetFringeFrames(request.frames);
            // A row of the tree list whose layout no tree can be built by is damaged: the tree would file new tracks
            // apart from the groups that it read. A layout that can be built stays, whatever the player asks for.
            if (relaid && existing->GetLayout() != request.layout && !existing->IsBuildableLayout()) {
                existing->SetLayout(request.layout);
                relaid->emplace_back(*existing);
            }
            continue;
        }
        if (library.basicTree.GetTrackEntryCount() != 0 && !created) {
            continue;
        }
        const TreeNumber number = ChooseBrowseFlowNumber(library.trees);
        CExtensionTreeHelper& tree = library.trees.Add(number, std::make_unique<COptionalBrowseFlow>(library.context));
        tree.SetLayout(request.layout);
        tree.SetFringeFrames(request.frames);
        library.properties.SetItemText(tree.GetRootItemId(), e_lItemFringe_Title, request.title);
        if (tracks) {
            Guarded([&] { tree.CacheToMediumContents(*tracks); }); // the next commit writes its files in any case
        }
        library.changeLog.Follow(number);
        if (created) {
            created->emplace_back(tree);
        }
    }
}
