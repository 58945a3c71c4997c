// 00GTRLST.DAT: a row for each tree of the database.
#pragma once

#include "database/BaseBlock.h"
#include "device/DevicePropertyCheck.h"

enum ETreeType : WORD {
    e_TreeType_None = 0, // a row that only holds a number's place
    e_TreeType_BasicGroupTree = 1,
    e_TreeType_Playlist = 2,
    e_TreeType_BrowseFlow = 3,
    e_TreeType_VersatileDatabase = 4,
};

using TreeNumber = WORD;

inline constexpr TreeNumber kBasicTreeNumber = 1;
/// Higher numbers have no file names.
inline constexpr TreeNumber kMaxTreeNumber = 64;

class CTreeItem : public CBaseChildBlock {
public:
    static constexpr WORD kSize = 80;

    using CBaseChildBlock::CBaseChildBlock;

    TreeNumber GetNumber() const { return Get(kNumber); }
    void SetNumber(TreeNumber number) const { Set(kNumber, number); }
    ETreeType GetTreeType() const { return static_cast<ETreeType>(Get(kType)); }
    void SetTreeType(ETreeType type) const { Set(kType, type); }
    WORD GetTreeDepth() const { return Get(kDepth); }
    void SetTreeDepth(WORD depth) const { Set(kDepth, depth); }
    /// The key frames and the sort kinds.
    STreeLayout GetLayout() const { return STreeLayout::Read(GetBytes()); }
    void SetLayout(const STreeLayout& layout) const { layout.Write(GetBytes()); }

private:
    static constexpr SField<WORD> kNumber{0};
    static constexpr SField<WORD> kType{2};
    static constexpr SField<WORD> kDepth{16};
};

class CGroupTreeListBlock : public CBaseBlock {
public:
    using CBaseBlock::CBaseBlock;

    WORD GetTreeCount() const { return GetValidChildCount(); }
    void SetTreeCount(WORD count) { SetValidChildCount(count); }
    BYTE GetBrowseFlowTreeCount() const { return Header().Get(kBrowseFlowCount); }
    void SetBrowseFlowTreeCount(BYTE count) { EditHeader().Set(kBrowseFlowCount, count); }
    BYTE GetDatabaseTreeCount() const { return Header().Get(kDatabaseCount); }
    void SetDatabaseTreeCount(BYTE count) { EditHeader().Set(kDatabaseCount, count); }

    /// The index of the first row in use that has the number, within the loaded area.
    std::optional<std::size_t> FindRow(TreeNumber number);

private:
    static constexpr SField<BYTE> kBrowseFlowCount{12};
    static constexpr SField<BYTE> kDatabaseCount{13};
};

class CKivFormatTreeListFile : public CKivFormatFile {
public:
    static constexpr std::wstring_view kPath = L"\\TVRAUDIO\\00GTRLST.DAT";
    static constexpr FourCC kSystemBlockId = "SYSB"_4cc;
    static constexpr FourCC kTreeListBlockId = "GTLB"_4cc;

    explicit CKivFormatTreeListFile(std::wstring_view deviceId) : CKivFormatFile(deviceId, kPath) {}

    /// The flag of the system block in a file of this version.
    static WORD SystemFlagOf(WORD version);

    /// Lists the basic group tree alone.
    void CreateNewFile(WORD version);
    /// The rows in use of a new file.
    static CRecordRun NewFileRows();
    /// Throws E_KIV_BADFORMAT for a malformed file, and E_FAIL for a version that is not ours.
    void IsFormatLeagal();
    /// The rows in use of a file that was checked. A missing file is created first.
    CRecordRun LoadTreeListBlock(WORD version);
    /// The rows that the last load found stored behind those in use. Each holds a number alone, unless a count in use
    /// that is too low hides a tree.
    CRecordRun& RowsBeyondCount() { return m_rowsBeyondCount; }

private:
    CRecordRun m_rowsBeyondCount;
};
