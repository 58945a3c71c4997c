#include "com/Manager.h"
#include "com/Registration.h"
#include "foundation/log/ModuleLog.h"
#include "platform/ClassFactory.h"
#include "platform/Files.h"

#include <olectl.h>

namespace {

HMODULE g_module = nullptr;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = module;
        DisableThreadLibraryCalls(module);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
    return Guarded([&] {
        Require(object, E_POINTER);
        *object = nullptr;
        Require(classId == __uuidof(TolvoKivManager), CLASS_E_CLASSNOTAVAILABLE);
        GetModuleLog(); // it uses COM, so this is the earliest that it can be built
        return MakeComObject<CClassFactory>(&CTolvoKivManager::Instance)->QueryInterface(iid, object);
    });
}

STDAPI DllCanUnloadNow() {
    return CModuleLock::IsLocked() ? S_FALSE : S_OK;
}

STDAPI DllRegisterServer() {
    return Guarded([] { RegisterManagerClass(ModulePath(g_module)); });
}

STDAPI DllUnregisterServer() {
    return Guarded(UnregisterManagerClass);
}
