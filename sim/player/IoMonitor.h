#pragma once

#include "platform/Handle.h"
#include "platform/Thread.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

/// The kinds of call that reach a player's drive.
enum class EIo {
    Open,
    OpenForWriting,
    Read,
    Write,
    Flush,
    Resize,
    Seek,
    Delete, // a file or a folder
    Move,
    Copy, // by its destination
    MakeFolder,
    SetAttributes, // and the volume label
    Query,         // attributes, sizes, searches and the volume label
    FreeSpace,
    Control, // opening the volume, and each command
};

/// Picks calls: {EIo::Write, 3} is the third write from now, {.kind = EIo::Read, .path = L"04CNTINF"} every read of
/// that file.
struct SIoSelector {
    static constexpr int kEvery = 0;

    EIo kind;
    int nth = kEvery;
    std::wstring path; // any part of it, in either case
};

/// Keeps a thread of the plug-in waiting at a call until it is released or destroyed.
class CIoGate {
public:
    CIoGate(const CIoGate&) = delete;
    CIoGate& operator=(const CIoGate&) = delete;
    ~CIoGate() { Release(); }

    /// False when no thread came within half a minute.
    [[nodiscard]] bool WaitUntilReached() const;
    void Release() const;

private:
    friend class CIoMonitor;

    struct SEvents {
        CHandle reached{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
        CHandle released{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    };

    explicit CIoGate(std::shared_ptr<SEvents> events) : m_events(std::move(events)) {}

    std::shared_ptr<SEvents> m_events;
};

/// Counts, records and spoils the plug-in's calls on one drive. Paths have no drive letter. Any thread may call.
///
///     for (int n = 1;; ++n) {                  // a sweep
///         player.Io().Reset();
///         player.Io().Fail({EIo::Write, n});
///         ...
///         if (player.Io().FaultCount() == 0) break;
///     }
class CIoMonitor {
public:
    using Action = std::function<void(const std::wstring& path)>;

    struct SVerdict {
        DWORD error = ERROR_SUCCESS;
        bool shortened = false;
    };

    void Fail(SIoSelector calls, DWORD error = ERROR_IO_DEVICE) { Add(std::move(calls), {.error = error}, {}); }
    /// A read or write succeeds with half of its bytes.
    void Shorten(SIoSelector calls) { Add(std::move(calls), {.shortened = true}, {}); }
    /// `action` runs on the calling thread before the call, with no lock held: it may block, or unplug the player.
    void Before(SIoSelector calls, Action action) { Add(std::move(calls), {}, std::move(action)); }
    [[nodiscard]] CIoGate Hold(SIoSelector calls);
    /// Forgets the faults, actions, counts and paths.
    void Reset();

    int Count(EIo kind) const;
    /// How many calls were failed or shortened.
    int FaultCount() const;
    /// The paths of the calls that succeeded in changing something, oldest first: OpenForWriting, Write (once for a run
    /// on one file), Resize, Delete, Copy, MakeFolder, SetAttributes, and Move as "from -> to".
    std::vector<std::wstring> Paths(EIo kind) const;
    /// The bytes that the successful reads or writes carried; a copy's count as written.
    ULONGLONG Bytes(EIo kind) const;
    /// The calls of each kind on each path, in upper case: the files and folders that were touched.
    std::map<std::wstring, std::map<EIo, int>> CallsByPath() const;

    // For the drive.
    SVerdict OnCall(EIo kind, const std::wstring& path);
    void OnChanged(EIo kind, const std::wstring& path);
    void OnTransferred(EIo kind, ULONGLONG bytes);

private:
    struct SRule {
        SIoSelector calls;
        SVerdict verdict;
        Action action;
        int seen = 0;
    };

    void Add(SIoSelector calls, SVerdict verdict, Action action);

    mutable CSlimLock m_lock; // guards all below
    std::vector<SRule> m_rules;
    mutable std::map<EIo, int> m_counts;
    mutable std::map<EIo, std::vector<std::wstring>> m_paths;
    mutable std::map<EIo, ULONGLONG> m_bytes;
    std::map<std::wstring, std::map<EIo, int>> m_callsByPath;
    int m_faultCount = 0;
};

} // namespace sim
