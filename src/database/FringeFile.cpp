#include "database/FringeFile.h"

namespace {

constexpr std::size_t kNewTreeRecordCapacity = 55;
constexpr WORD kNewTreeRecordSize = CFringeItem::SizeWith(1);

void MakeUntitled(CFringeItem record) {
    record.SetFrameCount(1);
    record.SetFrameSize(CFringeItem::kFrameSize);
    record.SetFrameString(0, CKivFormatFringeTreeFile::kTitleFrame, L"");
}

/// For items whose numbers are consecutive.
void WriteRun(CBaseBlock& block, std::size_t first, std::span<const ItemId> items,
              const CKivFormatFringeFile::RecordBuilder& build) {
    const std::size_t stored = std::max<std::size_t>(block.GetChildCount(), first) - first;
    CRecordRun existing = block.ReadChildBlocks(first, std::min(stored, items.size()));
    CRecordRun added = block.NewChildBlocks(first + existing.Count(), items.size() - existing.Count());
    for (CRecordRun* run : {&existing, &added}) {
        for (std::size_t n = 0; n < run->Count(); ++n) {
            build(*run, n, items[run->GetIndex() - first + n]);
        }
        block.WriteChildBlocks(*run);
    }
}

} // namespace

bool CKivFormatFringeFile::HoldsInformationRecords(const CBaseBlock& block) {
    const WORD size = block.GetChildSize();
    return block.GetChildCount() == 0 ||
           (size >= CFringeItem::SizeWith(1) && (size - CFringeItem::kSize) % CFringeItem::kFrameSize == 0);
}

void CKivFormatFringeFile::CreateNewFile(WORD version, WORD frames) {
    CBaseBlock block(*this);
    block.Create(m_blockId, CFringeItem::SizeWith(frames), 0, 0);
    WriteNewFile(m_fileId, version, {&block});
}

void CKivFormatFringeFile::ReadBlockForWriting(CBaseBlock& block, WORD frames) {
    RequireFileHeader();
    const std::optional<BYTE> index = FindBlock(m_blockId);
    Require(index, E_KIV_BADFORMAT);
    block.SetIndex(*index);
    Require(block.ReadHeader() && block.GetChildSize() >= CFringeItem::SizeWith(frames), E_KIV_BADFORMAT);
}

void CKivFormatFringeFile::WriteRecords(WORD frames, const std::map<WORD, ItemId>& items, const RecordBuilder& build) {
    CBaseBlock block(*this);
    ReadBlockForWriting(block, frames);
    if (items.empty()) {
        return;
    }
    Require(!items.contains(0), E_KIV_BADFORMAT);
    for (auto next = items.begin(); next != items.end();) {
        const std::size_t firstNumber = next->first;
        std::vector<ItemId> run;
        for (; next != items.end() && next->first == firstNumber + run.size() && run.size() < kRunLength; ++next) {
            run.push_back(next->second);
        }
        WriteRun(block, firstNumber - 1, run, build);
    }
    block.GrowTo(items.rbegin()->first);
}

void CKivFormatFringeTreeFile::CreateNewFile(WORD version) {
    CBaseBlock block(*this);
    block.Create(m_blockId, kNewTreeRecordSize, 1, kNewTreeRecordCapacity * kNewTreeRecordSize);
    MakeUntitled(block.Area().At<CFringeItem>(0));
    WriteNewFile(m_fileId, version, {&block});
}

CRecordRun CKivFormatFringeTreeFile::NewFileRecords() {
    CRecordRun records(0, kNewTreeRecordSize, Bytes(kNewTreeRecordSize));
    MakeUntitled(records.At<CFringeItem>(0));
    return records;
}

CRecordRun CKivFormatFringeTreeFile::LoadTreeInfoBlock(WORD version) {
    if (!ReadFileHeader()) {
        CreateNewFile(version);
    }
    Require(CacheBlocks(), E_KIV_BADFORMAT);
    Close();
    Require(FindBlock(m_blockId), E_FAIL);
    CBaseBlock block(*this, m_blockId, E_KIV_TREEMISMATCH);
    Require(block.GetChildCount() != 0 && HoldsInformationRecords(block), E_KIV_TREEMISMATCH);
    block.ReadBlockData();
    CRecordRun records = std::move(block.Area());
    records.Resize(std::min<std::size_t>(records.Count(), block.GetChildCount()));
    return records;
}

CRecordRun CKivFormatFringeTreeFile::ReadTreeRecord(CBaseBlock& block, TreeNumber number) {
    Require(number != 0, E_KIV_BADFORMAT);
    CRecordRun run = block.ReadChildBlocks(number - 1, number <= block.GetChildCount() ? 1 : 0);
    if (const std::optional<CFringeItem> record = run.Find<CFringeItem>(0)) {
        record->SetFrameCount(std::max<WORD>(record->GetFrameCount(), 1));
        record->SetFrameSize(std::max(record->GetFrameSize(), CFringeItem::kFrameSize));
    } else {
        run.Resize(1);
        MakeUntitled(run.At<CFringeItem>(0));
    }
    return run;
}
