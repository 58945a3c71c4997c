#pragma once

#include "api/Win32.h"

/// Which generation of Windows this is. When the system does not say, it is none of them.
class CKivOsVersion {
public:
    static bool IsNt5OrLater() { return IsNtAtLeast(5); }
    static bool IsNt6OrLater() { return IsNtAtLeast(6); }

private:
    static bool IsNtAtLeast(DWORD major) {
        OSVERSIONINFOW version{sizeof(version)};
        return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
               version.dwMajorVersion >= major;
    }
};
