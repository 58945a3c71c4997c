// Stands in for the product family's utility library: the four operations that the plug-in uses go straight to Win32.
#include "api/TvrHandleDummy.h"

#include <atomic>

namespace {

std::atomic<DWORD> s_lastOpenOption = ~0UL;

class CUtilities final : public TvrHandleDummy {
public:
    HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD disposition,
                       DWORD flags, HANDLE templateFile, DWORD) override {
        return ::CreateFileW(path, access, shareMode, security, disposition, flags, templateFile);
    }
    HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security, DWORD disposition,
                       DWORD flags, HANDLE templateFile, DWORD option) override {
        s_lastOpenOption = option;
        return ::CreateFileA(path, access, shareMode, security, disposition, flags, templateFile);
    }
    LONG RegOpenKeyExW(HKEY parent, LPCWSTR subKey, DWORD options, REGSAM access, HKEY* key) override {
        return ::RegOpenKeyExW(parent, subKey, options, access, key);
    }
    LONG RegOpenKeyExA(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, HKEY* key) override {
        return ::RegOpenKeyExA(parent, subKey, options, access, key);
    }
};

} // namespace

extern "C" __declspec(dllexport) TvrHandle* tvrutil8() {
    static CUtilities s_utilities;
    return &s_utilities;
}

/// The extra argument of the last narrow `CreateFileA`, for tests; all ones before the first.
extern "C" __declspec(dllexport) DWORD tvrutilLastOpenOption() {
    return s_lastOpenOption;
}
