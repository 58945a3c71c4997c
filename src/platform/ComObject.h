#pragma once

#include "platform/Failure.h"

#include <wrl/client.h>

#include <atomic>
#include <utility>

using Microsoft::WRL::ComPtr;

/// Keeps the module loaded: `DllCanUnloadNow` refuses while one of these lives.
class CModuleLock {
public:
    CModuleLock() { Lock(); }
    CModuleLock(const CModuleLock&) = delete;
    CModuleLock& operator=(const CModuleLock&) = delete;
    ~CModuleLock() { Unlock(); }

    static void Lock() { ++s_count; }
    static void Unlock() { --s_count; }
    static bool IsLocked() { return s_count != 0; }

private:
    static inline std::atomic<LONG> s_count = 0;
};

/// IUnknown for a class that implements the given interfaces; the first is its identity. Make one with `MakeComObject`.
template <class Primary, class... Others>
class CComObject : public Primary, public Others... {
public:
    CComObject(const CComObject&) = delete;
    CComObject& operator=(const CComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) {
            return E_POINTER;
        }
        *object = FindInterface(iid);
        if (!*object) {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }

    STDMETHODIMP_(ULONG) Release() override {
        const ULONG references = --m_references;
        if (references == 0) {
            delete this;
        }
        return references;
    }

protected:
    CComObject() = default;
    virtual ~CComObject() = default;

    /// Override to answer further ids, such as those of an interface's bases.
    virtual void* FindInterface(REFIID iid) {
        void* found = iid == __uuidof(IUnknown) || iid == __uuidof(Primary) ? static_cast<Primary*>(this) : nullptr;
        ((found = iid == __uuidof(Others) ? static_cast<Others*>(this) : found), ...);
        return found;
    }

private:
    CModuleLock m_moduleLock; // in the base, so that it outlasts everything of the derived class
    std::atomic<ULONG> m_references = 0;
};

template <class Object, class... Arguments>
ComPtr<Object> MakeComObject(Arguments&&... arguments) {
    return ComPtr<Object>(new Object(std::forward<Arguments>(arguments)...));
}
