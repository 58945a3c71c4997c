/*
 * Reads machine-wide registry values into fixed buffers and hands back system error codes or an
 * empty optional. Both text readers share ReadText and differ in whether a missing terminator is
 * an error.
 */
#include "foundation/Registry.h"

#include "platform/Text.h"

#include <array>

LONG OpenMachineKey(const wchar_t* path, CRegistryKey& key) {
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.Put());
}

namespace {

enum class ETerminator { Optional, Required };

LONG ReadText(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type, ETerminator terminator) {
    std::array<BYTE, MAX_PATH * sizeof(wchar_t)> buffer{};
    DWORD size = buffer.size();
    // A value larger than the buffer fails here with ERROR_MORE_DATA; it is not cut short.
    const LONG error = RegQueryValueExW(key, name, nullptr, type, buffer.data(), &size);
    if (error != ERROR_SUCCESS) {
        return error;
    }
    const ByteView value = ByteView(buffer).first(size);
    // The size must be even and the last WORD zero: "ab" with its terminator has 6 bytes, and the
    // WORD at offset 4 is tested.
    const bool terminated = size >= sizeof(wchar_t) && size % sizeof(wchar_t) == 0 &&
                            CByteReader(value).Get(SLittleEndianField<WORD>{size - sizeof(wchar_t)}) == 0;
    if (terminator == ETerminator::Required && !terminated) {
        return ERROR_INVALID_DATA;
    }
    text = DecodeUtf16(value, std::endian::little);
    return ERROR_SUCCESS;
}

} // namespace

LONG ReadRegistryText(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type) {
    return ReadText(key, name, text, type, ETerminator::Optional);
}

LONG ReadRegistryString(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type) {
    return ReadText(key, name, text, type, ETerminator::Required);
}

// The stored type is not checked, just reported. A value of more than four bytes gives nullopt.
std::optional<DWORD> ReadRegistryWord(HKEY key, const wchar_t* name, DWORD* type) {
    std::array<BYTE, sizeof(DWORD)> buffer{};
    DWORD size = buffer.size();
    if (RegQueryValueExW(key, name, nullptr, type, buffer.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return CByteReader(buffer).Get(SLittleEndianField<DWORD>{0});
}
