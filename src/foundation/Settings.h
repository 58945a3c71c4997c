#pragma once

#include "api/Win32.h"

#include <array>
#include <memory>
#include <string>

class CRegistrySettings;

/// One reference on the process-wide settings, which read each value once and forget it with the last reference.
class CRegistrySettingsRef {
public:
    CRegistrySettingsRef();

    /// The product family's data folder, with a trailing backslash. E_UNEXPECTED when it is not set.
    HRESULT GetRevlibPath(std::wstring& path) const;
    /// 1 when "CheckoutModel" is 0, else 0. S_FALSE the first time that the value is found missing.
    HRESULT GetCheckoutModel(LONG& model) const;
    /// Zeros when not set; with S_FALSE when the key is missing too.
    HRESULT GetDeviceCapabilityExtension(std::array<BYTE, 3>& capabilities) const;

private:
    std::shared_ptr<CRegistrySettings> m_settings;
};
