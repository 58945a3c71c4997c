#include "device/filesystem/PathOperations.h"

#include "foundation/Trace.h"
#include "platform/Files.h"

#include <winioctl.h>

namespace drive {
namespace {

constexpr std::pair<LONG, DWORD> kAttributeBits[] = {
    {e_lFileAttribute_Archive, FILE_ATTRIBUTE_ARCHIVE},     {e_lFileAttribute_Compressed, FILE_ATTRIBUTE_COMPRESSED},
    {e_lFileAttribute_Directory, FILE_ATTRIBUTE_DIRECTORY}, {e_lFileAttribute_Encrypted, FILE_ATTRIBUTE_ENCRYPTED},
    {e_lFileAttribute_Hidden, FILE_ATTRIBUTE_HIDDEN},       {e_lFileAttribute_Normal, FILE_ATTRIBUTE_NORMAL},
    {e_lFileAttribute_ReadOnly, FILE_ATTRIBUTE_READONLY},   {e_lFileAttribute_System, FILE_ATTRIBUTE_SYSTEM},
    {e_lFileAttribute_Temporary, FILE_ATTRIBUTE_TEMPORARY},
};

CHandle OpenExisting(const std::wstring& path, DWORD access) {
    Require(Exists(path), E_KIV_FILENOTFOUND);
    CHandle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    Require(file, E_FAIL, "CTolvoFileSystem::CreateFile( %lS ) failed. LastError:%d", path, GetLastError());
    return file;
}

DATE ToDate(const FILETIME& time) {
    SYSTEMTIME parts{};
    DATE date = 0;
    FileTimeToSystemTime(&time, &parts);
    parts.wMilliseconds = 0;
    SystemTimeToVariantTime(&parts, &date);
    return date;
}

/// Another component that wants to hear of a file being replaced has created this event.
void PrepareToWrite(const std::wstring& source, const std::wstring& destination, bool replace) {
    if (const CHandle listener{
            OpenEventW(EVENT_MODIFY_STATE, FALSE,
                       std::wstring(L"Local\\TolvoFileSystem_").append(FileNameOf(destination)).c_str())}) {
        SetEvent(listener.Get());
    }
    Require(Exists(source), E_KIV_FILENOTFOUND);
    Require(replace || !Exists(destination), E_INVALIDARG);
}

} // namespace

bool MeansAbsent(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

std::optional<DWORD> AttributesOf(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        return attributes;
    }
    Require(MeansAbsent(GetLastError()), E_FAIL);
    return std::nullopt;
}

std::optional<WIN32_FILE_ATTRIBUTE_DATA> StampOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return data;
    }
    Require(MeansAbsent(GetLastError()), E_FAIL);
    return std::nullopt;
}

bool Exists(const std::wstring& path) {
    return AttributesOf(path).has_value();
}

bool IsFileExist(const std::wstring& path) {
    if (path.find_first_of(L"*?") == std::wstring::npos) {
        // A search would read the whole folder.
        const std::optional<DWORD> attributes = AttributesOf(path);
        return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }
    WIN32_FIND_DATAW entry{};
    const CFindHandle search(FindFirstFileW(path.c_str(), &entry));
    Require(search || MeansAbsent(GetLastError()), E_FAIL);
    return search && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

LONGLONG GetFileSize(const std::wstring& path) {
    // The system's cache knows the size of a file: opening it would be a call on the drive.
    if (const std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = StampOf(path);
        data && (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return LONGLONG{data->nFileSizeHigh} << 32 | data->nFileSizeLow;
    }
    const std::optional<LONGLONG> size = FileSize(OpenExisting(path, GENERIC_READ).Get());
    Require(size, E_FAIL);
    return *size;
}

SFileTimes GetFileTime(const std::wstring& path) {
    FILETIME creation{};
    FILETIME lastAccess{};
    FILETIME lastWrite{};
    Require(::GetFileTime(OpenExisting(path, GENERIC_READ).Get(), &creation, &lastAccess, &lastWrite), E_FAIL);
    return {ToDate(creation), ToDate(lastAccess), ToDate(lastWrite)};
}

LONG GetFileAttribute(const std::wstring& path) {
    const std::optional<DWORD> actual = AttributesOf(path);
    Require(actual, E_KIV_FILENOTFOUND);
    LONG attributes = 0;
    for (const auto& [ours, win32] : kAttributeBits) {
        attributes |= (*actual & win32) != 0 ? ours : 0;
    }
    return attributes;
}

void SetFileAttribute(const std::wstring& path, LONG attributes) {
    constexpr LONG kSettable = e_lFileAttribute_Archive | e_lFileAttribute_Hidden | e_lFileAttribute_Normal |
                               e_lFileAttribute_ReadOnly | e_lFileAttribute_System | e_lFileAttribute_Temporary;
    Require(Exists(path), E_KIV_FILENOTFOUND);
    if ((attributes & kSettable) != 0) {
        DWORD wanted = 0;
        for (const auto& [ours, win32] : kAttributeBits) {
            wanted |= (attributes & ours) != 0 ? win32 : 0;
        }
        Require(SetFileAttributesW(path.c_str(), wanted), E_FAIL);
        return;
    }
    Require(attributes == e_lFileAttribute_Compressed,
            attributes == e_lFileAttribute_Directory ? E_INVALIDARG : E_KIV_NOTSUPPORTED);
    USHORT format = COMPRESSION_FORMAT_DEFAULT;
    DWORD returned = 0;
    Require(DeviceIoControl(OpenExisting(path, GENERIC_READ | GENERIC_WRITE).Get(), FSCTL_SET_COMPRESSION, &format,
                            sizeof(format), nullptr, 0, &returned, nullptr),
            E_FAIL);
}

std::wstring GetVolumeLabel(const std::wstring& root) {
    std::array<wchar_t, 256> label{};
    Require(GetVolumeInformationW(root.c_str(), label.data(), label.size(), nullptr, nullptr, nullptr, nullptr, 0),
            E_FAIL);
    return label.data();
}

void SetVolumeLabel(const std::wstring& root, const wchar_t* label) {
    Require(SetVolumeLabelW(root.c_str(), label), E_FAIL);
}

void DeleteFile(const std::wstring& path) {
    const CFunctionLog scope(Untraced("CTolvoFileSystem::DeleteFileA"));
    if (Exists(path) && !DeleteFileW(path.c_str())) {
        AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::DeleteFile( %lS ) failed. LastError:%d", path, GetLastError());
    }
}

void MoveFile(const std::wstring& source, const std::wstring& destination, bool replace) {
    const CFunctionLog scope(Untraced("CTolvoFileSystem::MoveFileA"));
    PrepareToWrite(source, destination, replace);
    // In one step, so that a failure loses neither file.
    if (!MoveFileExW(source.c_str(), destination.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
        AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::MoveFile( Src:%lS, Dst:%lS ) failed. LastError:%d", source,
                              destination, GetLastError());
    }
}

void CopyFile(const std::wstring& source, const std::wstring& destination, bool replace) {
    Check(Traced("CTolvoFileSystem::CopyFileA", [&] {
        PrepareToWrite(source, destination, replace);
        TraceLine(R"(::CopyFileW( "%s", "%s", %s )...)", source, destination, replace ? "FALSE" : "TRUE");
        const BOOL copied = CopyFileW(source.c_str(), destination.c_str(), !replace);
        TraceLine("::CopyFileW()... isRtn = %d", copied);
        if (copied) {
            return S_OK;
        }
        const DWORD error = GetLastError();
        AppendLogText("CTolvoFileSystem::CopyFile( Src:%lS, Dst:%lS ) failed. LastError:%d", source, destination,
                      error);
        TraceLine(error == ERROR_DISK_FULL ? "Error : ERROR_DISK_FULL." : "Error : Not ERROR_DISK_FULL.");
        return error == ERROR_DISK_FULL ? E_KIV_MEDIUMFULL : E_KIV_WRITEFAILED;
    }));
}

} // namespace drive
