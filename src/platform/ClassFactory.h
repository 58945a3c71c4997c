#pragma once

#include "platform/ComObject.h"

/// The class object of a COM class that cannot be aggregated.
class CClassFactory final : public CComObject<IClassFactory> {
public:
    /// Gives the object for one creation, or throws.
    using Creator = ComPtr<IUnknown> (*)();

    explicit CClassFactory(Creator create) : m_create(create) {}

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        return Guarded([&] {
            Require(object, E_POINTER);
            *object = nullptr;
            Require(!outer, CLASS_E_NOAGGREGATION);
            return m_create()->QueryInterface(iid, object);
        });
    }

    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? CModuleLock::Lock() : CModuleLock::Unlock();
        return S_OK;
    }

private:
    Creator m_create;
};
