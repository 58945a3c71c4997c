#pragma once

#include "database/FormatFile.h"
#include "database/RecordRun.h"

/// One block of a database file: its header and, once loaded or allocated, its record area. It must not outlive its
/// file. Failures are thrown.
class CBaseBlock {
public:
    explicit CBaseBlock(CKivFormatFile& owner) : m_owner(owner) {}
    /// A block of the file, with its header read. Throws `otherwise` when it is missing or cannot be read.
    CBaseBlock(CKivFormatFile& owner, FourCC id, HRESULT otherwise);
    CBaseBlock(const CBaseBlock&) = delete;
    CBaseBlock& operator=(const CBaseBlock&) = delete;
    ~CBaseBlock();

    /// Makes this a new block, whose record area of `areaSize` zero bytes holds `childCount` records.
    void Create(FourCC id, WORD childSize, WORD childCount, std::size_t areaSize);
    [[nodiscard]] bool ReadHeader();
    void ReadBlockData();
    CRecordRun& Area() { return m_area; }

    BYTE GetIndex() const { return m_index; }
    void SetIndex(BYTE index) { m_index = index; }
    FourCC GetBlockId() const { return Header().Get(kId); }
    void SetBlockId(FourCC id) { EditHeader().Set(kId, id); }
    /// The records stored.
    WORD GetChildCount() const { return Header().Get(kChildCount); }
    void SetChildCount(WORD count) { EditHeader().Set(kChildCount, count); }
    WORD GetChildSize() const { return Header().Get(kChildSize); }
    void SetChildSize(WORD size) { EditHeader().Set(kChildSize, size); }
    WORD GetFlag() const { return Header().Get(kFlag); }
    void SetFlag(WORD flag) { EditHeader().Set(kFlag, flag); }
    /// The records in use, in the files that say so.
    WORD GetValidChildCount() const { return Header().Get(kValidChildCount); }
    void SetValidChildCount(WORD count) { EditHeader().Set(kValidChildCount, count); }
    /// Kept for the block's user, and never written.
    DWORD GetUserValue() const { return m_userValue; }
    void SetUserValue(DWORD value) { m_userValue = value; }

    /// Whether the counts fit each other and the block's size, with records of at least `recordSize` bytes.
    bool IsConsistent(std::size_t recordSize) const;
    /// The size that the file's table must give for so many records.
    DWORD SizeWith(std::size_t count) const { return static_cast<DWORD>(kHeaderSize + count * GetChildSize()); }

    /// From the file: those of `count` records that it holds whole, whatever the header says.
    CRecordRun ReadChildBlocks(std::size_t first, std::size_t count);
    CRecordRun NewChildBlocks(std::size_t first, std::size_t count) const;
    /// A run beyond the child count is how a file grows. Each write refuses with E_KIV_BADFORMAT, before writing,
    /// what would reach into another block.
    void WriteChildBlocks(const CRecordRun& run);
    void WriteBlockHeader();
    /// The header and the record area.
    void WriteBlock();
    /// Its header and record area, as `WriteBlock` writes them.
    Bytes BlockBytes() const;
    /// Raises the block's size and its child count, in the file too, where they are below `count` records. A size
    /// that would reach into another block is refused before anything is written.
    void GrowTo(WORD count);

    // Several runs under one announced write. Ending short of the total discards it, as destruction does.
    void BeginBatchWrite(DWORD totalSize);
    void WriteBatchChildBlocks(const CRecordRun& run);
    void EndBatchWrite(bool discard);

protected:
    CByteReader Header() const { return CByteReader(m_header); }
    CByteWriter EditHeader() { return CByteWriter(m_header); }

private:
    static constexpr SField<FourCC> kId{0};
    static constexpr SField<WORD> kChildCount{4};
    static constexpr SField<WORD> kChildSize{6};
    static constexpr SField<WORD> kFlag{8};
    static constexpr SField<WORD> kValidChildCount{10};

    ULONGLONG Offset() const;
    /// Each writer asks before its first byte: a block grows in place, and must not grow into the block behind it.
    void RequireRoomFor(ULONGLONG offset, ByteView bytes) const;
    ULONGLONG OffsetOf(std::size_t record) const { return Offset() + kHeaderSize + ULONGLONG{GetChildSize()} * record; }

    CKivFormatFile& m_owner;
    BYTE m_index = 0;
    HeaderBytes m_header{};
    CRecordRun m_area;
    std::optional<std::size_t> m_batchRemaining; // bytes, while a batch is open
    DWORD m_userValue = 0;
};
