// Each handler gets the system's own function and the caller's arguments, and serves a function's A and W forms alike.
#include "sim/player/DriveCalls.h"

#include "platform/Text.h"
#include "sim/player/DriveTable.h"
#include "sim/player/ImportRedirector.h"

namespace sim {
namespace {

CDriveTable& Drives() {
    return CDriveTable::Instance();
}

template <class Function>
Function* SystemFunction(const char* name) {
    // Looks in the exports of kernel32, which redirecting a module's imports does not touch.
    return FindExport<Function>(GetModuleHandleW(L"kernel32"), name);
}

// These two go past the redirection, so that they do not count as the plug-in's.
ULONGLONG PositionOf(HANDLE file) {
    static const auto s_seek = SystemFunction<decltype(SetFilePointerEx)>("SetFilePointerEx");
    LARGE_INTEGER position{};
    // A move by 0 from the current position reports that position and leaves it as it is.
    s_seek(file, {}, &position, FILE_CURRENT);
    return position.QuadPart;
}

ULONGLONG SizeOf(HANDLE file) {
    static const auto s_getSize = SystemFunction<decltype(GetFileSizeEx)>("GetFileSizeEx");
    LARGE_INTEGER size{};
    s_getSize(file, &size);
    return size.QuadPart;
}

// Lists the kinds that change nothing, so a kind added to `EIo` counts as a change, and is refused
// under write protection, until it is named here.
bool Changes(EIo kind) {
    return kind != EIo::Open && kind != EIo::Read && kind != EIo::Flush && kind != EIo::Seek && kind != EIo::Query &&
           kind != EIo::FreeSpace && kind != EIo::Control;
}

/// What a function that returns `Result` answers when it fails.
template <class Result>
Result Failure() {
    // `Run` compares a result with this value to tell success from failure, so it has to match
    // what the system's functions of that type return.
    if constexpr (std::is_same_v<Result, HANDLE>) {
        return INVALID_HANDLE_VALUE;
    } else if constexpr (std::is_same_v<Result, DWORD>) {
        return MAXDWORD;
    } else {
        return FALSE;
    }
}

/// One call on a simulated drive. It leaves its error as the thread's last, whatever the bookkeeping did to that.
class CCall {
public:
    // Asks the monitor only while the player is connected. A missing player then outranks write
    // protection, which outranks the monitor's own error.
    CCall(EIo kind, STarget target) : m_kind(kind), m_target(std::move(target)) {
        const SConnection* connection = m_target.connection.get();
        if (connection && connection->alive) {
            m_verdict = Player().io.OnCall(kind, m_target.path);
        }
        if (!connection || !connection->alive) { // asked again, because an action may have unplugged it
            m_verdict.error = ERROR_DEVICE_NOT_CONNECTED;
        } else if (Player().writeProtected && Changes(kind)) {
            m_verdict.error = ERROR_WRITE_PROTECT;
        }
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;
    // Runs after the handler has worked out its result, so calls made in between, such as those
    // for sizes and positions, cannot leave their own error behind.
    ~CCall() { SetLastError(m_verdict.error); }

    /// False once the call has failed.
    explicit operator bool() const { return m_verdict.error == ERROR_SUCCESS || m_succeeded; }
    // Needs a connection, which an empty drive lacks, so test the call before using this.
    SHardware& Player() const { return *m_target.connection->player; }
    // Half of a request for 1000 bytes is 500; a single byte becomes 0.
    DWORD Allowed(DWORD size) const { return m_verdict.shortened ? size / 2 : size; }
    /// 0 once the call has failed.
    ULONGLONG SizeOf(const std::wstring& path) const { return *this ? Player().medium.SizeOf(path) : 0; }
    // Changes only what `OnChanged` will be told; the constructor has already given the monitor
    // the original path.
    void RecordAs(std::wstring text) { m_target.path = std::move(text); }

    // For handlers that answer by themselves instead of through `Run`.
    BOOL Finish(DWORD error) {
        m_verdict.error = error;
        return error == ERROR_SUCCESS;
    }

    /// Makes the system's call, unless this one has failed already.
    template <class Real, class... Arguments>
    auto Run(Real real, Arguments... arguments) {
        using Result = decltype(real(arguments...));
        if (!*this) {
            return Failure<Result>();
        }
        const Result result = real(arguments...);
        // Kept after a success as well, since some functions report through it: `CreateFileW` with
        // `CREATE_ALWAYS` leaves `ERROR_ALREADY_EXISTS` when it replaced a file.
        m_verdict.error = GetLastError();
        m_succeeded = result != Failure<Result>();
        // The monitor hears of a change only once it has really happened.
        if (m_succeeded && Changes(m_kind)) {
            Player().io.OnChanged(m_kind, m_target.path);
        }
        return result;
    }

    /// The same for a call that takes a file from one size to another.
    template <class Real, class... Arguments>
    auto RunResizing(ULONGLONG oldSize, ULONGLONG newSize, Real real, Arguments... arguments) {
        // Checked before the system's call: with the error set here, `Run` returns a failure
        // without calling `real`.
        if (*this && !Player().medium.HasRoom(oldSize, newSize)) {
            Finish(ERROR_DISK_FULL);
        }
        const auto result = Run(real, arguments...);
        // A failed call leaves the medium's account of its space as it was.
        if (m_succeeded) {
            Player().medium.OnResized(oldSize, newSize);
        }
        return result;
    }

    /// Notes that a handle, unless it is none, leads to this call's target.
    HANDLE Opened(HANDLE handle) const {
        if (handle != INVALID_HANDLE_VALUE) {
            // Later calls that get only the handle find their target, and with it the connection,
            // through this entry.
            Drives().AddHandle(handle, m_target);
        }
        return handle;
    }

private:
    EIo m_kind;
    STarget m_target;
    CIoMonitor::SVerdict m_verdict;
    bool m_succeeded = false;
};

// The handlers, which run when the first argument lies on a simulated drive.

template <EIo Kind>
constexpr auto kPlain =
    [](const STarget& target, auto real, auto... arguments) { return CCall(Kind, target).Run(real, arguments...); };

constexpr auto kOpen = [](const STarget& target, auto real, auto path, DWORD access, DWORD sharing,
                          SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags, HANDLE model) {
    if (target.isVolume) {
        CCall call(EIo::Control, target);
        // An event gives a unique handle that `CloseHandle` accepts, and the table leads
        // `DeviceIoControl` from it to the player.
        return call.Opened(call.Run(CreateEventW, nullptr, FALSE, FALSE, nullptr)); // any handle will do
    }
    const bool writes = (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
    // Any disposition but `OPEN_EXISTING` may create or empty a file, so it counts as writing even
    // when only read access is asked for.
    CCall call(writes || disposition != OPEN_EXISTING ? EIo::OpenForWriting : EIo::Open, target);
    // Only these two discard what a file holds. Its old size is then booked as freed; for the
    // others both sizes are 0, which changes nothing.
    const bool empties = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
    return call.Opened(call.RunResizing(empties ? call.SizeOf(target.path) : 0, 0, real, path, access, sharing,
                                        security, disposition, flags, model));
};

constexpr auto kSearch = [](const STarget& target, auto real, auto... arguments) {
    CCall call(EIo::Query, target);
    // Noting the search handle lets `FindNextFileW` and `FindClose` reach the same target.
    return call.Opened(call.Run(real, arguments...));
};

constexpr auto kClose = [](const STarget& target, auto real, HANDLE handle) {
    // As a FAT volume does, a file that was changed takes its last-write time when the handle that changed it closes:
    // what a handle still open reads of it is not final.
    if (Drives().RemoveHandle(handle) && target.connection && target.connection->alive) {
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        // Has to come before `real`, as it needs the handle open.
        SetFileTime(handle, nullptr, nullptr, &now);
    }
    return real(handle);
};

// The count is cleared before anything can fail, so a refused call reports 0 bytes, and `read`
// must not be null.
constexpr auto kRead = [](const STarget& target, auto real, HANDLE file, void* buffer, DWORD size, DWORD* read,
                          OVERLAPPED* overlapped) {
    *read = 0;
    CCall call(EIo::Read, target);
    // A shortened read still succeeds, with fewer bytes than asked for: a request for 4096 yields
    // at most 2048.
    const BOOL done = call.Run(real, file, buffer, call.Allowed(size), read, overlapped);
    if (done) {
        call.Player().io.OnTransferred(EIo::Read, *read);
    }
    return done;
};

constexpr auto kWrite = [](const STarget& target, auto real, HANDLE file, const void* buffer, DWORD size,
                           DWORD* written, OVERLAPPED* overlapped) {
    *written = 0;
    CCall call(EIo::Write, target);
    // Read before the write, which moves the file position. An overlapped write brings its own
    // offset in two halves: a high part of 1 and a low part of 0 mean 4294967296.
    const ULONGLONG start =
        overlapped ? ULONGLONG{overlapped->OffsetHigh} << 32 | overlapped->Offset : PositionOf(file);
    const ULONGLONG oldSize = SizeOf(file);
    // A write of no bytes does not lengthen a file, even when the position lies beyond its end.
    const ULONGLONG end = size == 0 ? 0 : start + call.Allowed(size);
    // The file grows only when the write passes its end. In a file of 1000 bytes, 200 written at
    // 500 leave 1000, while 200 written at 900 make 1100.
    const BOOL done =
        call.RunResizing(oldSize, std::max(oldSize, end), real, file, buffer, call.Allowed(size), written, overlapped);
    if (done) {
        call.Player().io.OnTransferred(EIo::Write, *written);
        // Makes `kClose` renew the last-write time.
        Drives().NoteChange(file);
    }
    return done;
};

constexpr auto kResize = [](const STarget& target, auto real, HANDLE file) {
    // `SetEndOfFile` cuts or extends the file to its current position, so that position is the new
    // size.
    const BOOL done = CCall(EIo::Resize, target).RunResizing(SizeOf(file), PositionOf(file), real, file);
    if (done) {
        Drives().NoteChange(file);
    }
    return done;
};

constexpr auto kDelete = [](const STarget& target, auto real, auto path) {
    CCall call(EIo::Delete, target);
    return call.RunResizing(call.SizeOf(target.path), 0, real, path);
};

constexpr auto kMove = [](const STarget& target, auto real, auto from, auto to, auto... flags) {
    // A destination on no simulated drive leaves this empty.
    const std::wstring destination = Drives().Find(to).value_or(STarget{}).path;
    CCall call(EIo::Move, target);
    // The monitor was asked about the source alone; the note of the finished move names both ends.
    call.RecordAs(target.path + L" -> " + destination);
    // A file that the move replaces gives up its space. Renaming `\A.mp3` to `\a.mp3` replaces
    // nothing, though the destination seems to exist already.
    const ULONGLONG replaced = EqualsIgnoringAsciiCase(target.path, destination) ? 0 : call.SizeOf(destination);
    return call.RunResizing(replaced, 0, real, from, to, flags...);
};

constexpr auto kControl = [](const STarget& target, auto, HANDLE, DWORD code, void* input, DWORD inputSize,
                             void* output, DWORD outputSize, DWORD* returned, OVERLAPPED*) -> BOOL {
    CCall call(EIo::Control, target);
    *returned = outputSize;
    // The system's function is never called: the SCSI model fills the output, and its error
    // becomes the call's. The returned size is the whole output size, even on failure.
    return call && call.Finish(call.Player().scsi.Control(code, {static_cast<const BYTE*>(input), inputSize},
                                                          {static_cast<BYTE*>(output), outputSize}));
};

// The outputs of both free-space functions are optional. `type_identity_t` lets `T` follow from
// the pointer alone, so a braced value can be passed.
template <class T>
void SetIfAsked(T* output, const std::type_identity_t<T>& value) {
    if (output) {
        *output = value;
    }
}

constexpr auto kFreeBytes = [](const STarget& target, auto, auto, ULARGE_INTEGER* forCaller, ULARGE_INTEGER* total,
                               ULARGE_INTEGER* free) -> BOOL {
    const CCall call(EIo::FreeSpace, target);
    if (call) {
        const CMedium& medium = call.Player().medium;
        // The caller's share equals all the free space, as the medium knows no quotas.
        SetIfAsked(forCaller, {.QuadPart = medium.FreeSpace()});
        SetIfAsked(total, {.QuadPart = medium.Capacity()});
        SetIfAsked(free, {.QuadPart = medium.FreeSpace()});
    }
    return static_cast<bool>(call);
};

constexpr auto kFreeClusters = [](const STarget& target, auto, auto, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                                  DWORD* free, DWORD* total) -> BOOL {
    constexpr DWORD kSectorSize = 512;
    const CCall call(EIo::FreeSpace, target);
    if (call) {
        const CMedium& medium = call.Player().medium;
        SetIfAsked(sectorsPerCluster, medium.ClusterSize() / kSectorSize);
        SetIfAsked(bytesPerSector, kSectorSize);
        // Whole clusters only; the division drops a remainder.
        SetIfAsked(free, static_cast<DWORD>(medium.FreeSpace() / medium.ClusterSize()));
        SetIfAsked(total, static_cast<DWORD>(medium.Capacity() / medium.ClusterSize()));
    }
    return static_cast<bool>(call);
};

constexpr auto kGetLabel = [](const STarget& target, auto real, LPCWSTR root, LPWSTR label, DWORD size,
                              auto... further) {
    CCall call(EIo::Query, target);
    // `lstrcpynW` cuts the label to `size` - 1 characters and ends it with a zero. The system's
    // call below gets no label buffer, so it fills in the other values without overwriting this
    // one.
    if (call && label) {
        lstrcpynW(label, call.Player().medium.Label().c_str(), static_cast<int>(size));
    }
    return call.Run(real, root, nullptr, 0, further...);
};

constexpr auto kSetLabel = [](const STarget& target, auto, LPCWSTR, LPCWSTR label) -> BOOL {
    // Counts as a change of attributes, so write protection refuses it.
    const CCall call(EIo::SetAttributes, target);
    if (call) {
        call.Player().medium.SetLabel(TextView(label));
    }
    return static_cast<bool>(call);
};

// Makes no `CCall`, so the monitor does not see it and the last error stays untouched.
constexpr auto kDriveType = [](const STarget& target, auto, auto) -> UINT {
    return target.connection ? DRIVE_REMOVABLE : DRIVE_NO_ROOT_DIR;
};

/// The place of a function in the import tables. `Line` keeps functions of one type and one handler apart.
template <class Function, auto Handler, int Line>
struct SThunk;

template <class Result, class Subject, class... Arguments, auto Handler, int Line>
struct SThunk<Result WINAPI(Subject, Arguments...), Handler, Line> {
    // One slot for each instantiation. `CloseHandle` and `FindClose` have the same type and
    // handler, so without `Line` they would share it and one would call the other's function.
    static inline Result(WINAPI* s_real)(Subject, Arguments...) = nullptr;

    static Result WINAPI Call(Subject subject, Arguments... arguments) {
        // The type of the first argument picks the overload: a handle, a wide path or a narrow
        // one.
        const std::optional<STarget> target = Drives().Find(subject);
        return target ? Handler(*target, s_real, subject, arguments...) : s_real(subject, arguments...);
    }

    static void Install(HMODULE module, const char* name) {
        // Set before the import changes, because another thread may enter `Call` from that moment
        // on.
        s_real = SystemFunction<Result WINAPI(Subject, Arguments...)>(name);
        RedirectImport(module, name, reinterpret_cast<void*>(&Call));
    }
};

// Two calls whose first argument does not say which drive they concern.

DWORD WINAPI OnGetLogicalDrives() {
    static const auto s_real = SystemFunction<decltype(GetLogicalDrives)>("GetLogicalDrives");
    // With a player in F only, the bits of E and G, together 0x50, are cleared.
    return s_real() & ~Drives().EmptyDrives();
}

BOOL WINAPI OnCopyFile(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    static const auto s_real = SystemFunction<decltype(CopyFileW)>("CopyFileW");
    const std::optional<STarget> source = Drives().Find(from);
    // Asks whether the source may be read. The temporary ends with the condition, so its error is
    // already the thread's last when `FALSE` is returned.
    if (source && !CCall(EIo::Read, *source)) {
        return FALSE;
    }
    const std::optional<STarget> destination = Drives().Find(to);
    if (!destination) {
        return s_real(from, to, failIfExists);
    }
    CCall call(EIo::Copy, *destination);
    std::error_code missing;
    // The check above guarantees a connection for a simulated source. With the error code a
    // missing source does not throw but counts as size 0, and `CopyFileW` reports the failure
    // itself.
    const ULONGLONG size =
        std::filesystem::file_size(source ? source->connection->player->medium.Path(source->path) : from, missing);
    const BOOL done =
        call.RunResizing(call.SizeOf(destination->path), missing ? 0 : size, s_real, from, to, failIfExists);
    if (done && !missing) {
        call.Player().io.OnTransferred(EIo::Write, size);
    }
    return done;
}

} // namespace

void RedirectDriveCalls(HMODULE module) {
    // Creates the table before the first import leads here.
    Drives();
// Each use needs a line of its own, since the line number tells thunks apart. A function that the
// module does not import is passed over silently.
#define REDIRECT(function, handler) SThunk<decltype(function), handler, __LINE__>::Install(module, #function)
    REDIRECT(CreateFileA, kOpen);
    REDIRECT(CreateFileW, kOpen);
    REDIRECT(CloseHandle, kClose);
    REDIRECT(ReadFile, kRead);
    REDIRECT(WriteFile, kWrite);
    REDIRECT(FlushFileBuffers, kPlain<EIo::Flush>);
    REDIRECT(SetEndOfFile, kResize);
    REDIRECT(SetFilePointer, kPlain<EIo::Seek>);
    REDIRECT(SetFilePointerEx, kPlain<EIo::Seek>);
    REDIRECT(GetFileSize, kPlain<EIo::Query>);
    REDIRECT(GetFileSizeEx, kPlain<EIo::Query>);
    REDIRECT(GetFileTime, kPlain<EIo::Query>);
    REDIRECT(GetFileInformationByHandle, kPlain<EIo::Query>);
    REDIRECT(GetFileAttributesW, kPlain<EIo::Query>);
    REDIRECT(GetFileAttributesExW, kPlain<EIo::Query>);
    REDIRECT(SetFileAttributesW, kPlain<EIo::SetAttributes>);
    REDIRECT(FindFirstFileW, kSearch);
    REDIRECT(FindNextFileW, kPlain<EIo::Query>);
    REDIRECT(FindClose, kClose);
    REDIRECT(DeleteFileW, kDelete);
    REDIRECT(MoveFileW, kMove);
    REDIRECT(MoveFileExW, kMove);
    REDIRECT(CreateDirectoryW, kPlain<EIo::MakeFolder>);
    REDIRECT(RemoveDirectoryW, kPlain<EIo::Delete>);
    REDIRECT(DeviceIoControl, kControl);
    REDIRECT(GetDiskFreeSpaceW, kFreeClusters);
    REDIRECT(GetDiskFreeSpaceExA, kFreeBytes);
    REDIRECT(GetDiskFreeSpaceExW, kFreeBytes);
    REDIRECT(GetVolumeInformationW, kGetLabel);
    REDIRECT(SetVolumeLabelW, kSetLabel);
    REDIRECT(GetDriveTypeA, kDriveType);
    REDIRECT(GetDriveTypeW, kDriveType);
#undef REDIRECT
    // These have handlers of their own, as a thunk looks only at the first argument.
    RedirectImport(module, "GetLogicalDrives", reinterpret_cast<void*>(&OnGetLogicalDrives));
    RedirectImport(module, "CopyFileW", reinterpret_cast<void*>(&OnCopyFile));
}

} // namespace sim
