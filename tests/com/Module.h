#pragma once

#include "platform/ComObject.h"
#include "platform/Handle.h"
#include "platform/ScopeExit.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/MallocSpy.h"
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

    /// Calls a slot of the method table with a zero for each argument that the type library gives it. On x86 a method
    /// takes its own arguments off the stack, so there must be just as many, each of its own size.
    static HRESULT CallWithZeros(IUnknown* object, int slot) {
        static const std::map<int, std::vector<VARTYPE>> kArgumentTypes = ArgumentTypes();
        std::vector<VARTYPE> types = kArgumentTypes.at(slot);
        std::vector<VARIANT> zeros(types.size());
        std::vector<VARIANT*> arguments;
        for (VARIANT& zero : zeros) {
            arguments.push_back(&zero);
        }
        VARIANT result{};
        Check(DispCallFunc(object, slot * sizeof(void*), CC_STDCALL, VT_ERROR, types.size(), types.data(),
                           arguments.data(), &result));
        return V_ERROR(&result);
    }

private:
    /// The arguments of a method that the type library leaves out, each of which is a word or less.
    template <class Interface, class... Arguments>
    static constexpr std::size_t WordArguments(HRESULT (STDMETHODCALLTYPE Interface::*)(Arguments...)) {
        static_assert(((sizeof(Arguments) <= sizeof(void*)) && ...));
        return sizeof...(Arguments);
    }

    /// By slot; an enumeration goes as the long that it is.
    static std::map<int, std::vector<VARTYPE>> ArgumentTypes() {
        ComPtr<ITypeLib> library;
        Check(LoadTypeLibEx(Path().c_str(), REGKIND_NONE, &library));
        ComPtr<ITypeInfo> type;
        Check(library->GetTypeInfoOfGuid(__uuidof(IKivManager), &type));
        std::map<int, std::vector<VARTYPE>> slots;
        FUNCDESC* method = nullptr;
        for (UINT index = 0; SUCCEEDED(type->GetFuncDesc(index, &method)); ++index) {
            const CScopeExit release([&] { type->ReleaseFuncDesc(method); });
            std::vector<VARTYPE>& types = slots[static_cast<int>(method->oVft / sizeof(void*))];
            for (const ELEMDESC& argument : std::span(method->lprgelemdescParam, method->cParams)) {
                types.push_back(argument.tdesc.vt == VT_USERDEFINED ? VARTYPE{VT_I4} : argument.tdesc.vt);
            }
        }
        CMallocSpy::Instance().ForgetLiveBlocks(); // the system caches type libraries
        int slot = slots.rbegin()->first;
        for (const std::size_t words : {
                 WordArguments(&IKivManager2::SendDataBlock2),
                 WordArguments(&IKivManager2::EndExportOperation2),
                 WordArguments(&IKivManager2::GetMediumCapacity2),
                 WordArguments(&IKivManager2::CommitAllOperations2),
                 WordArguments(&IKivManager2::CommitModification2),
                 WordArguments(&IKivManager3::DeleteDeviceFileList),
                 WordArguments(&IKivManager3::GetDeviceFileList),
                 WordArguments(&IKivManager3::Initialize2),
                 WordArguments(&IKivManager4::ReceiveDataBlock2),
                 WordArguments(&IKivManager4::ReservedOperationA),
                 WordArguments(&IKivManager4::ReservedOperationB),
                 WordArguments(&IKivManager4::CreateItemWithTitle),
                 WordArguments(&IKivManager5::CreatePropertyPack),
                 WordArguments(&IKivManager5::StartTransferOperation),
                 WordArguments(&IKivManager5::EndTransferOperation),
                 WordArguments(&IKivManager5::WaitEndForTransferOperation),
                 WordArguments(&IKivManager6::GetDeviceInfoStrings),
                 WordArguments(&IKivManager6::GetFunctionStatus),
                 WordArguments(&IKivManager6::GetSupportedFunctions),
             }) {
            slots[++slot].assign(words, VT_I4);
        }
        return slots;
    }

    CLoadedModule m_library{LoadLibraryW(Path().c_str())};
};
