#pragma once

#include "device/Drive.h"

#include <optional>

/// Free means free for anybody, whatever the caller's quota.
inline std::optional<SMediumCapacity> QueryCapacity(const std::wstring& root) {
    ULARGE_INTEGER forCaller{};
    ULARGE_INTEGER total{};
    ULARGE_INTEGER free{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &forCaller, &total, &free)) {
        return std::nullopt;
    }
    return SMediumCapacity{static_cast<LONGLONG>(total.QuadPart - free.QuadPart), static_cast<LONGLONG>(free.QuadPart),
                           static_cast<LONGLONG>(total.QuadPart)};
}

/// Never 0.
inline std::optional<ULONG> QueryClusterSize(const std::wstring& root) {
    DWORD sectorsPerCluster = 0;
    DWORD bytesPerSector = 0;
    DWORD clusters = 0;
    const bool known = GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &clusters, &clusters) &&
                       sectorsPerCluster * bytesPerSector != 0;
    return known ? std::optional(sectorsPerCluster * bytesPerSector) : std::nullopt;
}
