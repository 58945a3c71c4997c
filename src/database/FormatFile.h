// The container that all database files share: a header, a table with an entry for each block, and the blocks.
// docs/formats.md has the layout.
#pragma once

#include "database/KnownFiles.h"
#include "device/filesystem/KivFile.h"

#include <array>
#include <initializer_list>
#include <optional>

class CBaseBlock;
class CWholeWrite;

/// The file header, a table entry and a block header all have this size.
inline constexpr DWORD kHeaderSize = 16;
using HeaderBytes = std::array<BYTE, kHeaderSize>;

// The versions of the three kinds of database.
inline constexpr WORD kVersionNormal = 0x0100;
inline constexpr WORD kVersionCheckInCheckOut = 0x0101;
inline constexpr WORD kVersionGrouping = 0x0200;

/// The folder of the database, and of the tracks and pictures.
inline constexpr std::wstring_view kAudioFolder = L"\\TVRAUDIO\\";

/// One database file. The first read or write opens it, and creates it when it is missing. Failures are thrown.
class CKivFormatFile : public CKivFile {
public:
    /// How a write session sends the bytes of a new file that differ from the old: in runs, or as one run from the
    /// first to the last, for a file whose blocks must be of one generation.
    enum class ESend { InRuns, AsOneRun };

    CKivFormatFile(std::wstring_view deviceId, std::wstring_view path) { SetName(deviceId, path); }

    static bool IsExistFile(std::wstring_view deviceId, std::wstring_view path);
    /// In a write session, asked once.
    bool IsExist();
    /// -1 for a missing file. In a write session asked once; then the file's own writes keep it.
    LONGLONG StampedSize();

    /// Opens the file as its first read would, but fails for a missing one, which reading would create.
    HRESULT OpenWithoutCreating();
    /// False for a file that ends inside its header or table, as a new one does, or that holds only zeros, as one does
    /// that was given its size but not yet its bytes. A file that cannot be read throws E_FAIL instead: it may well be
    /// sound, and must not be replaced.
    [[nodiscard]] bool ReadFileHeader();
    /// The same where both are E_FAIL.
    void RequireFileHeader();
    /// As a file does that was given its size, but none of its bytes. Reading a missing file would create it.
    bool HoldsOnlyZeros();
    /// False also for a missing file, which is asked first: reading it would create it.
    [[nodiscard]] bool HasFileHeader() { return IsExist() && ReadFileHeader(); }
    /// Reads all blocks at once, so that the file can be closed. False when there are none.
    [[nodiscard]] bool CacheBlocks();

    FourCC GetFileId() const;
    WORD GetVersion() const;
    void SetVersion(WORD version);

    std::optional<BYTE> FindBlock(FourCC id) const;
    // Both are 0 for a block that the table lacks.
    DWORD GetBlockOffset(BYTE index) const;
    DWORD GetBlockSize(BYTE index) const;
    void SetBlockOffset(BYTE index, DWORD offset);
    /// Refuses a size that would reach into another block.
    void SetBlockSize(BYTE index, DWORD size);
    void ClearBlockTable() { m_table.clear(); }
    /// Lays a block out behind those of the table, and answers its index.
    BYTE AddBlock(FourCC id, std::size_t areaSize);
    /// Throws E_KIV_BADFORMAT when the block, grown in place to end at `end`, would reach into another block. The
    /// table may place a block before another, so growing is safe only into the room up to the next one.
    void RequireRoomToGrow(BYTE index, ULONGLONG end) const;

    /// None when it cannot be read, or when the block does not lie between the table and the end of the file.
    std::optional<HeaderBytes> ReadBlockHeader(BYTE index);
    /// As much of a block's record area as the file holds.
    Bytes ReadBlockData(BYTE index);
    /// Up to `size` bytes: fewer only at the end of the file.
    Bytes ReadAt(ULONGLONG offset, ULONGLONG size);

    void WriteFileHeader();
    /// One announced write, which flushes the medium.
    void WriteAt(ULONGLONG offset, ByteView bytes);
    /// Within an announced write. Grows the file first, so that a full medium refuses before any byte is changed.
    void WriteAnnounced(ULONGLONG offset, ByteView bytes);
    void CutAt(ULONGLONG size);
    /// Cuts off what lies behind the last block. A damaged block size does not make the file grow.
    void CutBehindBlocks() { CutAt(std::min(BlocksEnd(), Size())); }
    /// Also one that a write session keeps open for its writes. What was known of the file is forgotten.
    HRESULT DeleteFile();

protected:
    /// Writes a header, a table and the blocks, which must be whole in memory, from the start of the file.
    void WriteNewFile(FourCC fileId, WORD version, std::initializer_list<CBaseBlock*> blocks,
                      ESend send = ESend::InRuns);

private:
    friend class CWholeWrite;

    /// The bytes that a `CWholeWrite` holds for this file, or null.
    Bytes* Held() const;
    /// Writes the file from its start, and cuts off what lay behind.
    void WriteWhole(ByteView bytes);
    /// Writes a whole file from its start.
    void WriteImage(ByteView image, ESend send = ESend::InRuns);

    DWORD TableEnd() const { return kHeaderSize * static_cast<DWORD>(1 + m_table.size()); }
    ULONGLONG BlocksEnd() const;
    ULONGLONG Size();
    void ExtendTo(ULONGLONG size);
    Bytes ReadBlockBytes(ULONGLONG offset, ULONGLONG size);

    // What the process knows of the file spares reads, and in a write session writes of bytes that are there already.
    SKnownFile& Known();
    bool InSession() const;
    /// In a write session, for a file that is not empty.
    bool WritesOnlyChanges();
    /// Sends the bytes that differ from what the medium holds, those less than `gap` apart in one run.
    void WriteChanges(ULONGLONG offset, ByteView bytes, std::size_t gap);
    Bytes HeaderAndTable();
    Bytes ReadFromMedium(ULONGLONG offset, ULONG size);
    CKivFile& Writer(SKnownFile& known);
    void SendRun(SKnownFile& known, ULONGLONG offset, ByteView bytes);
    /// Each write of its own, flushed, as outside a write session; it makes what was known of the file doubtful.
    void WriteAtOnce(ULONGLONG offset, ByteView bytes);
    void CutAtOnce(ULONGLONG size);
    ULONGLONG SizeFromMedium();
    void Forget() { known_files::Forget(DeviceId(), Path()); }

    bool m_loaded = false;
    HeaderBytes m_header{};
    std::vector<HeaderBytes> m_table;
    ULONGLONG m_cacheOffset = 0;
    Bytes m_cache;                       // empty unless the blocks are cached
    std::optional<ULONGLONG> m_position; // of the file's own handle, when known
};
