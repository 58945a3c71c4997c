// What can be done to a player's drive by full path alone. Failures are thrown.
#pragma once

#include "api/ResultCodes.h"

#include <atomic>
#include <optional>
#include <string>

/// File attributes as the interface has them; these are not Win32's bits.
enum EKivFileAttribute : LONG {
    e_lFileAttribute_Archive = 0x1,
    e_lFileAttribute_Compressed = 0x2,
    e_lFileAttribute_Directory = 0x4,
    e_lFileAttribute_Encrypted = 0x8,
    e_lFileAttribute_Hidden = 0x10,
    e_lFileAttribute_Normal = 0x20,
    e_lFileAttribute_ReadOnly = 0x40,
    e_lFileAttribute_System = 0x80,
    e_lFileAttribute_Temporary = 0x100,
};

struct SFileTimes {
    DATE creation;
    DATE lastAccess;
    DATE lastWrite;
};

namespace drive {

/// Whether an error of a look-up means that nothing is there, as opposed to that the drive could not say.
bool MeansAbsent(DWORD error);

// These three throw E_FAIL when the drive cannot say.
/// Win32's bits; none for what is absent.
std::optional<DWORD> AttributesOf(const std::wstring& path);
bool Exists(const std::wstring& path);
/// Size, times and attributes; none for what is absent.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> StampOf(const std::wstring& path);
/// False for a folder. With wildcards, the first match decides.
bool IsFileExist(const std::wstring& path);

LONGLONG GetFileSize(const std::wstring& path);
/// UTC, in whole seconds.
SFileTimes GetFileTime(const std::wstring& path);
LONG GetFileAttribute(const std::wstring& path);
void SetFileAttribute(const std::wstring& path, LONG attributes);
std::wstring GetVolumeLabel(const std::wstring& root);
void SetVolumeLabel(const std::wstring& root, const wchar_t* label);

/// That the file is missing is no failure.
void DeleteFile(const std::wstring& path);
void MoveFile(const std::wstring& source, const std::wstring& destination, bool replace);
void CopyFile(const std::wstring& source, const std::wstring& destination, bool replace);

/// A folder that exists is E_INVALIDARG or, with `replace`, is emptied.
[[nodiscard]] HRESULT CreateDirectory(const std::wstring& path, bool nested, bool replace);
void RemoveDirectory(const std::wstring& path, bool withFolders, bool withFiles);

/// Removes a folder, which ends in a backslash, with all that it holds; a drive's root is only emptied. E_ABORT once
/// `stop` is set.
void EraseFolderTree(const std::wstring& folder, const std::atomic<bool>& stop);
/// Of the files in and below a folder, in whole clusters.
LONGLONG SizeOnDisk(const std::wstring& folder, ULONG clusterSize);

} // namespace drive
