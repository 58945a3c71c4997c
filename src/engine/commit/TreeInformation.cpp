#include "engine/commit/TreeInformation.h"

#include "trees/model/PlayTime.h"

namespace {

/// Opens the file for changes to single records.
class CTreeRecords {
public:
    explicit CTreeRecords(const CLibrary& library) : m_file(library.player.DeviceId()) {
        m_file.ReadBlockForWriting(m_block, 1);
    }

    /// Gives the record `playTime`, where there is one, and notes it as what the record holds. A time that this
    /// process has not written may be another process's, whose tracks it has not counted.
    template <class Change>
    void Rewrite(CExtensionTreeHelper& tree, std::optional<DWORD> playTime, Change&& change) {
        CRecordRun run = CKivFormatFringeTreeFile::ReadTreeRecord(m_block, tree.GetTreeNumber());
        const auto record = run.At<CFringeItem>(0);
        if (playTime) {
            record.SetDuration(*playTime);
        }
        change(record);
        m_block.WriteChildBlocks(run);
        if (playTime) {
            tree.SetRecordedPlayTime(playTime);
        }
    }

    /// Makes the headers count the records that were written.
    void GrowTo(TreeNumber highest) { m_block.GrowTo(highest); }

private:
    CKivFormatFringeTreeFile m_file;
    CBaseBlock m_block{m_file};
};

template <class Change>
void RewriteBasicTreeRecord(CLibrary& library, std::optional<DWORD> playTime, Change&& change) {
    CTreeRecords records(library);
    records.Rewrite(library.basicTree, playTime, change);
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

bool CreateMissingTreeInfoFile(CLibrary& library) {
    CKivFormatFringeTreeFile file(library.player.DeviceId());
    if (file.ReadFileHeader()) {
        return false;
    }
    file.CreateNewFile(library.GetFileVersion());
    library.basicTree.SetRecordedPlayTime(0); // the new record's
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        tree.SetRecordedPlayTime(std::nullopt);
    }
    return true;
}

void UpdateTreeFringeMediaName(CLibrary& library) {
    const ValueView name = library.contents.FindMediumProperty(e_lMediumProperty_MediumName);
    RewriteBasicTreeRecord(library, std::nullopt, [&](CFringeItem record) {
        record.SetFrameString(0, kTitleFrame, name.empty() ? std::wstring() : name.front().GetText());
    });
}

void UpdateTreeFringePlayTime(CLibrary& library) {
    RewriteBasicTreeRecord(library, SumGroupPlayTime(library), [](CFringeItem) {});
}

void UpdateTreeFringeTitle(const CLibrary& library) {
    CTreeRecords records(library);
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        tree.UpdateTreeCounts();
        records.Rewrite(tree, tree.GetTotalPlayTime(), [&](CFringeItem record) {
            record.SetFrameString(0, kTitleFrame, FrameTextOf(library.contents, tree.GetRootItemId(), kTitleFrame));
        });
    }
    if (library.trees.HighestNumber() != kBasicTreeNumber) {
        records.GrowTo(library.trees.HighestNumber());
    }
}

void UpdateRecordedPlayTimes(CLibrary& library) {
    std::vector<std::pair<CExtensionTreeHelper*, DWORD>> behind;
    const auto check = [&](CExtensionTreeHelper& tree, DWORD playTime) {
        if (const std::optional<DWORD> recorded = tree.GetRecordedPlayTime(); recorded && *recorded != playTime) {
            behind.emplace_back(&tree, playTime);
        }
    };
    check(library.basicTree, SumGroupPlayTime(library));
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        check(tree, tree.GetTotalPlayTime());
    }
    if (behind.empty()) {
        return;
    }
    CTreeRecords records(library);
    for (const auto& tree : behind) {
        records.Rewrite(*tree.first, tree.second, [](CFringeItem) {});
    }
    records.GrowTo(behind.back().first->GetTreeNumber());
}

void RestoreTreeInformation(CLibrary& library) {
    UpdateTreeFringeMediaName(library);
    UpdateTreeFringePlayTime(library);
    UpdateTreeFringeTitle(library);
}
