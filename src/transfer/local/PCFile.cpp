/*
 * Does file work through the Windows API on a stored path and, between Open and Close, on one
 * handle. Reading, writing and seeking use that handle, while questions about existence, size and
 * attributes go to the system by path. Deleting, copying and moving demand that the handle is
 * closed first. Copies and moves carry the source's times across through short-lived handles of
 * their own.
 */
#include "transfer/local/PCFile.h"

#include "platform/Files.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"

namespace {

template <class Result>
void RequireSystem(const Result& succeeded) {
    Require(succeeded, E_KIV_FILEACCESS);
}

// Asks for the directory entry without opening the file, so a file that another handle holds
// exclusively is found too.
std::optional<WIN32_FIND_DATAW> FindEntry(const std::wstring& path) {
    WIN32_FIND_DATAW entry{};
    const CFindHandle search(FindFirstFileW(path.c_str(), &entry));
    return search ? std::optional(entry) : std::nullopt;
}

CHandle OpenHandle(const std::wstring& path, DWORD access, DWORD disposition) {
    // Others may read meanwhile, but the open is refused if someone already has the file open for
    // writing.
    CHandle file(
        CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    RequireSystem(file);
    return file;
}

/// A read-only file can be neither replaced nor written. Answers the attributes that it had, if they were changed.
std::optional<DWORD> MakeWritable(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing file answers INVALID_FILE_ATTRIBUTES, which has the read-only bit set too, so it
    // must be ruled out first.
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
    return readOnly && SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL) ? std::optional(attributes)
                                                                               : std::nullopt;
}

void RestoreAttributes(const std::wstring& path, std::optional<DWORD> attributes) {
    if (attributes) {
        SetFileAttributesW(path.c_str(), *attributes);
    }
}

} // namespace

bool CPCFile::HasDriveLetter() const {
    return GetDriveLetter() >= L'A' && GetDriveLetter() <= L'Z';
}

wchar_t CPCFile::GetDriveLetter() const {
    // A path such as "c:\a" gives C. A network path gives a backslash, which HasDriveLetter
    // refuses.
    return m_path.empty() ? L'\0' : ToUpperAscii(m_path.substr(0, 1)).front();
}

void CPCFile::Open(DWORD access, DWORD disposition) {
    Require(HasDriveLetter(), E_KIV_NOTINITIALIZED);
    if (disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) {
        const std::wstring folder = FolderOf(m_path);
        Require(!folder.empty(), E_KIV_INVALIDPATH);
        RequireSystem(EnsureFolder(folder));
    }
    // The old handle goes first: it shares reading only, so reopening the same path for writing
    // would fail against it. If the new open fails, the object is left closed.
    Close();
    m_file = OpenHandle(m_path, access, disposition);
}

DWORD CPCFile::Write(ByteView bytes) {
    DWORD count = 0;
    RequireSystem(bytes.empty() ||
                  ::WriteFile(m_file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr));
    return count;
}

// At the end of the file this answers fewer bytes than asked, or 0, and doesn't throw, so callers
// must compare the count.
DWORD CPCFile::Read(ByteSpan buffer) {
    DWORD count = 0;
    RequireSystem(buffer.empty() ||
                  ::ReadFile(m_file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, nullptr));
    return count;
}

void CPCFile::Seek(LONG distance, DWORD method) {
    RequireSystem(SeekFile(m_file.Get(), distance, method));
}

DWORD CPCFile::GetPosition() const {
    // Moving by 0 from the current place reports the position and leaves it unchanged.
    const std::optional<LONGLONG> position = SeekFile(m_file.Get(), 0, FILE_CURRENT);
    RequireSystem(position);
    return static_cast<DWORD>(*position);
}

void CPCFile::SetEndOfFile() {
    RequireSystem(::SetEndOfFile(m_file.Get()));
}

void CPCFile::Flush() {
    RequireSystem(FlushFileBuffers(m_file.Get()));
}

FILETIME CPCFile::GetCreationTime() const {
    FILETIME time{};
    RequireSystem(GetFileTime(m_file.Get(), &time, nullptr, nullptr));
    return time;
}

void CPCFile::SetCreationTime(FILETIME time) {
    RequireSystem(SetFileTime(m_file.Get(), &time, nullptr, nullptr));
}

bool CPCFile::Exists() const {
    return FindEntry(m_path).has_value();
}

ULONGLONG CPCFile::GetFileSize() const {
    const std::optional<WIN32_FIND_DATAW> entry = FindEntry(m_path);
    RequireSystem(entry);
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 0x10 give 0x100000010.
    return ULONGLONG{entry->nFileSizeHigh} << 32 | entry->nFileSizeLow;
}

DWORD CPCFile::GetFileAttributes() const {
    const DWORD attributes = GetFileAttributesW(m_path.c_str());
    RequireSystem(attributes != INVALID_FILE_ATTRIBUTES);
    return attributes;
}

void CPCFile::SetFileAttributes(DWORD attributes) {
    Require(!IsOpen(), E_KIV_INVALIDSTATE);
    RequireSystem(SetFileAttributesW(m_path.c_str(), attributes));
}

void CPCFile::Delete() {
    Require(!IsOpen(), E_KIV_INVALIDSTATE);
    // DeleteFileW refuses a read-only file. The result can be ignored, because a missing file is
    // reported by the deletion itself.
    SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileW(m_path.c_str())) {
        const DWORD error = GetLastError();
        Fail(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? E_KIV_FILENOTFOUND : E_KIV_FILEACCESS);
    }
}

void CPCFile::CopyTo(const std::wstring& destination) {
    Require(!IsOpen(), E_KIV_INVALIDSTATE);
    SetFileAttributesW(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    RequireSystem(CopyFileW(m_path.c_str(), destination.c_str(), FALSE));
    WriteTimes(destination, ReadTimes());
}

void CPCFile::MoveTo(const std::wstring& destination) {
    Require(!IsOpen(), E_KIV_INVALIDSTATE);
    // Read before the move, since afterwards nothing is left at the source path.
    const STimes times = ReadTimes();

    // HasDriveLetter judges m_path, so the destination is put there before the check. Any throw up
    // to the Dismiss puts the source path back.
    const std::wstring source = std::exchange(m_path, destination);
    CScopeExit keepPath([&] { m_path = source; });
    Require(HasDriveLetter(), E_KIV_NOTINITIALIZED);
    // Paths that differ only in case name the same file, whose own attributes must then survive
    // the renaming.
    const std::optional<DWORD> attributes =
        EqualsIgnoringAsciiCase(source, m_path) ? std::nullopt : MakeWritable(m_path);
    // Without MOVEFILE_COPY_ALLOWED a move to another drive would fail.
    if (!MoveFileExW(source.c_str(), m_path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        RestoreAttributes(m_path, attributes);
        Fail(E_KIV_FILEACCESS);
    }
    // The file has moved by now, so the object must keep the new path even if writing the times
    // throws.
    keepPath.Dismiss();
    WriteTimes(m_path, times);
}

CPCFile::STimes CPCFile::ReadTimes() const {
    Require(HasDriveLetter(), E_KIV_NOTINITIALIZED);
    const CHandle file = OpenHandle(m_path, GENERIC_READ, OPEN_EXISTING);
    STimes times{};
    RequireSystem(GetFileTime(file.Get(), &times.creation, nullptr, &times.lastWrite));
    return times;
}

void CPCFile::WriteTimes(const std::wstring& path, STimes times) {
    // A copied or moved file has the attributes of its source.
    const std::optional<DWORD> attributes = MakeWritable(path);
    // Declared before the handle, so it runs after the handle is closed, on failure as well.
    const CScopeExit restore([&] { RestoreAttributes(path, attributes); });
    const CHandle file = OpenHandle(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    RequireSystem(SetFileTime(file.Get(), &times.creation, nullptr, &times.lastWrite));
    RequireSystem(FlushFileBuffers(file.Get()));
}
