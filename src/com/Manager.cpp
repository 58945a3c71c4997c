#include "com/Manager.h"

#include "model/PropertyPack.h"

namespace {

CKivCriticalSection g_instanceLock;     // guards g_instance, and keeps a creation from meeting the last release
CTolvoKivManager* g_instance = nullptr; // holds no reference

} // namespace

ComPtr<IUnknown> CTolvoKivManager::Instance() {
    const CKivAutoLock lock(g_instanceLock);
    ComPtr<CTolvoKivManager> manager(g_instance);
    if (!manager) {
        manager = MakeComObject<CTolvoKivManager>();
        Check(CoCreateFreeThreadedMarshaler(manager->Identity(), &manager->m_marshaler));
        g_instance = manager.Get();
    }
    return manager->Identity();
}

CTolvoKivManager::~CTolvoKivManager() {
    g_instance = nullptr;
}

HRESULT CTolvoKivManager::QueryInterface(REFIID iid, void** object) {
    return object && iid == IID_IMarshal ? m_marshaler->QueryInterface(iid, object)
                                         : CComObject::QueryInterface(iid, object);
}

ULONG CTolvoKivManager::Release() {
    const CKivAutoLock lock(g_instanceLock);
    return CComObject::Release();
}

void* CTolvoKivManager::FindInterface(REFIID iid) {
    const bool isEarlierVersion = iid == __uuidof(IKivManager) || iid == __uuidof(IKivManager2) ||
                                  iid == __uuidof(IKivManager3) || iid == __uuidof(IKivManager4) ||
                                  iid == __uuidof(IKivManager5);
    return CComObject::FindInterface(isEarlierVersion ? __uuidof(IKivManager6) : iid);
}

HRESULT CTolvoKivManager::Initialize(LONG, BSTR, BSTR) {
    const CKivAutoLock lock(m_apiLock);
    return m_services ? S_OK : E_FAIL;
}

HRESULT CTolvoKivManager::Initialize2(LONG initOption, LONG, LONG, LONG) {
    const CKivAutoLock lock(m_apiLock);
    return m_services ? S_OK : Guarded([&] { m_services.emplace(initOption); });
}

HRESULT CTolvoKivManager::CreatePropertyPack(IKivTvrPropertyPack** pack) {
    return Guarded([&] {
        Require(pack, E_POINTER);
        *pack = MakeComObject<CKivTvrPropertyPack>().Detach();
    });
}
