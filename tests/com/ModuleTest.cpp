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

std::string NameOf(ITypeInfo* type, MEMBERID member) {
    CBstr name;
    Check(type->GetDocumentation(member, name.Put(), nullptr, nullptr, nullptr));
    return ToNarrow(name.View());
}

/// As a record's field is written below: a basic type by its short name, a declared one by its own.
std::string TypeName(ITypeInfo* record, const TYPEDESC& type) {
    const std::map<VARTYPE, std::string> kBasic = {{VT_BSTR, "BSTR"},      {VT_I1, "I1"}, {VT_I4, "I4"},
                                                   {VT_UI4, "UI4"},        {VT_I8, "I8"}, {VT_VARIANT, "VARIANT"},
                                                   {VT_HRESULT, "HRESULT"}};
    if (type.vt == VT_PTR) {
        return TypeName(record, *type.lptdesc) + '*';
    }
    if (type.vt != VT_USERDEFINED) {
        return kBasic.at(type.vt);
    }
    ComPtr<ITypeInfo> declared;
    Check(record->GetRefTypeInfo(type.hreftype, &declared));
    return NameOf(declared.Get(), MEMBERID_NIL);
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

// A host built against the type library reads the records by the offsets that it states, so those of the 32-bit
// DLL, the product, are the ones that count. No 32-bit code runs here, but its type library can be read.
TEST_F(Module, The32BitTypeLibraryPlacesEachFieldOfEachRecord) {
    const std::map<std::string, std::string> kRecords = {
        {"SKivDeviceInfo_",
         "0 BSTR m_bstrDeviceId, 4 BSTR m_bstrDeviceName, 8 BSTR m_bstrDeviceFriendlyName, 12 BSTR m_bstrVendorName, "
         "16 BSTR m_bstrProductName, 20 BSTR m_bstrFirmwareVersion, 24 I1 m_cDriveLetter, 28 EKivDevice m_eDevice, "
         "32 EKivDeviceInterface m_eDeviceInterface, 36 EKivAuthentication m_eAuthentication, "
         "40 EKivDeviceClock m_eDeviceClock, 44"},
        {"SKivMediumInfo_",
         "0 BSTR m_bstrDeviceId, 4 BSTR m_bstrMediumName, 8 BSTR m_bstrVendorName, 12 BSTR m_bstrProductName, "
         "16 BSTR m_bstrFirmwareVersion, 20 I1 m_cDriveLetter, 24 EKivMedium m_eMedium, "
         "28 EKivMediumFormat m_eMediumFormat, 32 I4 m_bWriteProtect, 36 I4 m_bFormatLegal, 40"},
        {"SKivDeviceCaps_",
         "0 I4 m_lDeviceFeatures, 4 I4 m_lMediumFeatures, 8 I4 m_lDeviceCharSets, 12 I4 m_lContentRigths, "
         "16 I4 m_lEMDContentRigths, 20 I4 m_lRestrictedContentRigths, 24"},
        {"SKivMediumCaps_",
         "0 I4 m_lMediumFeatures, 4 I4 m_lMediumCharSets, 8 I4 m_lContentsCharSets, 12 UI4 m_ulMaxTracks, "
         "16 UI4 m_ulMinTracks, 20 UI4 m_ulMaxGroups, 24 UI4 m_ulMinGroups, 28 UI4 m_ulMaxPlayLists, "
         "32 UI4 m_ulMinPlayLists, 36 I4 m_lContentRigths, 40 I4 m_lEMDContentRigths, "
         "44 I4 m_lRestrictedContentRigths, 48"},
        {"SKivSupportedInfo_",
         "0 BSTR m_bstrCategory, 4 BSTR m_bstrVersion, 8 I4 m_lDevice, 12 I4 m_lDeviceInterface, "
         "16 I4 m_lAuthentication, 20 I4 m_lDeviceClock, 24 I4 m_lMedium, 28 I4 m_lMediumFormat, 32"},
        {"SKivSupportedCaps_",
         "0 I4 m_lDeviceFeatures, 4 I4 m_lMediumFeatures, 8 I4 m_lDeviceCharSets, 12 I4 m_lMediumCharSets, "
         "16 I4 m_lContentsCharSets, 20 UI4 m_ulMaxTracks, 24 UI4 m_ulMinTracks, 28 UI4 m_ulMaxGroups, "
         "32 UI4 m_ulMinGroups, 36 UI4 m_ulMaxPlayLists, 40 UI4 m_ulMinPlayLists, 44 I4 m_lContentRigths, "
         "48 I4 m_lEMDContentRigths, 52 I4 m_lRestrictedContentRigths, 56"},
        {"SKivAudioType_",
         "0 EKivFileFormat m_eFileFormat, 4 EKivCodec m_eCodec, 8 UI4 m_ulBitRate, "
         "12 EKivSamplingRate m_eSamplingRate, 16 UI4 m_ulChannelx100, 20 EKivStereoCompression m_eStereoCompression, "
         "24 UI4 m_ulQuantizationBitLength, 28 I4 m_bEmphasis, 32"},
        {"SKivAudioFileInfo_", "0 EKivCodec m_eCodec, 4 UI4 m_ulBitRate, 8 UI4 m_ulDuration, 12"},
        {"SKivItemPropertyInfo_",
         "0 EKivItemProperty m_eProperty, 4 HRESULT m_hrResult, 8 UI4 m_ulCount, 12 VARIANT* m_pvaValue, 16"},
        {"SKivMediumPropertyInfo_",
         "0 EKivMediumProperty m_eProperty, 4 HRESULT m_hrResult, 8 UI4 m_ulCount, 12 VARIANT* m_pvaValue, 16"},
        {"SKivExportInfo_",
         "0 I4 m_lDstItemId, 4 EKivPutPosition m_ePutPosition, 8 I8 m_hyDataSize, 16 I4 m_lCreatedItemId, "
         "20 UI4 m_ulPropCount, 24 SKivItemPropertyInfo_* m_pstProperties, 32"},
    };
    ComPtr<ITypeLib> library;
    ASSERT_OK(LoadTypeLibEx(sim::BesideProgram(L"..\\..\\x86\\bin\\TolvoKIVAPI.dll").c_str(), REGKIND_NONE, &library));
    TLIBATTR* attributes = nullptr;
    ASSERT_OK(library->GetLibAttr(&attributes));
    EXPECT_EQ(attributes->syskind, SYS_WIN32);
    library->ReleaseTLibAttr(attributes);
    std::map<std::string, std::string> records;
    for (UINT index = 0; index < library->GetTypeInfoCount(); ++index) {
        ComPtr<ITypeInfo> type;
        ASSERT_OK(library->GetTypeInfo(index, &type));
        TYPEATTR* shape = nullptr;
        ASSERT_OK(type->GetTypeAttr(&shape));
        const CScopeExit release([&] { type->ReleaseTypeAttr(shape); });
        if (shape->typekind != TKIND_RECORD) {
            continue;
        }
        std::string& layout = records[NameOf(type.Get(), MEMBERID_NIL)];
        for (UINT field = 0; field < shape->cVars; ++field) {
            VARDESC* variable = nullptr;
            ASSERT_OK(type->GetVarDesc(field, &variable));
            const CScopeExit releaseVariable([&] { type->ReleaseVarDesc(variable); });
            layout += std::to_string(variable->oInst) + ' ' + TypeName(type.Get(), variable->elemdescVar.tdesc) + ' ' +
                      NameOf(type.Get(), variable->memid) + ", ";
        }
        layout += std::to_string(shape->cbSizeInstance);
    }
    for (const auto& [name, layout] : kRecords) {
        EXPECT_EQ(records[name], layout) << name;
    }
    EXPECT_EQ(records.size(), kRecords.size());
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
