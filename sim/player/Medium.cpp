#include "sim/player/Medium.h"

#include "platform/Files.h"
#include "platform/Format.h"

#include <array>
#include <functional>

namespace sim {
namespace {

/// As tools/wine-run lays it out.
std::filesystem::path FolderBehind(char drive) {
    std::array<wchar_t, MAX_PATH> prefix{};
    GetEnvironmentVariableW(L"WINEPREFIX", prefix.data(), prefix.size());
    std::filesystem::path folder = FormatWide("Z:%s/drive_%c", prefix.data(), drive - 'A' + 'a');
    Require(IsFolder(folder), HRESULT_FROM_WIN32(ERROR_INVALID_DRIVE));
    return folder.make_preferred();
}

template <class FileData>
ULONGLONG SizeIn(const FileData& data) {
    return ULONGLONG{data.nFileSizeHigh} << 32 | data.nFileSizeLow;
}

/// Visits all below `folder`, a folder after its contents. Links are not followed.
void Walk(const std::wstring& folder, const std::function<void(const std::wstring&, const WIN32_FIND_DATAW&)>& visit) {
    WIN32_FIND_DATAW entry{};
    const CFindHandle search(FindFirstFileW(JoinPath(folder, L"*").c_str(), &entry));
    for (bool found = static_cast<bool>(search); found; found = FindNextFileW(search.Get(), &entry)) {
        const std::wstring_view name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = JoinPath(folder, name);
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            FILE_ATTRIBUTE_DIRECTORY) {
            Walk(path, visit);
        }
        visit(path, entry);
    }
}

void Empty(const std::wstring& folder) {
    Walk(folder, [](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        if (!DeleteFileW(path.c_str())) {
            RemoveDirectoryW(path.c_str());
        }
    });
}

ULONGLONG SpaceUsedBy(const std::wstring& folder, DWORD clusterSize) {
    ULONGLONG used = 0;
    Walk(folder,
         [&](const std::wstring&, const WIN32_FIND_DATAW& entry) { used += RoundUp(SizeIn(entry), clusterSize); });
    return used;
}

} // namespace

CMedium::CMedium(const SPlayerOptions& options)
    : m_folder(FolderBehind(options.drive)), m_clusterSize(options.clusterSize) {
    if (!options.keepContents) {
        Empty(m_folder);
    }
    SetCapacity(options.capacity);
}

std::filesystem::path CMedium::Path(std::wstring_view pathOnDrive) const {
    pathOnDrive.remove_prefix(std::min(pathOnDrive.find_first_not_of(L"\\/"), pathOnDrive.size()));
    return pathOnDrive.empty() ? m_folder : m_folder / pathOnDrive;
}

ULONGLONG CMedium::SizeOf(std::wstring_view pathOnDrive) const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(Path(pathOnDrive).c_str(), GetFileExInfoStandard, &data) ? SizeIn(data) : 0;
}

ULONGLONG CMedium::Capacity() const {
    const std::scoped_lock lock(m_lock);
    return m_capacity;
}

ULONGLONG CMedium::FreeSpace() const {
    const std::scoped_lock lock(m_lock);
    return m_capacity - std::min(m_used, m_capacity);
}

void CMedium::SetCapacity(ULONGLONG capacity) {
    const std::scoped_lock lock(m_lock);
    m_used = SpaceUsedBy(m_folder, m_clusterSize);
    m_capacity = capacity;
}

void CMedium::SetFreeSpace(ULONGLONG freeSpace) {
    const std::scoped_lock lock(m_lock);
    m_used = SpaceUsedBy(m_folder, m_clusterSize);
    m_capacity = m_used + freeSpace;
}

bool CMedium::HasRoom(ULONGLONG oldSize, ULONGLONG newSize) const {
    return RoundUp(newSize, m_clusterSize) <= RoundUp(oldSize, m_clusterSize) + FreeSpace();
}

void CMedium::OnResized(ULONGLONG oldSize, ULONGLONG newSize) {
    const std::scoped_lock lock(m_lock);
    m_used += RoundUp(newSize, m_clusterSize);
    m_used -= std::min(RoundUp(oldSize, m_clusterSize), m_used);
}

std::wstring CMedium::Label() const {
    const std::scoped_lock lock(m_lock);
    return m_label;
}

void CMedium::SetLabel(std::wstring_view label) {
    const std::scoped_lock lock(m_lock);
    m_label = label;
}

} // namespace sim
