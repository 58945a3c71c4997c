#include "engine/commit/BasicTreeFiles.h"

WORD MakeGroupTreeFile(CLibrary& library) {
    library.RefreshUnusedNumbers();
    STreeRecords records = MakeTreeBlocks(library.context, library.basicTree.GetRootItemId());
    records.freeGroupNumbers.assign(library.groupNumbers.Unused().begin(), library.groupNumbers.Unused().end());
    records.freeTrackNumbers.assign(library.trackNumbers.Unused().begin(), library.trackNumbers.Unused().end());
    CKivFormatTreeFile(library.player.DeviceId(), kBasicTreeNumber).Write(library.GetFileVersion(), records);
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
