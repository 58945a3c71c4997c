#include "com/Registration.h"

#include "platform/Failure.h"

#include <shlwapi.h>

namespace {

constexpr const wchar_t* kClassId = L"{28938272-B0CC-4F7A-93DE-88DEAD28BB38}";
constexpr const wchar_t* kLibraryId = L"{F75E58A3-75BA-4414-8127-1758F2C84A5F}";
constexpr const wchar_t* kProgId = L"TolvoKIVAPI.TolvoKivManager.1";
constexpr const wchar_t* kVersionIndependentProgId = L"TolvoKIVAPI.TolvoKivManager";
constexpr const wchar_t* kDescription = L"TolvoKivManager Class";

std::wstring ClassKey() {
    return std::wstring(L"CLSID\\") + kClassId;
}

/// The key's default value, unless another is named.
void SetText(const std::wstring& key, const std::wstring& text, const wchar_t* name = nullptr) {
    const auto size = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    const LSTATUS error = SHSetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text.c_str(), size);
    Check(HRESULT_FROM_WIN32(error));
}

void DeleteTree(const std::wstring& key) {
    const LSTATUS error = SHDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
    Require(error == ERROR_SUCCESS || error == ERROR_FILE_NOT_FOUND, HRESULT_FROM_WIN32(error));
}

void RegisterProgId(const std::wstring& progId) {
    SetText(progId, kDescription);
    SetText(progId + L"\\CLSID", kClassId);
}

} // namespace

void RegisterManagerClass(const std::wstring& modulePath) {
    RegisterProgId(kProgId);
    RegisterProgId(kVersionIndependentProgId);
    SetText(std::wstring(kVersionIndependentProgId) + L"\\CurVer", kProgId);

    const std::wstring key = ClassKey();
    DeleteTree(key);
    SetText(key, kDescription);
    SetText(key + L"\\ProgID", kProgId);
    SetText(key + L"\\VersionIndependentProgID", kVersionIndependentProgId);
    SetText(key + L"\\InprocServer32", modulePath);
    SetText(key + L"\\InprocServer32", L"Free", L"ThreadingModel");
    SetText(key + L"\\TypeLib", kLibraryId);
}

void UnregisterManagerClass() {
    DeleteTree(kProgId);
    DeleteTree(kVersionIndependentProgId);
    DeleteTree(ClassKey());
}
