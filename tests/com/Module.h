#pragma once

#include "platform/ComObject.h"
#include "platform/Handle.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

/// The shipped DLL, loaded without registration.
class Module : public testing::Test {
protected:
    Module() {
        sim::InstallProductFamily();
        sim::UseSimulatedDrives();
    }

    static std::wstring Path() { return sim::BesideProgram(L"TolvoKIVAPI.dll"); }

    HRESULT GetClassObject(REFCLSID classId, ComPtr<IClassFactory>& factory) const {
        return FindExport<decltype(DllGetClassObject)>(m_library.Get(), "DllGetClassObject")(classId,
                                                                                             IID_PPV_ARGS(&factory));
    }

    HRESULT CanUnloadNow() const { return FindExport<decltype(DllCanUnloadNow)>(m_library.Get(), "DllCanUnloadNow")(); }

    ComPtr<IClassFactory> Factory() const {
        ComPtr<IClassFactory> factory;
        Check(GetClassObject(__uuidof(TolvoKivManager), factory));
        return factory;
    }

    ComPtr<IKivManager6> CreateManager() const {
        ComPtr<IKivManager6> manager;
        Check(Factory()->CreateInstance(nullptr, IID_PPV_ARGS(&manager)));
        return manager;
    }

    ComPtr<IKivManager6> StartedManager() const {
        ComPtr<IKivManager6> manager = CreateManager();
        Check(manager->Initialize2(0, 0, 0, 0));
        return manager;
    }

    /// Calls a slot of the method table with nothing but zeros. On x64 the caller removes surplus arguments.
    static HRESULT CallWithZeros(IUnknown* object, int slot) {
        using Word = UINT_PTR;
        using Method = HRESULT(IUnknown*, Word, Word, Word, Word, Word, Word, Word, Word);
        return (*reinterpret_cast<Method***>(object))[slot](object, 0, 0, 0, 0, 0, 0, 0, 0);
    }

private:
    CLoadedModule m_library{LoadLibraryW(Path().c_str())};
};
