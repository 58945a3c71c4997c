// What this process knows of the database files on a player: their size and last write as it saw them last, and the
// bytes that it read or wrote there. A commit reads from it what it has read before, and writes only the bytes that
// differ from what the medium holds. A file that another process may have written since is not trusted.
#pragma once

#include "device/filesystem/KivFile.h"

#include <map>
#include <memory>
#include <optional>

struct SFileStamp {
    LONGLONG size = -1; // -1 for a missing file
    FILETIME lastWrite{};

    bool operator==(const SFileStamp& other) const {
        return size == other.size && CompareFileTime(&lastWrite, &other.lastWrite) == 0;
    }
};

/// The runs of a file's bytes that are known, by their offsets; they neither overlap nor touch.
class CKnownBytes {
public:
    /// A file up to this size is kept whole after its first read.
    static constexpr std::size_t kWholeFileLimit = 4 << 20;
    /// Of a larger file only the runs up to this size are kept, up to the same total.
    static constexpr std::size_t kRunLimit = 64 << 10;

    /// None unless one known run holds all of them.
    std::optional<ByteView> Find(ULONGLONG offset, std::size_t size) const;
    /// The parts of `bytes`, placed at `offset`, that may differ from the medium: whatever is not known counts as
    /// different. Parts less than `gap` apart come as one.
    std::vector<std::pair<ULONGLONG, ByteView>> Differences(ULONGLONG offset, ByteView bytes, std::size_t gap) const;
    /// Notes bytes that were read or written. A run that is too large for a file that is not kept whole is not kept.
    void Note(ULONGLONG offset, ByteView bytes, bool wholeFile);
    /// The file now ends at `size`; the bytes that it gained are zeros.
    void Resize(ULONGLONG oldSize, ULONGLONG size);
    void Clear() { m_runs.clear(); }

private:
    std::size_t Total() const;

    std::map<ULONGLONG, Bytes> m_runs;
};

/// One file, while the process knows it.
struct SKnownFile {
    std::optional<SFileStamp> stamp; // as last seen; none while it must be asked for
    ULONGLONG checkedIn = 0;         // the write session in which the stamp was compared with the medium, from 1
    CKnownBytes bytes;
    // Only while a write session is open: the writer, which keeps its write announced until the session ends.
    std::unique_ptr<CKivFile> writer;
    std::optional<LONGLONG> writerPosition;
};

/// All that the process knows of the database files. Each device is used by one thread at a time, under its
/// accession; the table itself may be reached from any thread.
namespace known_files {

/// The entry of the file, its stamp compared with the medium at each use, or once in a write session. An entry that no
/// longer matches loses what it knew: another process has written the file since.
SKnownFile& Checked(CKivFile& file, const std::wstring& deviceId, const std::wstring& path);
/// After a change that is not counted, or that may have gone half way.
void Forget(const std::wstring& deviceId, const std::wstring& path);
/// Before the file is deleted: closes the write session's writer, which would keep it, and forgets the file.
void Drop(const std::wstring& deviceId, const std::wstring& path);
/// Flushes and closes the file now, if the write session has written it, as its end would: only then is the file's
/// last-write time final. Throws the failure, after which the file is no longer known.
void FinishWriting(const std::wstring& deviceId, const std::wstring& path);
bool InSession(const std::wstring& deviceId);

} // namespace known_files

/// Holds back the end of every write on the device's database files until `Finish`, so that each file written is
/// opened and flushed once, and only its changed bytes are sent. Destroyed unfinished, it ends the writes and forgets
/// what it wrote: the next commit writes those files whole.
class CWriteSession {
public:
    explicit CWriteSession(std::wstring deviceId);
    CWriteSession(const CWriteSession&) = delete;
    CWriteSession& operator=(const CWriteSession&) = delete;
    ~CWriteSession();

    /// Flushes and closes each file written, and notes its stamp. Throws the first failure.
    void Finish();

private:
    std::wstring m_deviceId;
};
