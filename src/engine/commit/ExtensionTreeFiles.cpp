#include "engine/commit/ExtensionTreeFiles.h"

#include "engine/commit/TreeInformation.h"
#include "foundation/Trace.h"
#include "trees/browse/MandatoryBrowseFlow.h"

namespace {

bool IsMandatoryTreeNumber(TreeNumber number) {
    return number >= CBfMandatoryArtistTree::kNumber && number <= CBfMandatoryGenreTree::kNumber;
}

/// False when the list has no row of that number.
bool CopyStoredRow(CGroupTreeListBlock& stored, TreeNumber number, CTreeItem row) {
    const std::optional<std::size_t> index = stored.FindRow(number);
    if (index) {
        std::ranges::copy(stored.Area().At<CTreeItem>(*index).GetBytes(), row.GetBytes().begin());
    }
    return index.has_value();
}

void MakeRow(CGroupTreeListBlock& stored, const CExtensionTreeHelper& tree, CTreeItem row) {
    // A stored row may hold bytes of the player's that we do not know.
    if (tree.IsModified() && CopyStoredRow(stored, tree.GetTreeNumber(), row)) {
        // The trees that every database has are made by their numbers: a row that gives one of them another kind is
        // damaged, and no tree was made by it.
        if (IsMandatoryTreeNumber(tree.GetTreeNumber())) {
            row.SetTreeType(tree.GetTreeKind());
        }
        Require(row.GetTreeType() == tree.GetTreeKind(), E_KIV_TREEMISMATCH);
        // A tree that took the layout which the player asks for, in place of a damaged one.
        if (row.GetLayout() != tree.GetLayout()) {
            row.SetLayout(tree.GetLayout());
        }
    } else {
        row.SetNumber(tree.GetTreeNumber());
        row.SetTreeType(tree.GetTreeKind());
        row.SetLayout(tree.GetLayout());
    }
    row.SetTreeDepth(tree.GetTreeDepth());
}

} // namespace

void UpdateExtensionTrees(CLibrary& library) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::UpdateExtensionTrees");
    HRESULT result = S_OK;
    const auto attempt = [&](auto&& step) {
        const HRESULT outcome = Guarded(step);
        result = FAILED(result) ? result : outcome;
    };
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        attempt([&] {
            tree.UpdateTreeCounts();
            tree.MakeTreeFile();
            tree.MakeGroupFringeFile();
            tree.ClearChangedItems();
        });
    }
    attempt([&] {
        library.changeLog.UpdateVozizoFile(library.trees);
        UpdateExtTreeListFile(library);
        UpdateTreeFringeTitle(library);
    });
    Check(result);
}

void UpdateExtTreeListFile(const CLibrary& library) {
    CKivFormatTreeListFile file(library.player.DeviceId());
    file.RequireFileHeader();
    CGroupTreeListBlock block(file, CKivFormatTreeListFile::kTreeListBlockId, E_KIV_TREEMISMATCH);
    Require(SUCCEEDED(Guarded([&] { block.ReadBlockData(); })), E_KIV_TREEMISMATCH);

    const CExtensionTrees& trees = library.trees;
    const TreeNumber highest = trees.HighestNumber();
    CRecordRun rows = block.NewChildBlocks(0, highest);
    WORD count = 0;
    const auto nextRow = [&] { return rows.At<CTreeItem>(count++, E_KIV_TREEMISMATCH); };
    Require(CopyStoredRow(block, kBasicTreeNumber, nextRow()), E_KIV_TREEMISMATCH);
    for (const CExtensionTreeHelper& tree : trees.All()) {
        MakeRow(block, tree, nextRow());
    }
    block.SetTreeCount(count);
    for (TreeNumber number = kBasicTreeNumber + 1; number < highest; ++number) {
        if (!trees.Find(number)) {
            nextRow().SetNumber(number);
        }
    }
    block.SetChildCount(highest);
    block.SetBrowseFlowTreeCount(static_cast<BYTE>(trees.CountOf(e_TreeType_BrowseFlow)));
    block.SetDatabaseTreeCount(static_cast<BYTE>(trees.CountOf(e_TreeType_VersatileDatabase)));

    block.WriteChildBlocks(rows);
    // The counts and the size of the block in the order that leaves the rows whole at every step: a larger block
    // first, so that the counts never reach beyond it; a smaller one last.
    const DWORD size = block.SizeWith(highest);
    const bool grows = size > file.GetBlockSize(block.GetIndex());
    const auto resize = [&] {
        file.SetBlockSize(block.GetIndex(), size);
        file.WriteFileHeader();
    };
    if (grows) {
        resize();
    }
    block.WriteBlockHeader();
    if (!grows) {
        resize();
    }
    file.CutBehindBlocks();
}
