#include "tests/com/Module.h"

#include "platform/Bstr.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"
#include "sim/player/ImportRedirector.h"
#include "tests/support/MallocSpy.h"

namespace {

const std::wstring kClassId = L"{28938272-B0CC-4F7A-93DE-88DEAD28BB38}";
const std::wstring kClassKey = L"CLSID\\" + kClassId;
const std::wstring kProgId = L"TolvoKIVAPI.TolvoKivManager";

constexpr std::string_view kPublishedMethods =
    "Initialize GetLogPath GetTempPath GetDeviceList IsMediumPresent StartDetection StopDetection "
    "CheckDetectionStatus GetDeviceInfo GetDeviceLeafId GetDeviceUserName SetDeviceUserName GetDeviceTime "
    "SetDeviceTime TestDeviceReady InsertMedium EjectMedium PowerOn PowerOff LockMediumRemoval UnlockMediumRemoval "
    "IsMediumRemovalLocked LockMediumAccess UnlockMediumAccess IsMediumAccessLocked ExecCommand ExecCommandIn "
    "ExecCommandOut GetDeviceStatus GetMediumInfo TestMediumReady GetDeviceCaps GetDeviceSupportedMediums "
    "GetDeviceSupportedAudioTypes GetDeviceExpectedAudioTypes GetDeviceSupportedFringes "
    "GetDeviceSupportedItemProperties GetMediumCaps GetMediumSupportedAudioTypes GetMediumExpectedAudioTypes "
    "GetMediumSupportedFringes GetMediumSupportedItemProperties GetMediumSupportedMediumProperties "
    "GetMediumProperty SetMediumProperty GetMediumCapacity GetSupportedInfo GetSupportedCaps GetSupportedAudioTypes "
    "GetExpectedAudioTypes GetSupportedFringes GetSupportedItemProperties GetSupportedMediumProperties "
    "GetExpectedCharacterSet GetCharacterSet SetCharacterSet EstimateIncreaseSize StartTransaction EndTransaction "
    "CheckTransactionStatus StartExportOperation SendDataBlock EndExportOperation StartImportOperation "
    "ReceiveDataBlock EndImportOperation StartDeleteOperation EndDeleteOperation StartUpstreamOperation "
    "SetReceiveDataPosition EndUpstreamOperation CommitAllOperations StartErasingMedium StopErasingMedium "
    "EndErasingMedium CancelOperation GetRunningStatus GetAvailableTreeTypes GetSupportedItemDepth GetItemTreeCaps "
    "GetAvailableItemTypes GetRootItem GetParentItem GetChildItemCount GetChildItemMaxCount GetChildItems "
    "GetOriginalItem GetReferenceItems GetItemType GetItemTreeType GetItemSupportedProperties GetItemProperty "
    "SetItemProperty CreateItem CreateReferenceItem MoveItem DeleteItem StartAccession CommitModification "
    "EndAccession GetModifyingStatus StopModifying CreateDirectory RemoveDirectory CreateFile CloseFile ReadFile "
    "StartAsyncWriteFile AsyncWriteFile EndAsyncWriteFile GetPosition SetPosition SetEndOfFile GetFileSize "
    "GetFileTime GetFileAttribute SetFileAttribute GetVolumeLabel SetVolumeLabel MoveFile CopyFile DeleteFile "
    "FindFirstFile FindNextFile FindClose IsFileExist ";

GUID Guid(const wchar_t* text) {
    GUID guid{};
    Check(IIDFromString(text, &guid));
    return guid;
}

std::optional<std::wstring> ClassesValue(const std::wstring& key, const wchar_t* name = nullptr) {
    wchar_t text[MAX_PATH];
    DWORD size = sizeof(text);
    const bool found =
        RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) == ERROR_SUCCESS;
    return found ? std::optional<std::wstring>(text) : std::nullopt;
}

class Registration : public Module {
protected:
    ~Registration() override { Regsvr32(L"/s /u"); }

    /// Its exit code.
    static int Regsvr32(const std::wstring& options) {
        std::wstring command = L"regsvr32.exe " + options + L" \"" + Path() + L'"';
        STARTUPINFOW startup{sizeof(startup)};
        PROCESS_INFORMATION started{};
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
        const CHandle process(started.hProcess);
        const CHandle thread(started.hThread);
        DWORD exitCode = ERROR_PROCESS_ABORTED;
        WaitForSingleObject(process.Get(), INFINITE);
        GetExitCodeProcess(process.Get(), &exitCode);
        return static_cast<int>(exitCode);
    }
};

TEST_F(Registration, Regsvr32WritesAndRemovesEveryKey) {
    const std::pair<std::wstring, std::wstring> values[] = {
        {kProgId, L"TolvoKivManager Class"},
        {kProgId + L"\\CLSID", kClassId},
        {kProgId + L"\\CurVer", kProgId + L".1"},
        {kProgId + L".1", L"TolvoKivManager Class"},
        {kProgId + L".1\\CLSID", kClassId},
        {kClassKey, L"TolvoKivManager Class"},
        {kClassKey + L"\\ProgID", kProgId + L".1"},
        {kClassKey + L"\\VersionIndependentProgID", kProgId},
        {kClassKey + L"\\InprocServer32", Path()},
        {kClassKey + L"\\TypeLib", L"{F75E58A3-75BA-4414-8127-1758F2C84A5F}"},
    };
    const std::wstring staleKey = kClassKey + L"\\Stale";
    ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, staleKey.c_str(), REG_SZ, L"old", 0), ERROR_SUCCESS);

    ASSERT_EQ(Regsvr32(L"/s"), 0);
    for (const auto& [key, value] : values) {
        EXPECT_EQ(ClassesValue(key), value) << key;
    }
    EXPECT_EQ(ClassesValue(kClassKey + L"\\InprocServer32", L"ThreadingModel"), L"Free");
    EXPECT_EQ(ClassesValue(staleKey), std::nullopt);

    ASSERT_EQ(Regsvr32(L"/s /u"), 0);
    for (const auto& [key, value] : values) {
        CRegistryKey opened;
        EXPECT_EQ(RegOpenKeyW(HKEY_CLASSES_ROOT, key.c_str(), opened.Put()), ERROR_FILE_NOT_FOUND) << key;
    }
    EXPECT_EQ(Regsvr32(L"/s /u"), 0);
}

TEST_F(Registration, BothProgIdsLeadToTheOneManagerOfTheProcess) {
    ASSERT_EQ(Regsvr32(L"/s"), 0);
    const ComPtr<IKivManager> expected = CreateManager();

    for (const std::wstring& progId : {kProgId, kProgId + L".1"}) {
        CLSID classId{};
        ASSERT_OK(CLSIDFromProgID(progId.c_str(), &classId));
        ComPtr<IKivManager> manager;
        ASSERT_OK(CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&manager)));
        EXPECT_EQ(manager.Get(), expected.Get());
    }
}

TEST_F(Module, CarriesItsTypeLibrary) {
    ComPtr<ITypeLib> library;
    ASSERT_OK(LoadTypeLibEx(Path().c_str(), REGKIND_NONE, &library));
    ComPtr<ITypeInfo> type;
    ASSERT_OK(library->GetTypeInfoOfGuid(Guid(L"{0618A24F-C88C-4961-AFD4-446DAA9BC427}"), &type));

    std::string names;
    FUNCDESC* method = nullptr;
    for (UINT index = 0; SUCCEEDED(type->GetFuncDesc(index, &method)); ++index) {
        const CScopeExit release([&] { type->ReleaseFuncDesc(method); });
        CBstr name;
        ASSERT_OK(type->GetDocumentation(method->memid, name.Put(), nullptr, nullptr, nullptr));
        EXPECT_EQ(method->oVft / sizeof(void*), 3 + index);
        names += ToNarrow(name.View()) + ' ';
    }
    EXPECT_EQ(names, kPublishedMethods);
    CMallocSpy::Instance().ForgetLiveBlocks(); // the system caches type libraries
}

TEST_F(Module, SaysThatItRegistersItself) {
    Bytes version(GetFileVersionInfoSizeW(Path().c_str(), nullptr));
    ASSERT_TRUE(GetFileVersionInfoW(Path().c_str(), 0, version.size(), version.data()));

    EXPECT_FALSE(std::ranges::search(version, EncodeUtf16(L"OLESelfRegister", std::endian::little)).empty());
}

TEST_F(Module, RefusesWhatItCannotMake) {
    ComPtr<IClassFactory> factory;
    EXPECT_HR(GetClassObject(__uuidof(IKivManager), factory), CLASS_E_CLASSNOTAVAILABLE);

    factory = Factory();
    EXPECT_HR(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
    void* object = this;
    EXPECT_HR(factory->CreateInstance(factory.Get(), IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_HR(factory->CreateInstance(nullptr, IID_IDispatch, &object), E_NOINTERFACE);
    factory.Reset();
    EXPECT_OK(CanUnloadNow());
}

HRESULT WINAPI RefuseMarshaler(IUnknown*, IUnknown** marshaler) {
    *marshaler = nullptr;
    return E_ACCESSDENIED;
}

TEST_F(Module, AManagerThatCannotHaveItsMarshalerIsNotKept) {
    {
        sim::CImportRedirector imports(GetModuleHandleW(Path().c_str()));
        imports.Redirect("CoCreateFreeThreadedMarshaler", RefuseMarshaler);
        void* object = this;
        EXPECT_HR(Factory()->CreateInstance(nullptr, IID_IUnknown, &object), E_ACCESSDENIED);
        EXPECT_EQ(object, nullptr);
        EXPECT_OK(CanUnloadNow());
    }
    ComPtr<IMarshal> marshaler;
    EXPECT_OK(CreateManager().As(&marshaler));
}

TEST_F(Module, TheManagerHasOneTableAndOneIdentity) {
    const ComPtr<IKivManager6> manager = CreateManager();
    const auto query = [](IUnknown* object, REFIID iid) {
        ComPtr<IUnknown> found;
        Check(object->QueryInterface(iid, &found));
        return found;
    };

    for (const wchar_t* iid : {L"{0618A24F-C88C-4961-AFD4-446DAA9BC427}", L"{5D6ACC7C-553C-4600-8237-D49F6476E6F6}",
                               L"{C12F44CA-F5DD-4567-87A8-AA9FBD5A0B27}", L"{11BD0530-1862-43F7-938F-71C1C6C708BB}",
                               L"{8CD5726C-3AC0-49FA-9A88-4119043369B2}", L"{42D4D2DE-B919-4566-ACD6-CC7F0E3A031C}"}) {
        EXPECT_EQ(query(manager.Get(), Guid(iid)).Get(), manager.Get()) << iid;
    }
    const ComPtr<IUnknown> identity = query(manager.Get(), Guid(L"{63A50425-A763-4A8A-97E8-FBCB1ED2871D}"));
    EXPECT_EQ(query(manager.Get(), IID_IUnknown).Get(), identity.Get());
    EXPECT_EQ(query(query(manager.Get(), IID_IMarshal).Get(), IID_IUnknown).Get(), identity.Get());
}

TEST_F(Module, StaysLoadedForAManagerAPackOrAServerLock) {
    ComPtr<IKivManager6> manager = CreateManager();
    EXPECT_HR(CanUnloadNow(), S_FALSE);

    ComPtr<IKivTvrPropertyPack> pack;
    ASSERT_OK(manager->CreatePropertyPack(&pack));
    manager.Reset();
    EXPECT_HR(CanUnloadNow(), S_FALSE);
    pack.Reset();
    EXPECT_OK(CanUnloadNow());

    ASSERT_OK(Factory()->LockServer(TRUE));
    EXPECT_HR(CanUnloadNow(), S_FALSE);
    ASSERT_OK(Factory()->LockServer(FALSE));
    EXPECT_OK(CanUnloadNow());
}

} // namespace
