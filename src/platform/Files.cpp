#include "platform/Files.h"

#include <shlobj.h>

namespace {

constexpr const wchar_t* kSeparators = L"\\/";
constexpr DWORD kLongestPath = 0x8000;

} // namespace

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
    return std::wstring(folder.substr(0, folder.find_last_not_of(L'\\') + 1)).append(L"\\").append(name);
}

std::wstring FolderOf(std::wstring_view path) {
    const std::size_t separator = path.find_last_of(kSeparators);
    return std::wstring(path.substr(0, separator == std::wstring_view::npos ? 0 : separator));
}

std::wstring_view FileNameOf(std::wstring_view path) {
    return path.substr(path.find_last_of(kSeparators) + 1);
}

std::wstring AbsolutePath(const std::wstring& path) {
    std::wstring absolute(kLongestPath, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), kLongestPath, absolute.data(), nullptr);
    return length == 0 || length >= kLongestPath ? path : absolute.substr(0, length);
}

std::wstring ModulePath(HMODULE module) {
    std::wstring path(kLongestPath, L'\0');
    return path.substr(0, GetModuleFileNameW(module, path.data(), kLongestPath));
}

std::optional<std::wstring> SpecialFolder(int id) {
    wchar_t path[MAX_PATH];
    return SHGetSpecialFolderPathW(nullptr, path, id, TRUE) ? std::optional<std::wstring>(path) : std::nullopt;
}

bool PathExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool EnsureFolder(const std::wstring& path, SECURITY_ATTRIBUTES* security) {
    if (!path.empty() && !IsFolder(path)) {
        EnsureFolder(FolderOf(path), security);
        CreateDirectoryW(path.c_str(), security);
    }
    return IsFolder(path);
}

std::optional<LONGLONG> SeekFile(HANDLE file, LONGLONG offset, DWORD origin) {
    LARGE_INTEGER position{.QuadPart = offset};
    return SetFilePointerEx(file, position, &position, origin) ? std::optional(position.QuadPart) : std::nullopt;
}

std::optional<LONGLONG> FileSize(HANDLE file) {
    LARGE_INTEGER size{};
    return GetFileSizeEx(file, &size) ? std::optional(size.QuadPart) : std::nullopt;
}
