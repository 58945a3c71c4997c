#pragma once

#include "model/tree/ItemTreeManager.h"

#include <string>
#include <string_view>

/// One player's database in memory: its item trees and its medium properties. It takes no lock.
class CKivApiBaseMediumContents : public CKivItemTreeManager {
public:
    // Whichever of the two comes first binds the device id; the other must name the same.
    [[nodiscard]] HRESULT Open(std::wstring_view deviceId);
    /// S_FALSE, and nothing is opened, without descriptors.
    [[nodiscard]] HRESULT OpenItemTree(std::wstring_view deviceId, std::span<const SItemTreeDescriptor> descriptors);

    const std::wstring& GetDeviceId() const;
    /// Empty when no value is stored.
    ValueView FindMediumProperty(EKivMediumProperty id) const;
    /// Never empty: throws E_KIV_NOVALUE instead.
    ValueView GetMediumProperty(EKivMediumProperty id) const;
    /// No values remove the property. A failure keeps the old ones.
    [[nodiscard]] HRESULT SetMediumProperty(EKivMediumProperty id, ValueView values);

private:
    void RequireDevice(std::wstring_view deviceId) const;

    std::wstring m_deviceId;
    CPropertyMap m_properties;
    bool m_open = false;
};

/// Contents that refuse, with E_KIV_INVALIDVALUE, item values that a player cannot hold.
class CQadMediumContents : public CKivApiBaseMediumContents {
    bool AreAcceptable(EKivItemProperty id, ValueView values) const override;
};
