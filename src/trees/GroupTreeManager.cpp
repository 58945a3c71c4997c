#include "trees/GroupTreeManager.h"

#include "database/FringeFile.h"
#include "foundation/Trace.h"

const GroupTreeList& CGroupTreeManager::GetGroupTreeList(WORD version) {
    if (!m_cache.empty()) {
        TraceLine("キャッシュのグループツリーリストを返す...");
        return m_cache;
    }
    TraceLine("Group Tree List File の読み込み...");
    CRecordRun rows = CKivFormatTreeListFile(m_deviceId).LoadTreeListBlock(version);
    TraceLine("Group Tree Fringe File の読み込み...");
    CRecordRun records = CKivFormatFringeTreeFile(m_deviceId).LoadTreeInfoBlock(version);
    Require(rows.Count() != 0, E_KIV_TREEMISMATCH);

    HRESULT result = S_OK;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        const auto row = rows.At<CTreeItem>(i);
        const TreeNumber number = row.GetNumber();
        const auto record =
            number >= 1 && number <= kMaxTreeNumber ? records.Find<CFringeItem>(number - 1) : std::nullopt;
        if (!record) {
            continue;
        }
        const HRESULT listed = Guarded([&] {
            m_cache.try_emplace(number, GroupTreeInfo{record->GetFrameText(CKivFormatFringeTreeFile::kTitleFrame),
                                                      row.GetTreeType(), record->GetDuration(), row.GetLayout()});
        });
        result = FAILED(listed) ? listed : result;
    }
    Check(result);
    return m_cache;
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
