#pragma once

#include "com/methods/FileMethods.h"

/// The one object of a process that its host talks to. Any thread of any apartment may call it.
class CTolvoKivManager final : public CFileMethods {
public:
    /// The manager that is alive, or else a new one that still has to be started.
    static ComPtr<IUnknown> Instance();

    ~CTolvoKivManager() override;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) Release() override;

    /// Only tells whether the manager has been started.
    STDMETHODIMP Initialize(LONG, BSTR, BSTR) override;
    STDMETHODIMP Initialize2(LONG initOption, LONG, LONG, LONG) override;
    /// Succeeds and writes nothing.
    STDMETHODIMP GetLogPath(BSTR*) override { return S_OK; }
    STDMETHODIMP GetTempPath(BSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP CreatePropertyPack(IKivTvrPropertyPack** pack) override;

private:
    void* FindInterface(REFIID iid) override;
    IUnknown* Identity() { return static_cast<ITolvoKivManager*>(this); }

    ComPtr<IUnknown> m_marshaler; // aggregated
};
