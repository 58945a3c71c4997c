#include "engine/commit/TreeInformation.h"

#include "trees/model/PlayTime.h"

namespace {

/// Opens the file for changes to single records.
class CTreeRecords {
public:
    explicit CTreeRecords(const CLibrary& library) : m_file(library.player.DeviceId()) {
        m_file.ReadBlockForWriting(m_block, 1);
    }

    template <class Change>
    void Rewrite(TreeNumber number, Change&& change) {
        CRecordRun run = CKivFormatFringeTreeFile::ReadTreeRecord(m_block, number);
        change(run.At<CFringeItem>(0));
        m_block.WriteChildBlocks(run);
    }

    /// Makes the headers count the records that were written.
    void GrowTo(TreeNumber highest) { m_block.GrowTo(highest); }

private:
    CKivFormatFringeTreeFile m_file;
    CBaseBlock m_block{m_file};
};

template <class Change>
void RewriteBasicTreeRecord(const CLibrary& library, Change&& change) {
    CTreeRecords records(library);
    records.Rewrite(kBasicTreeNumber, change);
    records.GrowTo(kBasicTreeNumber);
}

DWORD SumGroupPlayTime(const CLibrary& library) {
    ULONGLONG sum = 0;
    for (const ItemId group :
         library.contents.GetDescendantItems(library.basicTree.GetRootItemId(), e_lItem_Container)) {
        sum += PlayTime(library.properties, group);
    }
    return SaturatedPlayTime(sum);
}

} // namespace

bool CreateMissingTreeInfoFile(const CLibrary& library) {
    CKivFormatFringeTreeFile file(library.player.DeviceId());
    if (file.ReadFileHeader()) {
        return false;
    }
    file.CreateNewFile(library.GetFileVersion());
    return true;
}

void UpdateTreeFringeMediaName(const CLibrary& library) {
    const ValueView name = library.contents.FindMediumProperty(e_lMediumProperty_MediumName);
    RewriteBasicTreeRecord(library, [&](CFringeItem record) {
        record.SetFrameString(0, kTitleFrame, name.empty() ? std::wstring() : name.front().GetText());
    });
}

void UpdateTreeFringePlayTime(const CLibrary& library) {
    RewriteBasicTreeRecord(library, [&](CFringeItem record) { record.SetDuration(SumGroupPlayTime(library)); });
}

void UpdateTreeFringeTitle(const CLibrary& library) {
    CTreeRecords records(library);
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        tree.UpdateTreeCounts();
        records.Rewrite(tree.GetTreeNumber(), [&](CFringeItem record) {
            record.SetDuration(tree.GetTotalPlayTime());
            record.SetFrameString(0, kTitleFrame, FrameTextOf(library.contents, tree.GetRootItemId(), kTitleFrame));
        });
    }
    if (library.trees.HighestNumber() != kBasicTreeNumber) {
        records.GrowTo(library.trees.HighestNumber());
    }
}

void RestoreTreeInformation(const CLibrary& library) {
    UpdateTreeFringeMediaName(library);
    UpdateTreeFringePlayTime(library);
    UpdateTreeFringeTitle(library);
}
