#include "engine/commit/SpaceEstimate.h"

#include "foundation/Trace.h"

namespace {

// The bytes of each file that are not its records.
constexpr ULONGLONG kTreeListOverhead = 176;
constexpr ULONGLONG kTreeFileOverhead = 80;
constexpr ULONGLONG kInfoFileOverhead = 48;

ULONGLONG TreeAreasSize(std::size_t groups, std::size_t tracks) {
    return CKivFormatTreeFile::GroupAreaSize(groups) + CKivFormatTreeFile::TrackAreaSize(tracks);
}

/// In whole clusters; negative for a file that shrinks.
LONGLONG Growth(const CPlayer& player, std::wstring_view path, ULONGLONG newSize) {
    // The commit's first question about the file, and its last until the file is written.
    LONGLONG size = 0;
    if (FAILED(Guarded([&] { size = CKivFormatFile(player.DeviceId(), path).StampedSize(); }))) {
        size = 0;
    }
    size = std::max<LONGLONG>(size, 0);
    return static_cast<LONGLONG>(RoundUp(newSize, player.ClusterSize()) - RoundUp(size, player.ClusterSize()));
}

LONGLONG InfoFileGrowth(const CPlayer& player, std::wstring_view path, ULONGLONG recordSize, std::size_t records) {
    return Growth(player, path, kInfoFileOverhead + recordSize * records);
}

LONGLONG TreeGrowth(const CPlayer& player, TreeNumber number, std::size_t groups, std::size_t tracks, WORD recordSize) {
    return Growth(player, CKivFormatTreeFile::MakeFilePath(number), kTreeFileOverhead + TreeAreasSize(groups, tracks)) +
           InfoFileGrowth(player, CKivFormatFringeGrpFile::MakeFilePath(number), recordSize, groups);
}

LONGLONG BasicTreeGrowth(CLibrary& library) {
    library.RefreshUnusedNumbers();
    const CBasicGroupTree& tree = library.basicTree;
    return TreeGrowth(library.player, kBasicTreeNumber,
                      tree.GetGroupEntryCount() + library.groupNumbers.Unused().size(),
                      tree.GetTrackEntryCount() + library.trackNumbers.Unused().size(),
                      CFringeItem::SizeWith(kFullGroupFrames.size())) +
           InfoFileGrowth(library.player, CKivFormatFringeTrkFile::kPath,
                          CFringeItem::SizeWith(CKivFormatFringeTrkFile::kFrameCount), library.trackNumbers.Highest());
}

LONGLONG ExtensionTreeGrowth(const CPlayer& player, CExtensionTreeHelper& tree) {
    tree.UpdateTreeCounts();
    CKivFormatFringeGrpFile file(player.DeviceId(), tree.GetTreeNumber());
    WORD recordSize = CFringeItem::SizeWith(tree.GetFringeFrameCount());
    const LONGLONG size = std::max<LONGLONG>(file.StampedSize(), 0);
    // An empty file is a new one whose first write failed, and the commit makes it. One that holds bytes but no header
    // is damaged: the commit stops before it writes anything.
    if (size != 0) {
        Require(file.ReadFileHeader(), E_KIV_BADFORMAT);
        recordSize = file.ReadBlock().GetChildSize();
    }
    return TreeGrowth(player, tree.GetTreeNumber(), tree.GetGroupEntryCount() + tree.GetFreeGroupNumbers().size(),
                      tree.GetTrackEntryCount(), recordSize);
}

} // namespace

void CheckDiskFreeSpaceForCommit(CLibrary& library) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::CheckDiskFreeSpaceForCommit");
    const CPlayer& player = library.player;
    const TreeNumber highest = library.trees.HighestNumber();
    LONGLONG need =
        Growth(player, CKivFormatTreeListFile::kPath, kTreeListOverhead + ULONGLONG{CTreeItem::kSize} * highest);
    need += InfoFileGrowth(player, CKivFormatFringeTreeFile::kPath, CFringeItem::SizeWith(1), highest);
    need += BasicTreeGrowth(library);
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        need += ExtensionTreeGrowth(player, tree);
    }
    const LONGLONG free = player.QueryMediumCapacity().free;
    Require(free >= need, E_KIV_MEDIUMFULL, "KmFull : Need %d, Free %d", static_cast<LONG>(need),
            static_cast<LONG>(free));
}

ULONGLONG EstimateCommitSpace(const CLibrary& library) {
    constexpr ULONGLONG kGroupRecordAllowance = 768;
    constexpr ULONGLONG kTrackRecordAllowance = 640;
    constexpr ULONGLONG kMargin = 65536;
    constexpr ULONGLONG kTracksPerMargin = 4096;
    const auto clusters = [](ULONGLONG size) { return RoundUp(size, kNominalClusterSize); };

    const std::size_t tracks = library.changes.TransferredCount() + 1;
    ULONGLONG space = clusters(TreeAreasSize(0, tracks)) + kMargin;
    for (const CExtensionTreeHelper& tree : library.trees.All()) {
        const std::size_t groups = tree.GetChangedItems().size() + 1;
        space += clusters(TreeAreasSize(groups, tracks)) + clusters(kGroupRecordAllowance * groups);
    }
    return space + clusters(kTrackRecordAllowance * tracks) +
           RoundUp(tracks, kTracksPerMargin) / kTracksPerMargin * kMargin;
}
