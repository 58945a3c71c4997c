#include "trees/GroupTreeManager.h"

#include "database/FringeFile.h"
#include "database/TreeFile.h"
#include "foundation/Trace.h"
#include "trees/browse/MandatoryBrowseFlow.h"

#include <optional>

const GroupTreeList& CGroupTreeManager::GetGroupTreeList(WORD version) {
    if (!m_cache.empty()) {
        TraceLine("キャッシュのグループツリーリストを返す...");
        return m_cache;
    }
    TraceLine("Group Tree List File の読み込み...");
    // A lost file is read as a new one would be, and left to the reader to make once all of the database has been
    // read: a load that then proves it malformed leaves the medium as it was.
    CKivFormatTreeListFile listFile(m_deviceId);
    m_listLost = !listFile.HasFileHeader();
    Require(!m_listLost || !HasFilesOfListedTrees(), E_KIV_BADFORMAT);
    CRecordRun rows = m_listLost ? CKivFormatTreeListFile::NewFileRows() : listFile.LoadTreeListBlock(version);
    TraceLine("Group Tree Fringe File の読み込み...");
    CKivFormatFringeTreeFile informationFile(m_deviceId);
    m_informationLost = !informationFile.HasFileHeader();
    CRecordRun records =
        m_informationLost ? CKivFormatFringeTreeFile::NewFileRecords() : informationFile.LoadTreeInfoBlock(version);
    Require(rows.Count() != 0, E_KIV_TREEMISMATCH);

    m_lacksInformation = false;
    HRESULT result = S_OK;
    const auto list = [&](CTreeItem row) {
        const TreeNumber number = row.GetNumber();
        if (number < 1 || number > kMaxTreeNumber) {
            return;
        }
        const auto record = records.Find<CFringeItem>(number - 1);
        if (!record) {
            m_lacksInformation = true;
            m_cache.try_emplace(number, GroupTreeInfo{{}, row.GetTreeType(), 0, row.GetLayout()});
            return;
        }
        const HRESULT listed = Guarded([&] {
            Require(record->HoldsDeclaredFrames(), E_KIV_BADFORMAT);
            m_cache.try_emplace(number, GroupTreeInfo{record->GetFrameText(CKivFormatFringeTreeFile::kTitleFrame),
                                                      row.GetTreeType(), record->GetDuration(), row.GetLayout()});
        });
        result = FAILED(listed) ? listed : result;
    };
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        list(rows.At<CTreeItem>(i));
    }
    if (!m_listLost) {
        // A count in use that is one too low would pass over the last tree, and the next commit would write the list
        // without it.
        CRecordRun& beyond = listFile.RowsBeyondCount();
        for (std::size_t i = 0; i < beyond.Count(); ++i) {
            if (const auto row = beyond.At<CTreeItem>(i); IsHiddenTree(row)) {
                list(row);
            }
        }
    }
    Check(result);
    return m_cache;
}

bool CGroupTreeManager::IsHiddenTree(CTreeItem row) const {
    // A row that the tree list keeps behind those in use holds a number alone, and a tree that was deleted may have
    // left its file.
    const TreeNumber number = row.GetNumber();
    if (row.GetTreeType() == e_TreeType_None || number < 1 || number > kMaxTreeNumber || m_cache.contains(number) ||
        !CKivFormatFile::IsExistFile(m_deviceId, CKivFormatTreeFile::MakeFilePath(number))) {
        return false;
    }
    CKivFormatTreeFile file(m_deviceId, number);
    bool holdsGroups = false;
    Guarded([&] { holdsGroups = file.HasFileHeader() && !file.Read().groups.empty(); });
    return holdsGroups;
}

bool CGroupTreeManager::HasFilesOfListedTrees() const {
    // The basic group tree and the browse trees that every database has are made in any case.
    constexpr std::array kAlwaysMade{kBasicTreeNumber, CBfMandatoryArtistTree::kNumber, CBfMandatoryAlbumTree::kNumber,
                                     CBfMandatoryGenreTree::kNumber};
    // A first load writes the trees' files before the tree list and the tree information. Where it could write
    // neither, the empty tree files that it left hide nothing: no file holds a group or a title of theirs.
    std::optional<bool> informationLost;
    const auto leftOverByAFirstLoad = [&](TreeNumber number) {
        if (!informationLost) {
            informationLost = !CKivFormatFringeTreeFile(m_deviceId).HasFileHeader();
        }
        CKivFormatTreeFile file(m_deviceId, number);
        bool empty = false;
        const HRESULT read = Guarded([&] {
            if (file.HasFileHeader()) {
                const STreeRecords records = file.Read();
                empty = records.groups.empty() && records.tracks.empty();
            } else {
                // Given its size by a load that was cut short before it wrote the bytes.
                empty = file.HoldsOnlyZeros();
            }
        });
        return *informationLost && SUCCEEDED(read) && empty;
    };
    for (TreeNumber number = kBasicTreeNumber; number <= kMaxTreeNumber; ++number) {
        if (std::ranges::find(kAlwaysMade, number) == kAlwaysMade.end() &&
            CKivFormatFile::IsExistFile(m_deviceId, CKivFormatTreeFile::MakeFilePath(number)) &&
            !leftOverByAFirstLoad(number)) {
            return true;
        }
    }
    return false;
}

void CGroupTreeManager::UpdateTreeListFile(WORD depth) {
    CKivFormatTreeListFile file(m_deviceId);
    file.RequireFileHeader();
    CGroupTreeListBlock block(file, CKivFormatTreeListFile::kTreeListBlockId, E_KIV_BADFORMAT);
    Require(block.GetChildCount() != 0, E_KIV_BADFORMAT);

    // A row that cannot be read, also for a failing drive, is a list without a readable basic tree.
    CRecordRun run;
    Require(SUCCEEDED(Guarded([&] {
                block.ReadBlockData();
                run = block.ReadChildBlocks(block.FindRow(kBasicTreeNumber).value_or(0), 1);
            })),
            E_KIV_BADFORMAT);
    const auto row = run.At<CTreeItem>(0, E_KIV_BADFORMAT);
    row.SetNumber(kBasicTreeNumber);
    row.SetTreeType(e_TreeType_BasicGroupTree);
    row.SetTreeDepth(depth);
    block.WriteChildBlocks(run);
    m_cache.clear();
}
