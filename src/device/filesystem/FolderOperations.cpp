#include "device/filesystem/PathOperations.h"

#include "foundation/Trace.h"
#include "platform/Files.h"

namespace drive {
namespace {

constexpr std::size_t kRootLength = 3;

std::wstring WithBackslash(const std::wstring& path) {
    return JoinPath(path, L"");
}

struct SEntry {
    std::wstring path;
    DWORD attributes;
    ULONGLONG size;

    bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    /// A link is never entered: it may lead to the PC.
    bool CanBeEntered() const { return IsFolder() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0; }
};

std::vector<SEntry> ListFolder(const std::wstring& folder) {
    std::vector<SEntry> entries;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + L'*';
    const CFindHandle search(FindFirstFileW(pattern.c_str(), &found));
    if (!search) {
        // Only an empty root has not even "." in it.
        Require(GetLastError() == ERROR_FILE_NOT_FOUND, E_FAIL,
                "CTolvoFileSystem::FindFirstFile( %lS ) faild. LastError:%d", pattern, GetLastError());
        return entries;
    }
    do {
        if (const std::wstring_view name = found.cFileName; name != L"." && name != L"..") {
            entries.push_back({folder + found.cFileName, found.dwFileAttributes,
                               ULONGLONG{found.nFileSizeHigh} << 32 | found.nFileSizeLow});
        }
    } while (FindNextFileW(search.Get(), &found));
    Require(GetLastError() == ERROR_NO_MORE_FILES, E_FAIL, "CTolvoFileSystem::FindNextFile() E_FAIL  GetLastError()=%d",
            GetLastError());
    return entries;
}

/// Also a read-only one.
bool Remove(const std::wstring& path, bool isFolder) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    return isFolder ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
}

void RemoveFolderTree(const std::wstring& folder, bool withFolders, bool withFiles) {
    for (const SEntry& entry : ListFolder(folder)) {
        Require(entry.IsFolder() ? withFolders : withFiles, E_INVALIDARG);
        if (entry.CanBeEntered()) {
            RemoveFolderTree(entry.path + L'\\', withFolders, withFiles);
        } else if (entry.IsFolder()) {
            Require(Remove(entry.path, true), E_FAIL);
        } else if (Exists(entry.path)) {
            const bool writable = SetFileAttributesW(entry.path.c_str(), FILE_ATTRIBUTE_ARCHIVE);
            Require(DeleteFileW(entry.path.c_str()) && writable, E_FAIL);
        }
    }
    Require(Remove(folder, true), E_FAIL);
}

/// Whether a folder, with its backslash, is a link. Throws when the drive cannot say, lest a link be entered.
bool IsLink(const std::wstring& folder) {
    return folder.size() > kRootLength &&
           (AttributesOf(FolderOf(folder)).value_or(0) & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

/// A file of that name is none, whether or not the system takes the backslash behind it for part of the name: making
/// the folder then fails, and says so.
bool IsExistingFolder(const std::wstring& folder) {
    return (AttributesOf(folder).value_or(0) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CheckToExistFolder(const std::wstring& path, bool nested) {
    const CFunctionLog scope(Untraced("CTolvoFileSystem::CheckToExistFolder"));
    for (std::size_t end = path.find(L'\\', kRootLength + 1); end != std::wstring::npos;
         end = path.find(L'\\', end + 1)) {
        const std::wstring level = path.substr(0, end + 1);
        if (IsExistingFolder(level)) {
            continue;
        }
        Require(nested || level == path, E_INVALIDARG);
        if (!CreateDirectoryW(level.c_str(), nullptr)) {
            AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::CreateDirectory( %lS ) failed. LastError:%d", level,
                                  GetLastError());
        }
    }
}

} // namespace

HRESULT CreateDirectory(const std::wstring& path, bool nested, bool replace) {
    const std::wstring folder = WithBackslash(path);
    if (IsExistingFolder(folder)) {
        if (!replace) {
            return E_INVALIDARG;
        }
        RemoveDirectory(folder, true, true);
    }
    CheckToExistFolder(folder, nested);
    return S_OK;
}

void RemoveDirectory(const std::wstring& path, bool withFolders, bool withFiles) {
    const std::wstring folder = WithBackslash(path);
    Require(withFiles || Exists(folder), E_INVALIDARG);
    if (!RemoveDirectoryW(folder.c_str())) {
        Require(!IsLink(folder), E_FAIL);
        RemoveFolderTree(folder, withFolders, withFiles);
    }
}

void EraseFolderTree(const std::wstring& folder, const std::atomic<bool>& stop) {
    const auto remove = [](const std::wstring& path, bool isFolder) {
        if (!Remove(path, isFolder)) {
            Fail(LastErrorResult());
        }
    };
    for (const SEntry& entry : IsLink(folder) ? std::vector<SEntry>() : ListFolder(folder)) {
        Require(!stop, E_ABORT);
        if (entry.CanBeEntered()) {
            EraseFolderTree(entry.path + L'\\', stop);
        } else {
            remove(entry.path, entry.IsFolder());
        }
    }
    if (folder.size() > kRootLength) {
        remove(folder, true);
    }
}

LONGLONG SizeOnDisk(const std::wstring& folder, ULONG clusterSize) {
    LONGLONG size = 0;
    // A folder that cannot be listed adds nothing.
    Guarded([&] {
        if (!Exists(folder) || IsLink(folder)) {
            return;
        }
        for (const SEntry& entry : ListFolder(folder)) {
            size += entry.CanBeEntered() ? SizeOnDisk(entry.path + L'\\', clusterSize)
                                         : static_cast<LONGLONG>(RoundUp(entry.size, clusterSize));
        }
    });
    return size;
}

} // namespace drive
