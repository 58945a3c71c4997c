#include "database/KnownFiles.h"

#include "platform/Text.h"
#include "platform/Thread.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct STable {
    CSlimLock lock; // guards all below; an entry itself belongs to the thread that holds its device's accession
    ULONGLONG fileSystemSerial = 0;
    std::map<std::wstring, SKnownFile> files;   // by device id and path in upper case
    std::map<std::wstring, ULONGLONG> sessions; // their numbers, by device id
    ULONGLONG lastSession = 0;
};

STable& Table() {
    static STable s_table;
    return s_table;
}

std::wstring KeyOf(const std::wstring& deviceId, const std::wstring& path) {
    return deviceId + L'\n' + ToUpperAscii(path);
}

/// Forgets all after a start-up, since the drives may have been changed by anyone since.
void ForgetAllIfRestarted(STable& table) {
    if (table.fileSystemSerial != CKivFile::FileSystemSerial()) {
        table.fileSystemSerial = CKivFile::FileSystemSerial();
        table.files.clear();
        table.sessions.clear();
    }
}

SFileStamp StampOf(CKivFile& file) {
    SFileStamp stamp;
    Check(file.GetFileStamp(stamp.size, stamp.lastWrite));
    return stamp;
}

/// Takes the file's writer out of the table, so that it is flushed and closed outside the table's lock: a drive that
/// hangs there must not hold back the files of the other players.
std::unique_ptr<CKivFile> TakeWriter(SKnownFile& file) {
    file.writerPosition.reset();
    return std::move(file.writer);
}

/// A writer taken out of the table, by its entry's key, and how its end went.
struct SEndedWriter {
    std::wstring key;
    std::unique_ptr<CKivFile> writer;
    HRESULT ended = S_OK;
    SFileStamp stamp;
};

/// Flushes and closes the writer, and takes the stamp that the file keeps once its writer is closed.
void EndWriter(SEndedWriter& file) {
    file.ended = Guarded([&] {
        const HRESULT flushed = file.writer->EndAsyncWriteFile(false);
        file.writer->Close();
        Check(flushed);
        file.stamp = StampOf(*file.writer);
    });
}

/// Back in the table: the entry takes the stamp, or is forgotten where the end failed. Answers the first failure.
HRESULT NoteEnded(STable& table, const std::vector<SEndedWriter>& files) {
    HRESULT result = S_OK;
    for (const SEndedWriter& file : files) {
        const auto known = table.files.find(file.key);
        if (known == table.files.end()) {
            continue;
        }
        if (FAILED(file.ended)) {
            result = FAILED(result) ? result : file.ended;
            table.files.erase(known);
        } else {
            known->second.stamp = file.stamp;
        }
    }
    return result;
}

} // namespace

std::optional<ByteView> CKnownBytes::Find(ULONGLONG offset, std::size_t size) const {
    auto run = m_runs.upper_bound(offset);
    if (run == m_runs.begin()) {
        return std::nullopt;
    }
    --run;
    const ULONGLONG begin = offset - run->first;
    if (begin + size > run->second.size()) {
        return std::nullopt;
    }
    return ByteView(run->second).subspan(static_cast<std::size_t>(begin), size);
}

std::vector<std::pair<ULONGLONG, ByteView>> CKnownBytes::Differences(ULONGLONG offset, ByteView bytes,
                                                                     std::size_t gap) const {
    std::vector<std::pair<std::size_t, std::size_t>> differing; // within `bytes`, the end excluded
    const auto mark = [&](std::size_t begin, std::size_t end) {
        if (!differing.empty() && begin - differing.back().second < gap) {
            differing.back().second = end;
        } else {
            differing.emplace_back(begin, end);
        }
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        const ULONGLONG position = offset + at;
        auto run = m_runs.upper_bound(position);
        const ULONGLONG nextKnown = run == m_runs.end() ? ULLONG_MAX : run->first;
        std::optional<ByteView> known;
        if (run != m_runs.begin() && std::prev(run)->first + std::prev(run)->second.size() > position) {
            const auto& [begin, runBytes] = *std::prev(run);
            known = ByteView(runBytes).subspan(static_cast<std::size_t>(position - begin));
        }
        if (!known) {
            // Unknown up to the next known run.
            const std::size_t end = static_cast<std::size_t>(std::min<ULONGLONG>(bytes.size(), nextKnown - offset));
            mark(at, end);
            at = end;
            continue;
        }
        const std::size_t length = std::min(known->size(), bytes.size() - at);
        for (std::size_t i = 0; i < length;) {
            if (bytes[at + i] == (*known)[i]) {
                ++i;
                continue;
            }
            const std::size_t begin = i;
            while (i < length && bytes[at + i] != (*known)[i]) {
                ++i;
            }
            mark(at + begin, at + i);
        }
        at += length;
    }
    std::vector<std::pair<ULONGLONG, ByteView>> parts;
    parts.reserve(differing.size());
    for (const auto& [begin, end] : differing) {
        parts.emplace_back(offset + begin, bytes.subspan(begin, end - begin));
    }
    return parts;
}

std::size_t CKnownBytes::Total() const {
    std::size_t total = 0;
    for (const auto& [offset, bytes] : m_runs) {
        total += bytes.size();
    }
    return total;
}

void CKnownBytes::Note(ULONGLONG offset, ByteView bytes, bool wholeFile) {
    if (bytes.empty()) {
        return;
    }
    // The runs that this one overlaps or touches become one.
    ULONGLONG begin = offset;
    ULONGLONG end = offset + bytes.size();
    auto first = m_runs.upper_bound(offset);
    if (first != m_runs.begin() && std::prev(first)->first + std::prev(first)->second.size() >= offset) {
        --first;
    }
    auto last = first;
    while (last != m_runs.end() && last->first <= end) {
        begin = std::min(begin, last->first);
        end = std::max<ULONGLONG>(end, last->first + last->second.size());
        ++last;
    }
    const std::size_t limit = wholeFile ? kWholeFileLimit : kRunLimit;
    std::size_t others = 0;
    if (!wholeFile) {
        others = Total();
        for (auto run = first; run != last; ++run) {
            others -= run->second.size();
        }
    }
    if (end - begin > limit || others + (end - begin) > kWholeFileLimit) {
        // Too much to keep: what is known there no longer holds.
        m_runs.erase(first, last);
        return;
    }
    Bytes merged(static_cast<std::size_t>(end - begin));
    for (auto run = first; run != last; ++run) {
        std::ranges::copy(run->second, merged.begin() + static_cast<std::ptrdiff_t>(run->first - begin));
    }
    std::ranges::copy(bytes, merged.begin() + static_cast<std::ptrdiff_t>(offset - begin));
    m_runs.erase(first, last);
    m_runs.emplace(begin, std::move(merged));
}

void CKnownBytes::Resize(ULONGLONG oldSize, ULONGLONG size) {
    if (size < oldSize) {
        m_runs.erase(m_runs.lower_bound(size), m_runs.end());
        if (!m_runs.empty()) {
            auto& [begin, bytes] = *m_runs.rbegin();
            bytes.resize(static_cast<std::size_t>(std::min<ULONGLONG>(bytes.size(), size - begin)));
        }
    } else if (size > oldSize) {
        Note(oldSize, Bytes(static_cast<std::size_t>(size - oldSize)), size <= kWholeFileLimit);
    }
}

namespace known_files {

SKnownFile& Checked(CKivFile& file, const std::wstring& deviceId, const std::wstring& path) {
    STable& table = Table();
    SKnownFile* known = nullptr;
    ULONGLONG session = 0;
    {
        const std::scoped_lock lock(table.lock);
        ForgetAllIfRestarted(table);
        known = &table.files[KeyOf(deviceId, path)];
        const auto open = table.sessions.find(deviceId);
        session = open == table.sessions.end() ? 0 : open->second;
    }
    // Anybody may have written it since, unless it shows no sign of that. A write session asks once: it holds the
    // accession, which shuts out the other processes of this DLL.
    if (session == 0 || known->checkedIn != session) {
        const SFileStamp stamp = StampOf(file);
        if (!known->stamp || !(*known->stamp == stamp)) {
            known->bytes.Clear();
        }
        known->stamp = stamp;
        known->checkedIn = session;
    }
    return *known;
}

void Forget(const std::wstring& deviceId, const std::wstring& path) {
    STable& table = Table();
    const std::scoped_lock lock(table.lock);
    if (const auto known = table.files.find(KeyOf(deviceId, path));
        known != table.files.end() && !known->second.writer) {
        table.files.erase(known);
    } else if (known != table.files.end()) {
        known->second.bytes.Clear();
        known->second.stamp.reset();
        known->second.checkedIn = 0;
    }
}

void Drop(const std::wstring& deviceId, const std::wstring& path) {
    STable& table = Table();
    std::unique_ptr<CKivFile> writer; // closed once the lock is left, which ends its write, flushed
    const std::scoped_lock lock(table.lock);
    if (const auto known = table.files.find(KeyOf(deviceId, path)); known != table.files.end()) {
        writer = TakeWriter(known->second);
        table.files.erase(known);
    }
}

void FinishWriting(const std::wstring& deviceId, const std::wstring& path) {
    STable& table = Table();
    std::vector<SEndedWriter> files;
    {
        const std::scoped_lock lock(table.lock);
        const auto known = table.files.find(KeyOf(deviceId, path));
        if (known == table.files.end() || !known->second.writer) {
            return;
        }
        files.push_back({known->first, TakeWriter(known->second)});
    }
    EndWriter(files.front());
    const std::scoped_lock lock(table.lock);
    Check(NoteEnded(table, files));
}

bool InSession(const std::wstring& deviceId) {
    STable& table = Table();
    const std::scoped_lock lock(table.lock);
    ForgetAllIfRestarted(table);
    return table.sessions.contains(deviceId);
}

} // namespace known_files

CWriteSession::CWriteSession(std::wstring deviceId) : m_deviceId(std::move(deviceId)) {
    STable& table = Table();
    const std::scoped_lock lock(table.lock);
    ForgetAllIfRestarted(table);
    table.sessions[m_deviceId] = ++table.lastSession;
}

CWriteSession::~CWriteSession() {
    STable& table = Table();
    std::vector<std::unique_ptr<CKivFile>> writers; // closed once the lock is left, which ends their writes, flushed
    const std::scoped_lock lock(table.lock);
    table.sessions.erase(m_deviceId);
    const std::wstring prefix = m_deviceId + L'\n';
    for (auto known = table.files.lower_bound(prefix);
         known != table.files.end() && known->first.starts_with(prefix);) {
        if (known->second.writer) {
            writers.push_back(TakeWriter(known->second));
            known = table.files.erase(known);
        } else {
            ++known;
        }
    }
}

void CWriteSession::Finish() {
    STable& table = Table();
    std::vector<SEndedWriter> files;
    {
        const std::scoped_lock lock(table.lock);
        const std::wstring prefix = m_deviceId + L'\n';
        for (auto known = table.files.lower_bound(prefix);
             known != table.files.end() && known->first.starts_with(prefix); ++known) {
            if (known->second.writer) {
                files.push_back({known->first, TakeWriter(known->second)});
            }
        }
    }
    std::ranges::for_each(files, EndWriter);
    const std::scoped_lock lock(table.lock);
    const HRESULT result = NoteEnded(table, files);
    table.sessions.erase(m_deviceId);
    Check(result);
}
