// What the product family's installer would leave in the registry.
#pragma once

#include "platform/Bytes.h"

#include <string>

namespace sim {

/// A file in the folder of the running program, where the build puts every DLL.
std::wstring BesideProgram(std::wstring_view name);

/// Removes all settings, then points "Repository" at the stand-in TVRUtils.dll.
void InstallProductFamily();

void SetProductSetting(const wchar_t* name, std::wstring_view text);
void SetPlugInSetting(const wchar_t* name, DWORD value);
void SetPlugInSetting(const wchar_t* name, ByteView bytes);

} // namespace sim
