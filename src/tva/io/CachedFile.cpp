/*
 * Serves reads and writes at a head position of its own, apart from the pointer of the underlying
 * file, which is therefore moved before each transfer. Write and Read cut their bytes into pieces,
 * and a piece goes either straight to the file or through the cached block at the head. Dirty
 * bytes reach the file when their block is filled to its end, evicted or flushed; the buffers of
 * dropped blocks wait in a free list for reuse. A path that goes around the cache must leave no
 * older cached bytes for the same range.
 */
#include "tva/io/CachedFile.h"

#include "tva/io/BasicFileUtil.h"

#include <limits>

namespace {

// Block ranges include their upper bound, so this one means "to the end".
constexpr ULONGLONG kLastBlock = std::numeric_limits<ULONGLONG>::max();

} // namespace

CTpdCachedFile::~CTpdCachedFile() {
    // A failed write-back ends here unseen by the owner, who has to call Close first to learn of
    // it.
    Guarded([&] { Close(); });
}

void CTpdCachedFile::SetCacheParameters(DWORD blockSize, DWORD blockCount) {
    Require(blockSize != 0, E_INVALIDARG);
    if (m_pFile) {
        FlushBuffer();
    }
    // Discarding moves the buffers to the free list, and releasing then empties it. The order
    // matters: TakeBuffer does not look at sizes, so a buffer of the old block size must not
    // remain there.
    DiscardAllCachedData();
    ReleaseFreeMemoryBlocks();
    m_BlockSize = blockSize;
    m_MaxBlockCount = blockCount;
}

void CTpdCachedFile::Open(const std::wstring& path, DWORD openFlags) {
    const CTpdLogScope scope("CTpdCachedFile::Open");
    if (m_pFile) {
        AppendLogText("m_pFile is not null.");
        Guarded([&] { Close(); });
        Forget(); // what could not be written back must not reach the next file
    }

    std::unique_ptr<ITpdBasicFile> file = CTpdBasicFileUtil::CreateBasicFileInstance();
    Logged([&] { file->Open(path, openFlags); }, "m_pFile->Open(\"%s\") failed.[0x%08X]", path);
    m_FileSize =
        Logged([&] { return file->Size(); }, "m_pFile->GetFileProperty(%d) failed.[0x%08X]", eFileProp_FileSize);
    m_WrittenSize = m_FileSize;
    m_OpenFlags = openFlags;
    // The member is set last, so that a failure to open or to get the size leaves this object
    // closed.
    m_pFile = std::move(file);
}

void CTpdCachedFile::Close() {
    const CTpdLogScope scope("CTpdCachedFile::Close");
    if (m_pFile) {
        if (m_OpenFlags & eOpenFlags_Write) {
            Logged([&] { FlushCachedData(); }, "FlushCachedData() failed.[0x%08X]");
        }
        Logged([&] { m_pFile->Close(); }, "m_pFile->Close() failed.[0x%08X]");
    }
    Forget();
}

void CTpdCachedFile::Forget() {
    m_pFile.reset();
    DiscardAllCachedData();
    m_HeadPos = 0;
    m_FileSize = 0;
}

void CTpdCachedFile::Write(ByteView data) {
    const CTpdLogScope scope("CTpdCachedFile::Write");
    Require(m_pFile, E_FAIL);
    while (!data.empty()) {
        // Taken before the head moves: a piece that fills the block leaves the head in the next
        // one. With blocks of 0x10000, 0x20 bytes at 0xFFF0 become 0x10 bytes that complete block
        // 0, which is flushed, and 0x10 bytes that stay in block 1.
        const BlockIndex index = HeadBlock();
        const std::size_t size = WritePiece(data);
        data = data.subspan(size);
        m_HeadPos += size;
        m_FileSize = std::max(m_FileSize, m_HeadPos);
        m_WrittenSize = std::max(m_WrittenSize, m_HeadPos);
        if (HeadOffset() == 0) {
            Logged([&] { FlushCachedData(index); }, "FlushCachedData() failed.[0x%08X]");
        }
    }
}

std::size_t CTpdCachedFile::WritePiece(ByteView data) {
    // At a block border, 0x28000 bytes with blocks of 0x10000 send 0x20000 straight to the file;
    // the other 0x8000 come back as the next piece and are cached.
    if (const std::size_t blocks = data.size() / m_BlockSize; blocks != 0 && HeadOffset() == 0) {
        WriteWholeBlocks(data.first(blocks * m_BlockSize));
        return blocks * m_BlockSize;
    }

    const ByteView piece = data.first(std::min<std::size_t>(data.size(), m_BlockSize - HeadOffset()));
    if (!CanRead() && m_HeadPos < m_WrittenSize) {
        // The data around the piece cannot be loaded, so the piece goes straight to the file.
        Logged([&] { FlushCachedData(HeadBlock()); }, "FlushCachedData() failed.[0x%08X]");
        WriteInner(m_HeadPos, piece);
    } else {
        WriteIntoBlock(piece);
    }
    return piece.size();
}

void CTpdCachedFile::WriteWholeBlocks(ByteView blocks) {
    // Players take a file fastest in rising order, so what is cached before the run goes first.
    const BlockIndex first = HeadBlock();
    if (const BlockIndex behind = m_pFile->GetFilePointer() / m_BlockSize; behind < first) {
        Logged([&] { FlushCachedData(behind, first - 1); }, "FlushCachedData() failed.[0x%08X]");
    }
    WriteInner(m_HeadPos, blocks);
    // The run replaces whatever was cached for these blocks, dirty or not. They go after the
    // write, so that a failed write does not lose them.
    DiscardCachedData(first, first + blocks.size() / m_BlockSize - 1);
}

void CTpdCachedFile::WriteIntoBlock(ByteView piece) {
    const std::size_t offset = HeadOffset();
    CachedBlockInfo& block = TouchHeadBlock();
    const ByteSpan buffer = block.buffer.Span();
    if (!block.IsDirty()) {
        // An empty range at the offset makes the min and max below yield exactly this piece.
        block.dirtyBegin = block.dirtyEnd = offset;
    }
    if (!CanRead() && block.dirtyEnd < offset) {
        // A move has skipped these bytes, which lie behind all data: the file has zeros there.
        std::ranges::fill(buffer.subspan(block.dirtyEnd, offset - block.dirtyEnd), BYTE{0});
    }
    // Not std::ranges::copy, which goes byte by byte with this compiler.
    std::copy_n(piece.data(), piece.size(), buffer.subspan(offset, piece.size()).data());
    // One range covers all pieces, gaps included. Pieces of 0x10 bytes at 0x100 and 0x200 give
    // 0x100 to 0x210; the bytes between were loaded from the file, or zeroed above when there is
    // no read access.
    block.dirtyBegin = std::min(block.dirtyBegin, offset);
    block.dirtyEnd = std::max(block.dirtyEnd, offset + piece.size());
}

void CTpdCachedFile::Read(ByteSpan buffer) {
    const CTpdLogScope scope("CTpdCachedFile::Read");
    Require(m_pFile, E_FAIL);
    Require(CanRead(), E_ACCESSDENIED, "! m_OpenFlags & ITpdBasicFile::eOpenFlags_Read");
    // The subtraction cannot wrap, because the head is never behind the end.
    Require(buffer.size() <= m_FileSize - m_HeadPos, E_FAIL, "m_HeadPos + ReadSize > m_FileSize");
    while (!buffer.empty()) {
        const std::size_t size = ReadPiece(buffer);
        buffer = buffer.subspan(size);
        m_HeadPos += size;
    }
}

std::size_t CTpdCachedFile::ReadPiece(ByteSpan buffer) {
    // A block's worth or more goes straight into the buffer, aligned or not, as far as the next cached block.
    const auto nextCached = m_CachedBlocks.lower_bound(HeadBlock());
    // If the head's own block is cached, this is at or before the head and the cache serves the
    // piece. Otherwise, with blocks of 0x10000, the head at 0x8000 and block 3 cached, a read of
    // 0x40000 takes 0x28000 bytes directly, 0x10000 from block 3, and the last 0x8000 through a
    // newly loaded block 4.
    const ULONGLONG uncachedEnd = nextCached == m_CachedBlocks.end() ? m_FileSize : nextCached->first * m_BlockSize;
    if (buffer.size() >= m_BlockSize && m_HeadPos < uncachedEnd) {
        const auto size = static_cast<std::size_t>(std::min<ULONGLONG>(buffer.size(), uncachedEnd - m_HeadPos));
        ReadInner(m_HeadPos, buffer.first(size));
        return size;
    }

    const ByteView rest = TouchHeadBlock().buffer.Span().subspan(HeadOffset());
    const std::size_t size = std::min(rest.size(), buffer.size());
    std::copy_n(rest.data(), size, buffer.data());
    return size;
}

void CTpdCachedFile::SetFilePointer(EMoveMethod method, LONGLONG distance) {
    TpdCall("CTpdCachedFile::SetFilePointer", [&] {
        Require(m_pFile, E_FAIL, "m_pFile is null.");
        Require(method <= eMoveMethod_End, E_FAIL);
        const ULONGLONG origin = method == eMoveMethod_Begin     ? 0
                                 : method == eMoveMethod_Current ? m_HeadPos
                                                                 : m_FileSize;
        // Unsigned arithmetic wraps: 10 with a distance of -20 gives a value that is -10 when
        // taken as signed, and is refused below.
        const ULONGLONG target = origin + distance;
        Require(static_cast<LONGLONG>(target) >= 0, HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK));
        if (target > m_FileSize) {
            ResizeInner(target);
        }
        m_HeadPos = target;
    });
}

ULONGLONG CTpdCachedFile::GetFilePointer() const {
    Require(m_pFile, E_FAIL);
    return m_HeadPos;
}

void CTpdCachedFile::SetEOF() {
    TpdCall("CTpdCachedFile::SetEOF", [&] {
        Require(m_pFile, E_FAIL, "m_pFile is null.");
        ResizeInner(m_HeadPos);
        // This drops the blocks that lie wholly behind the end. With blocks of 0x10000 and an end
        // at 0x18000 they start at block 2, and block 1 is trimmed below.
        DiscardCachedData(RoundUp(m_FileSize, m_BlockSize) / m_BlockSize, kLastBlock);
        if (const auto last = m_CachedBlocks.find(HeadBlock()); last != m_CachedBlocks.end()) {
            // The bytes cut off must not come back when the file grows again.
            CachedBlockInfo& block = last->second;
            std::ranges::fill(block.buffer.Span().subspan(HeadOffset()), BYTE{0});
            // If this falls to dirtyBegin or below it, the block counts as clean.
            block.dirtyEnd = std::min(block.dirtyEnd, HeadOffset());
        }
    });
}

void CTpdCachedFile::FlushBuffer() {
    // Throws while the file is closed, so m_pFile is not null on the next line.
    FlushCachedData();
    m_pFile->FlushBuffer();
}

CTpdSafeTypeValue CTpdCachedFile::GetFileProperty(EFileProp id) const {
    return TpdCall("CTpdCachedFile::GetFileProperty", [&]() -> CTpdSafeTypeValue {
        Require(m_pFile, E_FAIL, "Invalid File Handle.");
        if (id == eFileProp_FileSize) {
            // The underlying file may still be shorter, as long as appended bytes are in the
            // cache.
            return m_FileSize;
        }
        return Logged([&] { return m_pFile->GetFileProperty(id); }, "m_pFile->GetFileProperty() failed.[0x%08X]");
    });
}

void CTpdCachedFile::SetFileProperty(EFileProp id, const CTpdSafeTypeValue& value) {
    TpdCall("CTpdCachedFile::SetFileProperty", [&] {
        Require(m_pFile, E_FAIL, "Invalid File Handle.");
        if (id == eFileProp_FileSize) {
            // Resize works through this class's own SetFilePointer and SetEOF, so the cached
            // blocks and the head follow the new size.
            Resize(value.Get<ULONGLONG>());
        } else {
            Logged([&] { m_pFile->SetFileProperty(id, value); }, "m_pFile->SetFileProperty() failed.[0x%08X]");
        }
    });
}

void CTpdCachedFile::MoveInner(ULONGLONG position) {
    Logged([&] { m_pFile->MoveTo(position); }, "m_pFile->SetFilePointer() failed.[0x%08X]");
}

void CTpdCachedFile::WriteInner(ULONGLONG position, ByteView data) {
    MoveInner(position);
    Logged([&] { m_pFile->Write(data); }, "m_pFile->Write() failed.[0x%08X]");
}

void CTpdCachedFile::ReadInner(ULONGLONG position, ByteSpan buffer) {
    MoveInner(position);
    Logged([&] { m_pFile->Read(buffer); }, "m_pFile->Read() failed.[0x%08X]");
}

void CTpdCachedFile::ResizeInner(ULONGLONG size) {
    MoveInner(size);
    Logged([&] { m_pFile->SetEOF(); }, "m_pFile->SetEOF() failed.[0x%08X]");
    m_FileSize = size;
    // Growing leaves this where it was: after 100 written bytes and a move to 500, m_FileSize is
    // 500 and m_WrittenSize 100. WritePiece can then cache a write at 500 without read access, as
    // no data would be lost around it.
    m_WrittenSize = std::min(m_WrittenSize, size);
}

CTpdCachedFile::CachedBlockInfo& CTpdCachedFile::TouchHeadBlock() {
    try {
        CachedBlockInfo& block = PrepareMemoryBlock(HeadBlock());
        // The counter rises with each touch, so the smallest value marks the block left alone
        // longest.
        block.LastAccess = m_AccessCount++;
        return block;
    } catch (HRESULT) {
        AppendLogTextAndThrow(E_OUTOFMEMORY, "PrepareMemoryBlock() failed.");
    }
}

CTpdCachedFile::CachedBlockInfo& CTpdCachedFile::PrepareMemoryBlock(BlockIndex index) {
    if (const auto cached = m_CachedBlocks.find(index); cached != m_CachedBlocks.end()) {
        return cached->second;
    }

    const CTpdLogScope scope("CTpdCachedFile::PrepareMemoryBlock");
    // With a limit of 4, a block is evicted when three are held. Eviction comes before TakeBuffer,
    // which can then reuse the freed buffer.
    if (m_CachedBlocks.size() + 1 >= m_MaxBlockCount) {
        Logged([&] { FlushLastAccessCachedData(); }, "FlushLastAccessCachedData() failed.[0x%08X]");
    }
    CPooledBlock buffer = TakeBuffer();
    if (CanRead()) {
        const ULONGLONG start = index * m_BlockSize;
        // The head lies in this block and not behind the end, so start is at most m_FileSize. For
        // a size of 0x18000 and blocks of 0x10000, block 1 holds 0x8000 bytes; at an end on a
        // block border nothing is read.
        const auto held = static_cast<std::size_t>(std::min<ULONGLONG>(m_BlockSize, m_FileSize - start));
        if (held != 0) {
            ReadInner(start, buffer.Span().first(held));
        }
        // A reused buffer still contains the bytes of another block.
        std::ranges::fill(buffer.Span().subspan(held), BYTE{0});
    }
    return m_CachedBlocks.emplace(index, CachedBlockInfo{std::move(buffer)}).first->second;
}

CPooledBlock CTpdCachedFile::TakeBuffer() {
    if (m_FreeBlocks.empty()) {
        return Logged([&] { return CPooledBlock(m_BlockSize); }, "CTpdVAMemory::Alloc() failed.");
    }
    CPooledBlock buffer = std::move(m_FreeBlocks.front());
    m_FreeBlocks.pop_front();
    return buffer;
}

void CTpdCachedFile::FlushCachedData() {
    const CTpdLogScope scope("CTpdCachedFile::FlushCachedData");
    Require(m_pFile, E_FAIL);
    Logged([&] { FlushCachedData(0, kLastBlock); }, "FlushCachedData() failed.[0x%08X]");
}

void CTpdCachedFile::FlushCachedData(BlockIndex from, BlockIndex to) {
    for (auto next = m_CachedBlocks.lower_bound(from); next != m_CachedBlocks.end() && next->first <= to;) {
        // The iterator moves on first, because flushing erases the block it pointed to. Clean
        // blocks stay cached here.
        if (const auto block = next++; block->second.IsDirty()) {
            FlushCachedData(block->first);
        }
    }
}

void CTpdCachedFile::FlushCachedData(BlockIndex index) {
    const auto cached = m_CachedBlocks.find(index);
    if (cached == m_CachedBlocks.end()) {
        return;
    }
    if (const CachedBlockInfo& block = cached->second; block.IsDirty()) {
        const CTpdLogScope scope("CTpdCachedFile::FlushCachedData");
        // For block 2 of 0x10000 bytes with 0x100 to 0x210 dirty, 0x110 bytes go to 0x20100.
        const ULONGLONG start = index * m_BlockSize + block.dirtyBegin;
        const ByteView dirty = block.buffer.Span().subspan(block.dirtyBegin, block.dirtyEnd - block.dirtyBegin);
        Logged([&] { m_pFile->MoveTo(start); }, "m_pFile->SetFilePointer( %d, %d ) failed.[0x%08X]", eMoveMethod_Begin,
               start);
        Logged([&] { m_pFile->Write(dirty); }, "m_pFile->Write( %d, %d ) failed.[0x%08X]", dirty.size(),
               reinterpret_cast<std::uintptr_t>(dirty.data()));
    }
    DiscardCachedData(index, index);
}

void CTpdCachedFile::FlushLastAccessCachedData() {
    const CTpdLogScope scope("CTpdCachedFile::FlushLastAccessCachedData");
    // Picks the block with the smallest LastAccess, the one unused for longest. A clean one is
    // dropped without a write.
    const auto oldest =
        std::ranges::min_element(m_CachedBlocks, {}, [](const auto& entry) { return entry.second.LastAccess; });
    if (oldest != m_CachedBlocks.end()) {
        Logged([&] { FlushCachedData(oldest->first); }, "FlushCachedData() failed.[0x%08X]");
    }
}

void CTpdCachedFile::DiscardCachedData(BlockIndex from, BlockIndex to) {
    for (auto block = m_CachedBlocks.lower_bound(from); block != m_CachedBlocks.end() && block->first <= to;) {
        // Dirty bytes are not written here, so callers flush first or mean to lose them.
        m_FreeBlocks.push_back(std::move(block->second.buffer));
        block = m_CachedBlocks.erase(block);
    }
}

void CTpdCachedFile::DiscardAllCachedData() {
    DiscardCachedData(0, kLastBlock);
}
