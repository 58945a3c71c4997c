#include "engine/commit/InPlaceCheck.h"

#include "engine/commit/CommitSteps.h"

namespace {

/// Where a block lies in its file, and the size of its records.
struct SStoredBlock {
    BYTE index = 0;
    WORD childSize = 0;
};

/// The block as the commit will find it, read by `read`. None for a file that is missing or ends inside its header,
/// which the commit makes anew, and for one that cannot be read or lacks the block, where the step fails as before.
template <class Read>
std::optional<SStoredBlock> StoredBlock(CKivFormatFile& file, Read&& read) {
    std::optional<SStoredBlock> stored;
    Guarded([&] {
        if (file.HasFileHeader()) {
            const auto block = read();
            stored = {block.GetIndex(), block.GetChildSize()};
        }
    });
    return stored;
}

std::optional<SStoredBlock> StoredBlock(CKivFormatFringeFile& file) {
    return StoredBlock(file, [&] { return file.ReadBlock(); });
}

/// As a write of records up to `count` asks, and `SetBlockSize` when it grows the block to hold them.
void RequireRoomForRecords(const CKivFormatFile& file, const SStoredBlock& block, std::size_t count) {
    file.RequireRoomToGrow(block.index, ULONGLONG{file.GetBlockOffset(block.index)} + kHeaderSize +
                                            ULONGLONG{block.childSize} * count);
}

/// As `CKivFormatFringeFile::WriteRecords` refuses, for records of `frames` up to number `highest`.
void RequireInformationRecords(CKivFormatFringeFile& file, WORD frames, WORD highest) {
    if (const std::optional<SStoredBlock> block = StoredBlock(file)) {
        Require(block->childSize >= CFringeItem::SizeWith(frames), E_KIV_BADFORMAT);
        RequireRoomForRecords(file, *block, highest);
    }
}

/// The highest number among the changed items of the kind; 0 for none.
WORD HighestChanged(const CLibrary& library, EKivItem type, EKivItemProperty number) {
    WORD highest = 0;
    for (const ItemId item : library.changes.ModifiedItems()) {
        if (library.contents.GetItemType(item) == type) {
            highest = std::max(highest, static_cast<WORD>(library.properties.GetOneItemProperty(item, number)));
        }
    }
    return highest;
}

/// A tree whose group file takes records of its changed groups. A group that has no number yet takes one of the
/// commit's, which only the commit knows: the sound side is to leave it out.
void RequireGroupRecords(const CLibrary& library, CExtensionTreeHelper& tree) {
    CKivFormatFringeGrpFile file(library.player.DeviceId(), tree.GetTreeNumber());
    const WORD frames = tree.GetGroupFringeFrameCount();
    const std::optional<SStoredBlock> block = StoredBlock(file);
    if (!block || (tree.CanRenewGroupFringeFile() && block->childSize < CFringeItem::SizeWith(frames))) {
        return; // made anew
    }
    WORD highest = 0;
    for (const ItemId group : tree.GetChangedItems()) {
        if (library.contents.HasItem(group) && library.contents.GetItemType(group) == e_lItem_Container) {
            highest = std::max(
                highest, static_cast<WORD>(library.properties.UlongOr(group, e_lItemRight_GroupDescriptorNumber, 0)));
        }
    }
    Require(block->childSize >= CFringeItem::SizeWith(frames), E_KIV_BADFORMAT);
    RequireRoomForRecords(file, *block, highest);
}

} // namespace

void RequireWritableInPlace(CLibrary& library) {
    const CChangeSet& changes = library.changes;
    const bool erased = changes.HasAny(e_Change_MediumErased);
    const bool extensionTrees = erased || changes.HasAny(kExtensionTreeChanges);
    const std::wstring& device = library.player.DeviceId();

    // The tree information: the basic group tree's record, and with the trees a record for each up to the highest.
    if (erased || extensionTrees || changes.HasAny(kTrackCameOrWent | e_Change_MediumProperty)) {
        CKivFormatFringeTreeFile file(device);
        RequireInformationRecords(file, 1, extensionTrees ? library.trees.HighestNumber() : kBasicTreeNumber);
    }
    if (erased || changes.HasAny(kGroupRecordChanges)) {
        CKivFormatFringeGrpFile file(device, kBasicTreeNumber);
        RequireInformationRecords(file, library.mode.GroupFrameCount(),
                                  HighestChanged(library, e_lItem_Container, e_lItemRight_GroupDescriptorNumber));
    }
    if (erased || changes.HasAny(kTrackRecordChanges)) {
        CKivFormatFringeTrkFile file(device);
        RequireInformationRecords(file, CKivFormatFringeTrkFile::kFrameCount,
                                  HighestChanged(library, e_lItem_Component, e_lItemRight_TrackDescriptorNumber));
    }
    // Without the trees' step, the recount of play times writes the records of the groups that it changed.
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        if (extensionTrees || !tree.GetChangedItems().empty()) {
            RequireGroupRecords(library, tree);
        }
    }
    // The tree list: a row for each number up to the highest.
    if (extensionTrees) {
        CKivFormatTreeListFile file(device);
        if (const std::optional<SStoredBlock> block = StoredBlock(file, [&] {
                return CGroupTreeListBlock(file, CKivFormatTreeListFile::kTreeListBlockId, E_KIV_TREEMISMATCH);
            })) {
            RequireRoomForRecords(file, *block, library.trees.HighestNumber());
        }
    }
}
