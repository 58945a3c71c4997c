#include "database/TreeListFile.h"

#include "foundation/Trace.h"

namespace {

constexpr FourCC kFileId = "GTLT"_4cc;
constexpr WORD kHighestVersion = 0x02FF;
constexpr WORD kSystemFlagValid = 0x8000;
constexpr std::size_t kSystemAreaSize = 96;
constexpr std::size_t kNewRowCapacity = 2;

void RequireId(bool holds, SLogText text, FourCC id) {
    const auto character = [&](int shift) { return static_cast<char>(id >> shift); };
    Require(holds, E_KIV_BADFORMAT, text, character(24), character(16), character(8), character(0));
}

void ReadCheckedHeader(CKivFormatFile& file, CBaseBlock& block, FourCC id) {
    const std::optional<BYTE> index = file.FindBlock(id);
    RequireId(index.has_value(), "#ERROR# ブロック情報エントリが存在しない。 : %c%c%c%c", id);
    block.SetIndex(*index);
    RequireId(block.ReadHeader(), "#ERROR# ブロックヘッダの読み込みに失敗 : %c%c%c%c", id);
    RequireId(block.GetBlockId() == id, "#ERROR# ブロック ID がブロック情報エントリと実ブロックで不一致 : %c%c%c%c",
              block.GetBlockId());
}

void CheckSystemBlock(CKivFormatFile& file) {
    CBaseBlock block(file);
    ReadCheckedHeader(file, block, CKivFormatTreeListFile::kSystemBlockId);
    Require(block.GetChildCount() == 1, E_KIV_BADFORMAT);
    Require(block.GetChildSize() == CTreeItem::kSize, E_KIV_BADFORMAT,
            "#ERROR# System Block のチャイルドブロックサイズ(0x50)が異常 : %04x", block.GetChildSize());
    Require(block.GetFlag() & kSystemFlagValid, E_KIV_BADFORMAT, "#ERROR# System Block のフラグ値が異常 : %04x",
            block.GetFlag());
}

void CheckTreeListBlock(CKivFormatFile& file) {
    CGroupTreeListBlock block(file);
    ReadCheckedHeader(file, block, CKivFormatTreeListFile::kTreeListBlockId);
    Require(block.GetChildCount() != 0, E_KIV_BADFORMAT,
            "#ERROR# Group Tree List Block のチャイルドブロック数が異常 : %04x", 0);
    Require(block.GetTreeCount() != 0, E_KIV_BADFORMAT,
            "#ERROR# Group Tree List Block の有効チャイルドブロック数が異常 : %04x", 0);
    Require(block.GetChildSize() == CTreeItem::kSize, E_KIV_BADFORMAT,
            "#ERROR# Group Tree List Block のチャイルドブロックサイズ(0x50)が異常 : %04x", block.GetChildSize());
    block.ReadBlockData();
    Require(!block.Area().GetBytes().empty(), E_KIV_BADFORMAT,
            "#ERROR# Group Tree List Block の全体読み出しに失敗 : %04x", 0);

    for (std::size_t i = 0; i < block.GetTreeCount(); ++i) {
        const std::optional<CTreeItem> row = block.Area().Find<CTreeItem>(i);
        Require(row, E_KIV_BADFORMAT, "#ERROR# 基本グループツリー情報の読み出しに失敗");
        if (row->GetNumber() == kBasicTreeNumber && row->GetTreeType() == e_TreeType_BasicGroupTree) {
            return;
        }
    }
    AppendLogTextAndThrow(E_KIV_BADFORMAT, "#ERROR# 基本グループツリーが存在しない。");
}

void MakeBasicTreeRow(CTreeItem row) {
    row.SetNumber(kBasicTreeNumber);
    row.SetTreeType(e_TreeType_BasicGroupTree);
}

} // namespace

std::optional<std::size_t> CGroupTreeListBlock::FindRow(TreeNumber number) {
    for (std::size_t i = 0; i < GetTreeCount(); ++i) {
        if (const auto row = Area().Find<CTreeItem>(i); row && row->GetNumber() == number) {
            return i;
        }
    }
    return std::nullopt;
}

WORD CKivFormatTreeListFile::SystemFlagOf(WORD version) {
    switch (version) {
    case kVersionNormal:
        return kSystemFlagValid;
    case kVersionCheckInCheckOut:
        return 0xD000;
    case kVersionGrouping:
        return 0xF000;
    default:
        return 0;
    }
}

void CKivFormatTreeListFile::CreateNewFile(WORD version) {
    CBaseBlock system(*this);
    system.Create(kSystemBlockId, CTreeItem::kSize, 1, kSystemAreaSize);
    system.SetFlag(SystemFlagOf(version));

    CGroupTreeListBlock list(*this);
    list.Create(kTreeListBlockId, CTreeItem::kSize, 1, kNewRowCapacity * CTreeItem::kSize);
    list.SetTreeCount(1);
    MakeBasicTreeRow(list.Area().At<CTreeItem>(0));

    WriteNewFile(kFileId, version, {&system, &list});
}

CRecordRun CKivFormatTreeListFile::NewFileRows() {
    CRecordRun rows(0, CTreeItem::kSize, Bytes(CTreeItem::kSize));
    MakeBasicTreeRow(rows.At<CTreeItem>(0));
    return rows;
}

void CKivFormatTreeListFile::IsFormatLeagal() {
    const CFunctionLog scope(Untraced("CKivFormatTreeListFile::IsFormatLeagal"));
    RequireId(GetFileId() == kFileId, "#ERROR# ツリーリストのフォーマット ID 異常 : %c%c%c%c", GetFileId());
    Require(GetVersion() >= kVersionNormal && GetVersion() <= kHighestVersion, E_FAIL,
            "#ERROR# ツリーリストのバージョン番号 異常 : %04X", GetVersion());
    CheckSystemBlock(*this);
    CheckTreeListBlock(*this);
}

CRecordRun CKivFormatTreeListFile::LoadTreeListBlock(WORD version) {
    if (!ReadFileHeader()) {
        CreateNewFile(version);
    }
    Require(CacheBlocks(), E_KIV_BADFORMAT);
    Close();
    IsFormatLeagal();

    CGroupTreeListBlock block(*this, kTreeListBlockId, E_KIV_TREEMISMATCH);
    block.ReadBlockData();
    CRecordRun rows = std::move(block.Area());
    // A row that the file cuts short names a tree whose files would be passed over.
    Require(rows.Count() >= block.GetTreeCount(), E_KIV_BADFORMAT);
    const ByteView stored =
        rows.GetBytes().first(std::min<std::size_t>(rows.Count(), block.GetChildCount()) * CTreeItem::kSize);
    const std::size_t inUse = std::size_t{block.GetTreeCount()} * CTreeItem::kSize;
    m_rowsBeyondCount =
        CRecordRun(block.GetTreeCount(), CTreeItem::kSize,
                   Bytes(stored.begin() + static_cast<std::ptrdiff_t>(std::min(inUse, stored.size())), stored.end()));
    rows.Resize(block.GetTreeCount());
    return rows;
}
