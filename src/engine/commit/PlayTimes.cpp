#include "engine/commit/PlayTimes.h"

#include "engine/commit/TreeInformation.h"

void RecountBasicGroups(CLibrary& library) {
    CBasicGroupTree& tree = library.basicTree;
    tree.UpdateTreeCounts();
    // The records of the basic group tree's groups go with the change set.
    if (!tree.GetChangedItems().empty()) {
        for (const ItemId group : tree.GetChangedItems()) {
            library.changes.MarkRecord(group);
        }
        library.changes.RaiseRecounted();
        tree.ClearChangedItems();
    }
}

void WriteRecountedPlayTimes(CLibrary& library, bool extensionTreesWritten) {
    if (!extensionTreesWritten) {
        for (CExtensionTreeHelper& tree : library.trees.All()) {
            tree.UpdateTreeCounts();
            if (!tree.GetChangedItems().empty()) {
                tree.MakeGroupFringeFile();
                tree.ClearChangedItems();
            }
        }
    }
    UpdateRecordedPlayTimes(library);
}
