#pragma once

#include "platform/Thread.h"
#include "sim/player/PlayerOptions.h"

#include <filesystem>
#include <mutex>

namespace sim {

/// The folder behind a drive letter, as a medium of limited size. The space in use is counted once and then kept up to
/// date change by change. Any thread may call.
class CMedium {
public:
    explicit CMedium(const SPlayerOptions& options);

    /// Where a path of the drive lies when reached past the drive letter, and so past the simulation.
    std::filesystem::path Path(std::wstring_view pathOnDrive) const;
    /// 0 for a folder and for what is missing.
    ULONGLONG SizeOf(std::wstring_view pathOnDrive) const;

    DWORD ClusterSize() const { return m_clusterSize; }
    ULONGLONG Capacity() const;
    ULONGLONG FreeSpace() const;
    // Both count the files anew.
    void SetCapacity(ULONGLONG capacity);
    void SetFreeSpace(ULONGLONG freeSpace);

    /// Whether a file can change its size so.
    bool HasRoom(ULONGLONG oldSize, ULONGLONG newSize) const;
    void OnResized(ULONGLONG oldSize, ULONGLONG newSize);

    std::wstring Label() const;
    void SetLabel(std::wstring_view label);

private:
    const std::filesystem::path m_folder;
    const DWORD m_clusterSize;
    mutable CSlimLock m_lock; // guards all below
    ULONGLONG m_capacity = 0;
    ULONGLONG m_used = 0;
    std::wstring m_label;
};

} // namespace sim
