#pragma once

#include "tva/io/FileInterface.h"
#include "tva/io/VAMemory.h"

#include <deque>
#include <map>
#include <memory>

/// A file behind a write-back cache of a few blocks: small reads and writes become few large ones, and runs of whole
/// blocks pass straight through. A move past the end grows the file at once. While it is not open, operations throw
/// E_FAIL.
class CTpdCachedFile final : public ITpdBasicFile {
public:
    ~CTpdCachedFile() override;

    /// One block fewer than `blockCount` is held, and at least one.
    void SetCacheParameters(DWORD blockSize, DWORD blockCount);

    void Open(const std::wstring& path, DWORD openFlags) override;
    /// When the cache cannot be written back, the file stays open.
    void Close() override;
    void Write(ByteView data) override;
    /// E_ACCESSDENIED without read access.
    void Read(ByteSpan buffer) override;
    void SetFilePointer(EMoveMethod method, LONGLONG distance) override;
    ULONGLONG GetFilePointer() const override;
    void SetEOF() override;
    void FlushBuffer() override;
    CTpdSafeTypeValue GetFileProperty(EFileProp id) const override;
    void SetFileProperty(EFileProp id, const CTpdSafeTypeValue& value) override;

    /// Hands all cached writes to the system, without waiting for the medium as `FlushBuffer` does.
    void FlushCachedData();

private:
    using BlockIndex = ULONGLONG;

    /// With read access the buffer mirrors the file, and is zero behind its end. Without, only the dirty range counts.
    struct CachedBlockInfo {
        CPooledBlock buffer;
        ULONGLONG LastAccess = 0;
        std::size_t dirtyBegin = 0;
        std::size_t dirtyEnd = 0;

        bool IsDirty() const { return dirtyBegin < dirtyEnd; }
    };

    bool CanRead() const { return (m_OpenFlags & eOpenFlags_Read) != 0; }
    BlockIndex HeadBlock() const { return m_HeadPos / m_BlockSize; }
    std::size_t HeadOffset() const { return static_cast<std::size_t>(m_HeadPos % m_BlockSize); }

    // Each takes a first piece of the bytes at the head, and returns its size.
    std::size_t WritePiece(ByteView data);
    std::size_t ReadPiece(ByteSpan buffer);

    void WriteWholeBlocks(ByteView blocks);
    void WriteIntoBlock(ByteView piece);
    void MoveInner(ULONGLONG position);
    void WriteInner(ULONGLONG position, ByteView data);
    void ReadInner(ULONGLONG position, ByteSpan buffer);
    void ResizeInner(ULONGLONG size);
    void Forget();

    CachedBlockInfo& TouchHeadBlock();
    CachedBlockInfo& PrepareMemoryBlock(BlockIndex index);
    CPooledBlock TakeBuffer();
    /// Writes the block back and drops it. One that cannot be written stays, dirty, for another try.
    void FlushCachedData(BlockIndex index);
    void FlushCachedData(BlockIndex from, BlockIndex to);
    void FlushLastAccessCachedData();
    void DiscardCachedData(BlockIndex from, BlockIndex to);
    void DiscardAllCachedData();
    void ReleaseFreeMemoryBlocks() { m_FreeBlocks.clear(); }

    std::unique_ptr<ITpdBasicFile> m_pFile; // null while closed
    DWORD m_OpenFlags = 0;
    DWORD m_BlockSize = 0x10000;
    DWORD m_MaxBlockCount = 4;
    ULONGLONG m_FileSize = 0;    // cached bytes included
    ULONGLONG m_WrittenSize = 0; // the file holds no data behind this
    ULONGLONG m_HeadPos = 0;     // never behind the end
    ULONGLONG m_AccessCount = 0;
    std::deque<CPooledBlock> m_FreeBlocks;
    std::map<BlockIndex, CachedBlockInfo> m_CachedBlocks;
};
