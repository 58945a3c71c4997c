#include "database/BaseBlock.h"

CBaseBlock::CBaseBlock(CKivFormatFile& owner, FourCC id, HRESULT otherwise) : m_owner(owner) {
    const std::optional<BYTE> index = owner.FindBlock(id);
    Require(index, otherwise);
    m_index = *index;
    Require(ReadHeader(), otherwise);
}

CBaseBlock::~CBaseBlock() {
    if (m_batchRemaining) {
        m_owner.EndAsyncWriteFile(true);
    }
}

void CBaseBlock::Create(FourCC id, WORD childSize, WORD childCount, std::size_t areaSize) {
    SetBlockId(id);
    SetChildSize(childSize);
    SetChildCount(childCount);
    m_area = CRecordRun(0, childSize, Bytes(areaSize));
}

bool CBaseBlock::ReadHeader() {
    const std::optional<HeaderBytes> header = m_owner.ReadBlockHeader(m_index);
    m_header = header.value_or(HeaderBytes{});
    return header.has_value();
}

void CBaseBlock::ReadBlockData() {
    m_area = CRecordRun(0, GetChildSize(), m_owner.ReadBlockData(m_index));
}

bool CBaseBlock::IsConsistent(std::size_t recordSize) const {
    return GetValidChildCount() <= GetChildCount() && SizeWith(GetChildCount()) <= m_owner.GetBlockSize(m_index) &&
           (GetChildCount() == 0 || GetChildSize() >= recordSize);
}

ULONGLONG CBaseBlock::Offset() const {
    const DWORD offset = m_owner.GetBlockOffset(m_index);
    Require(offset != 0, E_KIV_INVALIDSTATE);
    return offset;
}

CRecordRun CBaseBlock::ReadChildBlocks(std::size_t first, std::size_t count) {
    CRecordRun run(first, GetChildSize(), m_owner.ReadAt(OffsetOf(first), ULONGLONG{GetChildSize()} * count));
    run.Resize(run.Count());
    return run;
}

CRecordRun CBaseBlock::NewChildBlocks(std::size_t first, std::size_t count) const {
    return {first, GetChildSize(), Bytes(count * GetChildSize())};
}

void CBaseBlock::RequireRoomFor(ULONGLONG offset, ByteView bytes) const {
    m_owner.RequireRoomToGrow(m_index, offset + bytes.size());
}

void CBaseBlock::WriteChildBlocks(const CRecordRun& run) {
    if (run.Count() != 0) {
        RequireRoomFor(OffsetOf(run.GetIndex()), run.GetBytes());
        m_owner.WriteAt(OffsetOf(run.GetIndex()), run.GetBytes());
    }
}

void CBaseBlock::WriteBlockHeader() {
    RequireRoomFor(Offset(), m_header);
    m_owner.WriteAt(Offset(), m_header);
}

Bytes CBaseBlock::BlockBytes() const {
    Bytes bytes(m_header.begin(), m_header.end());
    Append(bytes, m_area.GetBytes());
    return bytes;
}

void CBaseBlock::WriteBlock() {
    const Bytes bytes = BlockBytes();
    RequireRoomFor(Offset(), bytes);
    m_owner.WriteAt(Offset(), bytes);
}

void CBaseBlock::GrowTo(WORD count) {
    if (m_owner.GetBlockSize(m_index) < SizeWith(count)) {
        m_owner.SetBlockSize(m_index, SizeWith(count));
        m_owner.WriteFileHeader();
    }
    if (GetChildCount() < count) {
        SetChildCount(count);
        WriteBlockHeader();
    }
}

void CBaseBlock::BeginBatchWrite(DWORD totalSize) {
    Require(totalSize != 0, E_INVALIDARG);
    Require(!m_batchRemaining, E_KIV_INVALIDSTATE);
    Check(m_owner.StartAsyncWriteFile(totalSize));
    m_batchRemaining = totalSize;
}

void CBaseBlock::WriteBatchChildBlocks(const CRecordRun& run) {
    Require(m_batchRemaining && run.GetBytes().size() <= *m_batchRemaining, E_KIV_INVALIDSTATE);
    RequireRoomFor(OffsetOf(run.GetIndex()), run.GetBytes());
    m_owner.WriteAnnounced(OffsetOf(run.GetIndex()), run.GetBytes());
    *m_batchRemaining -= run.GetBytes().size();
}

void CBaseBlock::EndBatchWrite(bool discard) {
    Require(m_batchRemaining, E_KIV_INVALIDSTATE);
    const bool complete = std::exchange(m_batchRemaining, std::nullopt) == 0U;
    const HRESULT ended = m_owner.EndAsyncWriteFile(discard || !complete);
    Require(discard || complete, E_KIV_INVALIDSTATE);
    Check(ended);
}
