/*
 * Finds the utility library through the registry, loads it once and hands out the object that its
 * factory makes. A step that fails sends its name and error code to the debugger output and leads
 * to the replacement object, so callers get a usable reference either way.
 */
#include "foundation/UtilityLibrary.h"

#include "api/TvrHandleDummy.h"
#include "foundation/Registry.h"
#include "platform/Format.h"

namespace {

using TvrHandleFactory = TvrHandle*();

TvrHandleFactory* GiveUp(const char* step, DWORD error) {
    OutputDebugStringA(Format("%s: %d", step, error).c_str());
    return nullptr;
}

/// The library lies in the first folder of the "Repository" list, and stays loaded for the life of the process.
TvrHandleFactory* LoadTvrHandleFactory() {
    CRegistryKey key;
    if (const LONG error = OpenMachineKey(kProductKey, key)) {
        return GiveUp("RegOpenKeyEx", error);
    }
    std::wstring folders;
    if (const LONG error = ReadRegistryText(key.Get(), L"Repository", folders)) {
        return GiveUp("RegQueryValueEx", error);
    }
    // "C:\A;D:\B" gives "C:\A"; without a semicolon, find answers npos and the whole text is
    // taken.
    const std::wstring folder = folders.substr(0, folders.find(L';'));
    if (folder.empty()) {
        return GiveUp("RegQueryValueEx", ERROR_INVALID_DATA);
    }
    const HMODULE library = LoadLibraryW((folder + L"/TVRUtils.dll").c_str());
    if (!library) {
        return GiveUp("LoadLibrary", GetLastError());
    }
    auto* factory = FindExport<TvrHandleFactory>(library, "tvrutil8");
    return factory ? factory : GiveUp("GetProcAddress", GetLastError());
}

} // namespace

TvrHandle& GetTvrHandle() {
    static TvrHandleDummy s_replacement;
    // The initializer of a local static runs once even when several threads arrive together. A
    // factory that returns null also leads to the replacement.
    static TvrHandle* const s_handle = [] {
        TvrHandleFactory* factory = LoadTvrHandleFactory();
        return factory ? factory() : nullptr;
    }();
    return s_handle ? *s_handle : s_replacement;
}
