#pragma once

#include "model/ItemTree.h"

#include <string>
#include <string_view>

/// The medium's side of its contents.
class IKivMediumContents {
public:
    virtual ~IKivMediumContents() = default;

    [[nodiscard]] virtual HRESULT Open(std::wstring_view deviceId) = 0;
    virtual const std::wstring& GetDeviceId() const = 0;
    /// Empty when no value is stored.
    virtual ValueView FindMediumProperty(EKivMediumProperty id) const = 0;
    /// Never empty: throws E_KIV_NOVALUE instead.
    virtual ValueView GetMediumProperty(EKivMediumProperty id) const = 0;
    /// No values remove the property. A failure keeps the old ones.
    [[nodiscard]] virtual HRESULT SetMediumProperty(EKivMediumProperty id, ValueView values) = 0;
};
