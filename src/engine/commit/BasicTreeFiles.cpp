#include "engine/commit/BasicTreeFiles.h"

#include "engine/commit/ExtensionTreeFiles.h"

WORD MakeGroupTreeFile(CLibrary& library) {
    library.RefreshUnusedNumbers();
    STreeRecords records = MakeTreeBlocks(library.context, library.basicTree.GetRootItemId());
    records.freeGroupNumbers.assign(library.groupNumbers.Unused().begin(), library.groupNumbers.Unused().end());
    records.freeTrackNumbers.assign(library.trackNumbers.Unused().begin(), library.trackNumbers.Unused().end());
    // Nothing else records which group holds a track.
    CKivFormatTreeFile(library.player.DeviceId(), kBasicTreeNumber)
        .Write(library.GetFileVersion(), records, CKivFormatFile::ESend::AsOneRun);
    return DepthOf(records);
}

bool CreateMissingTreeListFile(const CLibrary& library) {
    CKivFormatTreeListFile file(library.player.DeviceId());
    if (file.ReadFileHeader()) {
        return false;
    }
    file.CreateNewFile(library.GetFileVersion());
    return true;
}

void RestoreTreeList(CLibrary& library) {
    // A new list has the basic group tree's row alone, without depth.
    if (const WORD depth = DepthOf(MakeTreeBlocks(library.context, library.basicTree.GetRootItemId())); depth != 0) {
        library.treeManager.UpdateTreeListFile(depth);
    }
    // Only the counts know a tree's depth, and a tree that was read from its files has not been counted.
    std::ranges::for_each(library.trees.All(), &CExtensionTreeHelper::UpdateTreeCounts);
    UpdateExtTreeListFile(library);
}
