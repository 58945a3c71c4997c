#include "engine/commit/Commit.h"

#include "database/KnownFiles.h"
#include "engine/commit/BasicTreeFiles.h"
#include "engine/commit/CommitSteps.h"
#include "engine/commit/ExtensionTreeFiles.h"
#include "engine/commit/InPlaceCheck.h"
#include "engine/commit/InfoRecordWriter.h"
#include "engine/commit/ModeConversion.h"
#include "engine/commit/PlayTimes.h"
#include "engine/commit/SpaceEstimate.h"
#include "engine/commit/TreeInformation.h"
#include "foundation/Trace.h"
#include "platform/ScopeExit.h"

namespace {

template <class Step>
void Run(Step&& step) {
    Logged(step, "#ERROR# End [0x%08X]");
}

/// Makes a missing shared file anew, and enters all trees into it.
template <class Create, class Fill>
void RestoreSharedFile(CLibrary& library, Create&& createIfMissing, Fill&& fill) {
    Run([&] {
        if (createIfMissing(library)) {
            // The next commit will find the file, and without this mark would leave those trees out of it.
            CScopeExit unfilled([&] { library.changes.Raise(e_Change_Playlist); });
            fill(library);
            unfilled.Dismiss();
        }
    });
}

void WriteTreeList(CLibrary& library) {
    RestoreSharedFile(library, CreateMissingTreeListFile, RestoreTreeList);
    if (library.changes.HasAny(e_Change_MediumErased)) {
        UpdateExtTreeListFile(library);
    }
}

void WriteTreeInformation(CLibrary& library) {
    const CChangeSet& changes = library.changes;
    RestoreSharedFile(library, CreateMissingTreeInfoFile, RestoreTreeInformation);
    if (changes.HasAny(e_Change_MediumErased)) {
        UpdateTreeFringeMediaName(library);
        UpdateTreeFringePlayTime(library);
        UpdateTreeFringeTitle(library);
        return;
    }
    if (changes.HasAny(kTrackCameOrWent)) {
        Run([&] { UpdateTreeFringePlayTime(library); });
    }
    if (changes.HasAny(e_Change_MediumProperty)) {
        Run([&] { UpdateTreeFringeMediaName(library); });
    }
}

void DeletePendingPictureFiles(CLibrary& library) {
    library.basicTree.Pictures().DeletePendingPictureFiles();
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        tree.Pictures().DeletePendingPictureFiles();
    }
}

} // namespace

void Commit(CLibrary& library, std::atomic<int>& percent) {
    const auto reach = [&](int progress) {
        percent = progress;
        TraceLine("#INFO#  %03d/100", progress);
    };
    const auto runFor = [&](ULONG changes, auto&& step) {
        if (library.changes.HasAny(changes | e_Change_MediumErased)) {
            Run(step);
        }
    };

    reach(0);
    // A medium that loaded malformed is shown empty, while its files still record its library: what a commit wrote
    // there would make that unreachable. Erasing the medium starts anew.
    Require(library.IsFormatLegal(), E_KIV_BADFORMAT,
            "#ERROR# The database files are malformed; nothing is written. [0x%08X]");
    // Each database file is opened and flushed once, and gets only the bytes that differ from what it holds.
    CWriteSession writes(library.player.DeviceId());
    Logged([&] { CheckDiskFreeSpaceForCommit(library); }, "ERROR: 0x%08X");
    RecountBasicGroups(library);
    // What would refuse the commit part way refuses it here, before its first write.
    RequireWritableInPlace(library);
    WriteTreeList(library);
    reach(10);
    WriteTreeInformation(library);
    reach(20);
    runFor(kBasicTreeChanges, [&] { library.treeManager.UpdateTreeListFile(MakeGroupTreeFile(library)); });
    reach(30);
    runFor(kGroupRecordChanges, [&] { UpdateGroupFringe(library); });
    reach(40);
    // One audio file that cannot be rewritten must not keep the database from becoming whole.
    HRESULT tagResult = S_OK;
    runFor(kTrackRecordChanges, [&] { tagResult = UpdateTrackFringe(library); });
    reach(50);
    reach(60);
    const bool extensionTreesWritten = library.changes.HasAny(kExtensionTreeChanges | e_Change_MediumErased);
    runFor(kExtensionTreeChanges, [&] { UpdateExtensionTrees(library); });
    Run([&] { WriteRecountedPlayTimes(library, extensionTreesWritten); });
    reach(70);
    Check(AppraiseCurrentBehaviorType(library), "#INFO# Checking Model failed. [0x%08X]");
    reach(80);
    DeletePendingPictureFiles(library);
    Run([&] { writes.Finish(); });
    Check(tagResult, "#ERROR# End [0x%08X]");

    library.changes.Clear();
    reach(kCommitComplete);
    TraceLine("#INFO# End(S_OK)");
}
