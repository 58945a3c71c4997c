// The information files: 02TREINF.DAT for trees, 03GINFnn.DAT for groups, 04CNTINF.DAT for tracks. Record n - 1 belongs
// to number n. They never shrink, and keep the records of what was deleted.
#pragma once

#include "database/FringeItem.h"
#include "database/TreeFile.h"

#include <functional>
#include <map>

class CKivFormatFringeFile : public CKivFormatFile {
public:
    /// Records are read and written so many at a time.
    static constexpr std::size_t kRunLength = 1000;

    /// Fills record `n` of `run` from the item.
    using RecordBuilder = std::function<void(CRecordRun& run, std::size_t n, ItemId item)>;

    /// Throws E_KIV_BADFORMAT when the block is missing or cannot be read.
    CBaseBlock ReadBlock() { return {*this, m_blockId, E_KIV_BADFORMAT}; }
    /// Whether the block's records, if any, are information records: a head and a whole number of frames, one at least
    /// for the title. Records of another size would be read across each other's bounds.
    static bool HoldsInformationRecords(const CBaseBlock& block);
    /// The same, and when its records have no room for `frames`. Reads the file header if need be.
    void ReadBlockForWriting(CBaseBlock& block, WORD frames);

    /// Writes the records of the items, by their numbers. Bytes that `build` leaves alone keep their stored values.
    void WriteRecords(WORD frames, const std::map<WORD, ItemId>& items, const RecordBuilder& build);

protected:
    CKivFormatFringeFile(std::wstring_view deviceId, std::wstring_view path, FourCC fileId, FourCC blockId)
        : CKivFormatFile(deviceId, path), m_fileId(fileId), m_blockId(blockId) {}

    /// Without records, which will have room for `frames`.
    void CreateNewFile(WORD version, WORD frames);

    const FourCC m_fileId;
    const FourCC m_blockId;
};

class CKivFormatFringeGrpFile : public CKivFormatFringeFile {
public:
    CKivFormatFringeGrpFile(std::wstring_view deviceId, TreeNumber number)
        : CKivFormatFringeFile(deviceId, MakeFilePath(number), "GPIF"_4cc, "GPFB"_4cc) {}

    static std::wstring MakeFilePath(TreeNumber number) { return NumberedFilePath(L"03GINF", number); }

    using CKivFormatFringeFile::CreateNewFile;
};

class CKivFormatFringeTrkFile : public CKivFormatFringeFile {
public:
    static constexpr std::wstring_view kPath = L"\\TVRAUDIO\\04CNTINF.DAT";
    static constexpr WORD kFrameCount = 5;

    explicit CKivFormatFringeTrkFile(std::wstring_view deviceId)
        : CKivFormatFringeFile(deviceId, kPath, "CNIF"_4cc, "CNFB"_4cc) {}

    void CreateNewFile(WORD version) { CKivFormatFringeFile::CreateNewFile(version, kFrameCount); }
};

/// A record's one frame is the tree's title.
class CKivFormatFringeTreeFile : public CKivFormatFringeFile {
public:
    static constexpr std::wstring_view kPath = L"\\TVRAUDIO\\02TREINF.DAT";
    static constexpr FourCC kTitleFrame = "TIT2"_4cc;

    explicit CKivFormatFringeTreeFile(std::wstring_view deviceId)
        : CKivFormatFringeFile(deviceId, kPath, "GTIF"_4cc, "GTFB"_4cc) {}

    /// With an untitled record for the basic group tree.
    void CreateNewFile(WORD version);
    /// The records that a new file holds.
    static CRecordRun NewFileRecords();
    /// The records stored. A missing file is created first.
    CRecordRun LoadTreeInfoBlock(WORD version);
    /// A tree's record as it is stored, or an untitled one, fit to be changed and written.
    static CRecordRun ReadTreeRecord(CBaseBlock& block, TreeNumber number);
};
