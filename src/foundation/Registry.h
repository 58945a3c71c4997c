#pragma once

#include "platform/Handle.h"

#include <optional>
#include <string>

// Both below HKEY_LOCAL_MACHINE.
inline constexpr const wchar_t* kProductKey = L"SOFTWARE\\Velmo Corporation\\Tavrel";
inline constexpr const wchar_t* kPlugInKey =
    L"SOFTWARE\\Velmo Corporation\\Tavrel\\PD\\{E1E50A82-ADC9-4263-A175-9454A6A4D7AA}";

/// A key below HKEY_LOCAL_MACHINE, opened for reading. Answers the system's error code.
LONG OpenMachineKey(const wchar_t* path, CRegistryKey& key);

/// A text of at most MAX_PATH characters, with or without a terminator. Answers the system's error code.
LONG ReadRegistryText(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type = nullptr);

/// The same for a string that must end with its terminator; one without answers ERROR_INVALID_DATA.
LONG ReadRegistryString(HKEY key, const wchar_t* name, std::wstring& text, DWORD* type = nullptr);

/// A value of at most four bytes, filled up with zeros.
std::optional<DWORD> ReadRegistryWord(HKEY key, const wchar_t* name, DWORD* type = nullptr);
