#include "sim/player/Interception.h"

#include "platform/Handle.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "sim/player/DriveCalls.h"
#include "sim/player/ImportRedirector.h"

#include <winternl.h>

#include <mutex>

namespace sim {
namespace {

constexpr const wchar_t* kLibraries[] = {L"TolvoKIVAPI.dll", L"TVRUtils.dll"};

CSlimLock g_sleepLock;
CShortSleep* g_shortSleep = nullptr; // guarded by g_sleepLock, as is its list

template <class Action>
void UnderSleepLock(Action action) {
    const std::scoped_lock lock(g_sleepLock);
    action();
}

/// LDR_DLL_LOADED_NOTIFICATION_DATA, which MinGW does not declare.
struct SLoadedLibrary {
    ULONG flags;
    const UNICODE_STRING* path;
    const UNICODE_STRING* name;
    HMODULE module;
};

void Intercept(HMODULE module) {
    RedirectDriveCalls(module);
    RedirectImport(module, "Sleep", reinterpret_cast<void*>(&CShortSleep::OnSleep));
}

/// Wine calls this after it has bound the library's imports, and before any of the library's code runs.
void CALLBACK OnLibraryEvent(ULONG reason, const SLoadedLibrary* library, void*) {
    constexpr ULONG kLoaded = 1;
    const std::wstring_view name(library->name->Buffer, library->name->Length / sizeof(wchar_t));
    if (reason == kLoaded &&
        std::ranges::any_of(kLibraries, [&](const wchar_t* ours) { return EqualsIgnoringAsciiCase(name, ours); })) {
        Intercept(library->module);
    }
}

} // namespace

void UseSimulatedDrives() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        using Register = NTSTATUS NTAPI(ULONG, decltype(&OnLibraryEvent), void*, void**);
        void* cookie = nullptr;
        FindExport<Register>(GetModuleHandleW(L"ntdll"), "LdrRegisterDllNotification")(0, OnLibraryEvent, nullptr,
                                                                                       &cookie);
        Intercept(GetModuleHandleW(nullptr));
        for (const wchar_t* name : kLibraries) {
            if (const HMODULE module = GetModuleHandleW(name)) {
                Intercept(module);
            }
        }
    });
}

CShortSleep::CShortSleep() {
    UseSimulatedDrives();
    UnderSleepLock([&] { g_shortSleep = this; });
}

CShortSleep::~CShortSleep() {
    UnderSleepLock([] { g_shortSleep = nullptr; });
}

int CShortSleep::Count(DWORD milliseconds) const {
    int count = 0;
    UnderSleepLock([&] { count = static_cast<int>(std::ranges::count(m_sleeps, milliseconds)); });
    return count;
}

void CShortSleep::OnSleep(DWORD milliseconds) {
    UnderSleepLock([&] {
        if (g_shortSleep && milliseconds != 0) {
            g_shortSleep->m_sleeps.push_back(std::exchange(milliseconds, 1));
        }
    });
    SleepEx(milliseconds, FALSE);
}

} // namespace sim
