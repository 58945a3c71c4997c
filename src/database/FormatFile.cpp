#include "database/FormatFile.h"

#include "database/BaseBlock.h"
#include "database/WholeWrite.h"
#include "platform/ScopeExit.h"

namespace {

constexpr SField<FourCC> kFileId{0};
constexpr SField<WORD> kVersion{4};
constexpr SField<BYTE> kBlockCount{8};

constexpr SField<FourCC> kEntryId{0};
constexpr SField<DWORD> kEntryOffset{4};
constexpr SField<DWORD> kEntrySize{8};

constexpr std::size_t kMaxWriteSize = 0x10000;
/// Changed bytes closer than this go in one write: a bus pays more for a call than for a few sectors.
constexpr std::size_t kRunGap = 4 << 10;

bool IsZeros(ByteView bytes) {
    return std::ranges::all_of(bytes, [](BYTE byte) { return byte == 0; });
}

HeaderBytes ToHeader(ByteView bytes) {
    HeaderBytes header{};
    CByteWriter(header).Set(SBytesField{0, kHeaderSize}, bytes);
    return header;
}

} // namespace

Bytes* CKivFormatFile::Held() const {
    return whole_write::Find(DeviceId(), Path());
}

void CKivFormatFile::WriteWhole(ByteView bytes) {
    WriteImage(bytes);
    if (Size() != bytes.size()) {
        CutAt(bytes.size());
    }
}

bool CKivFormatFile::IsExistFile(std::wstring_view deviceId, std::wstring_view path) {
    return CKivFormatFile(deviceId, path).IsExist();
}

bool CKivFormatFile::IsExist() {
    if (Held()) {
        return true;
    }
    if (InSession()) {
        return Known().stamp->size >= 0;
    }
    bool exists = false;
    Check(IsFileExist(exists));
    return exists;
}

bool CKivFormatFile::ReadFileHeader() {
    if (m_loaded) {
        return true;
    }
    const Bytes header = ReadAt(0, kHeaderSize);
    if (header.size() < kHeaderSize || (IsZeros(header) && HoldsOnlyZeros())) {
        return false;
    }
    const std::size_t tableSize = std::size_t{kHeaderSize} * CByteReader(header).Get(kBlockCount);
    const Bytes table = ReadAt(kHeaderSize, tableSize);
    if (table.size() < tableSize) {
        return false;
    }
    m_header = ToHeader(header);
    for (CByteReader entries(table); entries.Remaining() != 0;) {
        m_table.push_back(ToHeader(entries.ReadBytes(kHeaderSize)));
    }
    m_loaded = true;
    return true;
}

bool CKivFormatFile::HoldsOnlyZeros() {
    // In pieces: a damaged file may be large. Asked only of a file whose header is zeros.
    const ULONGLONG size = Size();
    for (ULONGLONG offset = 0; offset < size; offset += kMaxWriteSize) {
        if (!IsZeros(ReadAt(offset, kMaxWriteSize))) {
            return false;
        }
    }
    return true;
}

void CKivFormatFile::RequireFileHeader() {
    Require(ReadFileHeader(), E_FAIL);
}

bool CKivFormatFile::CacheBlocks() {
    const ULONGLONG end = BlocksEnd();
    ULONGLONG begin = end;
    for (const HeaderBytes& entry : m_table) {
        begin = std::min<ULONGLONG>(begin, CByteReader(entry).Get(kEntryOffset));
    }
    m_cacheOffset = begin;
    return begin < end && SUCCEEDED(Guarded([&] { m_cache = ReadAt(begin, end - begin); })) && !m_cache.empty();
}

FourCC CKivFormatFile::GetFileId() const {
    return CByteReader(m_header).Get(kFileId);
}

WORD CKivFormatFile::GetVersion() const {
    return CByteReader(m_header).Get(kVersion);
}

void CKivFormatFile::SetVersion(WORD version) {
    CByteWriter(m_header).Set(kVersion, version);
}

std::optional<BYTE> CKivFormatFile::FindBlock(FourCC id) const {
    const auto entry = std::ranges::find(m_table, id, [](ByteView e) { return CByteReader(e).Get(kEntryId); });
    return entry == m_table.end() ? std::nullopt : std::optional(static_cast<BYTE>(entry - m_table.begin()));
}

DWORD CKivFormatFile::GetBlockOffset(BYTE index) const {
    return index < m_table.size() ? CByteReader(m_table[index]).Get(kEntryOffset) : 0;
}

DWORD CKivFormatFile::GetBlockSize(BYTE index) const {
    return index < m_table.size() ? CByteReader(m_table[index]).Get(kEntrySize) : 0;
}

void CKivFormatFile::SetBlockOffset(BYTE index, DWORD offset) {
    CByteWriter(m_table.at(index)).Set(kEntryOffset, offset);
}

void CKivFormatFile::SetBlockSize(BYTE index, DWORD size) {
    HeaderBytes& entry = m_table.at(index);
    RequireRoomToGrow(index, ULONGLONG{GetBlockOffset(index)} + size);
    CByteWriter(entry).Set(kEntrySize, size);
}

BYTE CKivFormatFile::AddBlock(FourCC id, std::size_t areaSize) {
    const auto added = static_cast<BYTE>(m_table.size());
    CByteWriter(m_table.emplace_back()).Set(kEntryId, id);
    DWORD offset = TableEnd();
    for (BYTE index = 0; index < added; ++index) {
        SetBlockOffset(index, GetBlockOffset(index) + kHeaderSize);
        offset += GetBlockSize(index);
    }
    // Placed first, so that its size is measured behind the others.
    SetBlockOffset(added, offset);
    SetBlockSize(added, static_cast<DWORD>(kHeaderSize + areaSize));
    return added;
}

void CKivFormatFile::RequireRoomToGrow(BYTE index, ULONGLONG end) const {
    const ULONGLONG begin = ULONGLONG{GetBlockOffset(index)} + GetBlockSize(index);
    if (end <= begin) {
        return; // within the block: what the table gives it is its own
    }
    for (std::size_t other = 0; other < m_table.size(); ++other) {
        const ULONGLONG otherBegin = CByteReader(m_table[other]).Get(kEntryOffset);
        const ULONGLONG otherEnd = otherBegin + CByteReader(m_table[other]).Get(kEntrySize);
        Require(other == index || otherEnd <= begin || end <= otherBegin, E_KIV_BADFORMAT);
    }
}

std::optional<HeaderBytes> CKivFormatFile::ReadBlockHeader(BYTE index) {
    Bytes header;
    if (GetBlockOffset(index) >= TableEnd() && GetBlockSize(index) >= kHeaderSize) {
        Guarded([&] { header = ReadBlockBytes(GetBlockOffset(index), kHeaderSize); });
    }
    return header.size() == kHeaderSize ? std::optional(ToHeader(header)) : std::nullopt;
}

Bytes CKivFormatFile::ReadBlockData(BYTE index) {
    return ReadBlockBytes(ULONGLONG{GetBlockOffset(index)} + kHeaderSize,
                          std::max(GetBlockSize(index), kHeaderSize) - kHeaderSize);
}

Bytes CKivFormatFile::ReadBlockBytes(ULONGLONG offset, ULONGLONG size) {
    if (m_cache.empty()) {
        return ReadAt(offset, size);
    }
    const ULONGLONG begin = std::min<ULONGLONG>(offset - m_cacheOffset, m_cache.size());
    const ULONGLONG end = std::min<ULONGLONG>(begin + size, m_cache.size());
    return {m_cache.begin() + static_cast<std::ptrdiff_t>(begin), m_cache.begin() + static_cast<std::ptrdiff_t>(end)};
}

SKnownFile& CKivFormatFile::Known() {
    return known_files::Checked(*this, DeviceId(), Path());
}

bool CKivFormatFile::InSession() const {
    return known_files::InSession(DeviceId());
}

LONGLONG CKivFormatFile::StampedSize() {
    return Known().stamp->size;
}

ULONGLONG CKivFormatFile::Size() {
    if (const Bytes* held = Held()) {
        return held->size();
    }
    const SKnownFile& known = Known();
    return known.stamp->size >= 0 ? known.stamp->size : SizeFromMedium();
}

/// For a missing file, which this creates as the first operation on it always has.
ULONGLONG CKivFormatFile::SizeFromMedium() {
    m_position.reset();
    Forget();
    LONGLONG size = 0;
    Check(SetPosition(0, e_lFileOrigin_End));
    Check(GetPosition(size));
    return size;
}

Bytes CKivFormatFile::ReadAt(ULONGLONG offset, ULONGLONG size) {
    if (const Bytes* held = Held()) {
        const ULONGLONG begin = std::min<ULONGLONG>(offset, held->size());
        const ULONGLONG end = std::min<ULONGLONG>(begin + size, held->size());
        return {held->begin() + static_cast<std::ptrdiff_t>(begin), held->begin() + static_cast<std::ptrdiff_t>(end)};
    }
    Bytes bytes;
    const HRESULT result = Guarded([&] {
        // Sizes come from the player, so never ask for more than is there. A short read then is an error.
        const ULONGLONG fileSize = Size();
        const auto present = static_cast<ULONG>(std::min(size, fileSize - std::min(offset, fileSize)));
        if (present == 0) {
            return;
        }
        SKnownFile& known = Known();
        if (const std::optional<ByteView> found = known.bytes.Find(offset, present)) {
            bytes.assign(found->begin(), found->end());
        } else if (fileSize <= CKnownBytes::kWholeFileLimit) {
            // Small files are read whole at once: the next reads cost nothing.
            const Bytes whole = ReadFromMedium(0, static_cast<ULONG>(fileSize));
            known.bytes.Note(0, whole, true);
            const auto begin = whole.begin() + static_cast<std::ptrdiff_t>(offset);
            bytes.assign(begin, begin + present);
        } else {
            bytes = ReadFromMedium(offset, present);
            known.bytes.Note(offset, bytes, false);
        }
    });
    Require(SUCCEEDED(result), E_FAIL);
    return bytes;
}

HRESULT CKivFormatFile::OpenWithoutCreating() {
    // Read-only in a write session, which writes through a handle of its own.
    const HRESULT opened = OpenExisting(InSession());
    if (SUCCEEDED(opened)) {
        m_position = 0;
    }
    return opened;
}

Bytes CKivFormatFile::ReadFromMedium(ULONGLONG offset, ULONG size) {
    if (!IsOpen()) {
        Check(OpenWithoutCreating());
    }
    if (m_position != offset) {
        m_position.reset();
        Check(SetPosition(static_cast<LONGLONG>(offset), e_lFileOrigin_Begin));
    }
    m_position.reset();
    CTaskArray<BYTE> buffer;
    ULONG readSize = 0;
    Check(ReadFile(size, readSize, buffer));
    Require(readSize == size, E_FAIL);
    m_position = offset + size;
    return {buffer.begin(), buffer.end()};
}

Bytes CKivFormatFile::HeaderAndTable() {
    CByteWriter(m_header).Set(kBlockCount, static_cast<BYTE>(m_table.size()));
    Bytes bytes(m_header.begin(), m_header.end());
    for (const HeaderBytes& entry : m_table) {
        Append(bytes, entry);
    }
    return bytes;
}

void CKivFormatFile::WriteFileHeader() {
    WriteAt(0, HeaderAndTable());
}

bool CKivFormatFile::WritesOnlyChanges() {
    return !Held() && InSession() && Known().stamp->size > 0;
}

void CKivFormatFile::WriteAt(ULONGLONG offset, ByteView bytes) {
    if (Bytes* held = Held()) {
        if (held->size() < offset + bytes.size()) {
            held->resize(static_cast<std::size_t>(offset + bytes.size()));
        }
        std::ranges::copy(bytes, held->begin() + static_cast<std::ptrdiff_t>(offset));
        return;
    }
    if (!WritesOnlyChanges()) {
        WriteAtOnce(offset, bytes);
        return;
    }
    WriteChanges(offset, bytes, kRunGap);
}

void CKivFormatFile::WriteChanges(ULONGLONG offset, ByteView bytes, std::size_t gap) {
    SKnownFile& known = Known();
    CScopeExit doubtful([&] { Forget(); });
    auto runs = known.bytes.Differences(offset, bytes, gap);
    // Nothing behind the end is known, so the bytes that grow the file are all in the last run. They go first, so
    // that a full medium refuses before any byte that the file holds has changed.
    const auto oldSize = static_cast<ULONGLONG>(known.stamp->size);
    if (!runs.empty() && runs.back().first + runs.back().second.size() > oldSize) {
        auto& [at, part] = runs.back();
        const std::size_t inside = at < oldSize ? static_cast<std::size_t>(oldSize - at) : 0;
        SendRun(known, at + inside, part.subspan(inside));
        known.stamp->size = static_cast<LONGLONG>(at + part.size());
        part = part.first(inside);
        if (part.empty()) {
            runs.pop_back();
        }
    }
    for (const auto& [at, part] : runs) {
        SendRun(known, at, part);
    }
    known.bytes.Note(offset, bytes, static_cast<ULONGLONG>(known.stamp->size) <= CKnownBytes::kWholeFileLimit);
    doubtful.Dismiss();
}

CKivFile& CKivFormatFile::Writer(SKnownFile& known) {
    if (!known.writer) {
        auto writer = std::make_unique<CKivFile>();
        writer->SetName(DeviceId(), Path());
        Check(writer->OpenExisting(false));
        // Without a length, which would only size an empty file, and this one is not.
        Check(writer->StartAsyncWriteFile(0));
        known.writer = std::move(writer);
        known.writerPosition = 0;
    }
    return *known.writer;
}

void CKivFormatFile::SendRun(SKnownFile& known, ULONGLONG offset, ByteView bytes) {
    CKivFile& writer = Writer(known);
    known.writerPosition.reset();
    // In one call: the drive takes a run of any length.
    ULONG written = 0;
    Check(writer.AsyncWriteFileAt(static_cast<LONGLONG>(offset), bytes, written));
    Require(written == bytes.size(), E_FAIL);
    known.writerPosition = offset + bytes.size();
}

void CKivFormatFile::WriteAtOnce(ULONGLONG offset, ByteView bytes) {
    m_position.reset();
    Forget();
    Check(SetPosition(static_cast<LONGLONG>(offset), e_lFileOrigin_Begin));
    Check(StartAsyncWriteFile(std::ssize(bytes)));
    CScopeExit discard([&] { EndAsyncWriteFile(true); });
    WriteAnnounced(offset, bytes);
    discard.Dismiss();
    Check(EndAsyncWriteFile(false));
}

void CKivFormatFile::WriteAnnounced(ULONGLONG offset, ByteView bytes) {
    m_position.reset();
    if (SizeFromMedium() < offset + bytes.size()) {
        CutAtOnce(offset + bytes.size());
    }
    Check(SetPosition(static_cast<LONGLONG>(offset), e_lFileOrigin_Begin));
    for (CByteReader rest(bytes); rest.Remaining() != 0;) {
        const ByteView piece = rest.ReadBytes(std::min(rest.Remaining(), kMaxWriteSize));
        ULONG written = 0;
        Check(AsyncWriteFile(piece, written));
        Require(written == piece.size(), E_FAIL);
    }
}

void CKivFormatFile::CutAt(ULONGLONG size) {
    if (Bytes* held = Held()) {
        held->resize(static_cast<std::size_t>(size));
        return;
    }
    if (!WritesOnlyChanges()) {
        CutAtOnce(size);
        return;
    }
    SKnownFile& known = Known();
    const auto oldSize = static_cast<ULONGLONG>(known.stamp->size);
    if (oldSize == size) {
        return;
    }
    CScopeExit doubtful([&] { Forget(); });
    CKivFile& writer = Writer(known);
    // The last write often ends where the file is to end.
    if (known.writerPosition != size) {
        known.writerPosition.reset();
        Check(writer.SetPosition(static_cast<LONGLONG>(size), e_lFileOrigin_Begin));
    }
    known.writerPosition.reset();
    Check(writer.SetEndOfFile());
    known.writerPosition = size;
    known.bytes.Resize(oldSize, size);
    known.stamp->size = static_cast<LONGLONG>(size);
    doubtful.Dismiss();
}

void CKivFormatFile::CutAtOnce(ULONGLONG size) {
    m_position.reset();
    Forget();
    Check(SetPosition(static_cast<LONGLONG>(size), e_lFileOrigin_Begin));
    Check(SetEndOfFile());
}

void CKivFormatFile::ExtendTo(ULONGLONG size) {
    if (Size() < size) {
        CutAt(size);
    }
}

HRESULT CKivFormatFile::DeleteFile() {
    known_files::Drop(DeviceId(), Path());
    m_position.reset();
    return CKivFile::DeleteFile();
}

ULONGLONG CKivFormatFile::BlocksEnd() const {
    ULONGLONG end = TableEnd();
    for (const HeaderBytes& entry : m_table) {
        end = std::max(end, ULONGLONG{CByteReader(entry).Get(kEntryOffset)} + CByteReader(entry).Get(kEntrySize));
    }
    return end;
}

void CKivFormatFile::WriteImage(ByteView image, ESend send) {
    if (WritesOnlyChanges()) {
        // Only what differs is sent, and what grows the file first.
        WriteChanges(0, image, send == ESend::AsOneRun ? image.size() : kRunGap);
        return;
    }
    // The file is given its size first, so that a full medium refuses before the new table points into the old
    // blocks, and then its bytes in one go: a cut between the two leaves zeros, which the next load takes as a lost
    // file.
    ExtendTo(image.size());
    WriteAt(0, image);
}

void CKivFormatFile::WriteNewFile(FourCC fileId, WORD version, std::initializer_list<CBaseBlock*> blocks, ESend send) {
    m_header = {};
    m_cache.clear();
    CByteWriter(m_header).Set(kFileId, fileId);
    SetVersion(version);
    ClearBlockTable();
    for (CBaseBlock* block : blocks) {
        block->SetIndex(AddBlock(block->GetBlockId(), block->Area().GetBytes().size()));
    }

    // Half a new file would count as damaged for good, whereas an empty one is written again by the next load.
    CScopeExit undo([this, wasEmpty = Size() == 0] {
        m_loaded = false;
        ClearBlockTable();
        if (wasEmpty) {
            Guarded([this] { CutAt(0); });
        }
    });
    Bytes image(static_cast<std::size_t>(BlocksEnd()));
    const auto place = [&](ULONGLONG offset, ByteView bytes) {
        std::ranges::copy(bytes, image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    place(0, HeaderAndTable());
    for (CBaseBlock* block : blocks) {
        place(GetBlockOffset(block->GetIndex()), block->BlockBytes());
    }
    WriteImage(image, send);
    undo.Dismiss();
    m_loaded = true;
}
