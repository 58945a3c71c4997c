// The manager's class under HKEY_CLASSES_ROOT. The type library is not registered.
#pragma once

#include <string>

/// Both throw their failure.
void RegisterManagerClass(const std::wstring& modulePath);
void UnregisterManagerClass();
