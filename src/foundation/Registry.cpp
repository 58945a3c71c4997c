#include "foundation/Registry.h"

#include "platform/Text.h"

#include <array>

LONG OpenMachineKey(const wchar_t* path, CRegistryKey& key) {
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.Put());
}

LONG ReadRegistryText(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type) {
    std::array<BYTE, MAX_PATH * sizeof(wchar_t)> buffer{};
    DWORD size = buffer.size();
    const LONG error = RegQueryValueExW(key, name, nullptr, type, buffer.data(), &size);
    if (error == ERROR_SUCCESS) {
        text = DecodeUtf16(ByteView(buffer).first(size), std::endian::little);
    }
    return error;
}

std::optional<DWORD> ReadRegistryWord(HKEY key, const wchar_t* name, DWORD* type) {
    std::array<BYTE, sizeof(DWORD)> buffer{};
    DWORD size = buffer.size();
    if (RegQueryValueExW(key, name, nullptr, type, buffer.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return CByteReader(buffer).Get(SLittleEndianField<DWORD>{0});
}
