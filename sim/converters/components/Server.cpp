// TvrConverters.dll: an ordinary self-registering COM server.
#include "platform/ClassFactory.h"
#include "platform/Files.h"
#include "platform/Table.h"
#include "sim/converters/components/Components.h"

#include <array>

namespace {

struct SClass {
    CLSID id;
    CClassFactory::Creator create;
};

const SClass kClasses[] = {
    {__uuidof(TvrBinaryProp), sim::CreateBinaryProp},
    {__uuidof(TvrPcDs), sim::CreateMp3Tags},
    {__uuidof(TvrMp3ToTv3Broker), sim::CreateMp3Broker},
    {__uuidof(TvrWavPcmToTvaBroker), sim::CreateWavBroker},
};

HMODULE g_module = nullptr;

void SetServerValue(const CLSID& id, const wchar_t* name, const std::wstring& text) {
    std::array<wchar_t, sizeof("{00000000-0000-0000-0000-000000000000}")> idText{};
    StringFromGUID2(id, idText.data(), idText.size());
    const std::wstring key = L"CLSID\\" + std::wstring(idText.data()) + L"\\InprocServer32";
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text.c_str(), size);
    Check(HRESULT_FROM_WIN32(status));
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, void*) {
    g_module = module;
    return TRUE;
}

STDAPI DllCanUnloadNow() {
    return CModuleLock::IsLocked() ? S_FALSE : S_OK;
}

STDAPI DllGetClassObject(REFCLSID id, REFIID iid, void** object) {
    return Guarded([&] {
        const SClass* served = FindRow(kClasses, id, &SClass::id);
        Require(served, CLASS_E_CLASSNOTAVAILABLE);
        return MakeComObject<CClassFactory>(served->create)->QueryInterface(iid, object);
    });
}

STDAPI DllRegisterServer() {
    return Guarded([] {
        for (const SClass& served : kClasses) {
            SetServerValue(served.id, nullptr, ModulePath(g_module));
            SetServerValue(served.id, L"ThreadingModel", L"Both");
        }
    });
}
