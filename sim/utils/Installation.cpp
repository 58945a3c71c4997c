#include "sim/utils/Installation.h"

#include "platform/Files.h"
#include "platform/Text.h"

namespace sim {
namespace {

const std::wstring kProductKey = L"SOFTWARE\\Velmo Corporation\\Tavrel";
const std::wstring kPlugInKey = kProductKey + L"\\PD\\{E1E50A82-ADC9-4263-A175-9454A6A4D7AA}";

void SetValue(const std::wstring& key, const wchar_t* name, DWORD type, ByteView bytes) {
    Check(HRESULT_FROM_WIN32(
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, type, bytes.data(), static_cast<DWORD>(bytes.size()))));
}

} // namespace

std::wstring BesideProgram(std::wstring_view name) {
    return JoinPath(FolderOf(ModulePath(nullptr)), name);
}

void InstallProductFamily() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kProductKey.c_str());
    SetProductSetting(L"Repository", FolderOf(ModulePath(nullptr)));
}

void SetProductSetting(const wchar_t* name, std::wstring_view text) {
    SetValue(kProductKey, name, REG_SZ, EncodeUtf16(std::wstring(text) + L'\0', std::endian::little));
}

void SetPlugInSetting(const wchar_t* name, DWORD value) {
    Bytes bytes;
    AppendNumber<DWORD, std::endian::little>(bytes, value);
    SetValue(kPlugInKey, name, REG_DWORD, bytes);
}

void SetPlugInSetting(const wchar_t* name, ByteView bytes) {
    SetValue(kPlugInKey, name, REG_BINARY, bytes);
}

} // namespace sim
