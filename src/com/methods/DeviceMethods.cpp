#include "com/methods/DeviceMethods.h"

#include "platform/Variant.h"

namespace {

/// Whether the engine has loaded a sound database. It can only be asked in a transaction.
bool IsDatabaseLegal(IKivManager& manager, BSTR deviceId) {
    LONG inTransaction = FALSE;
    if (FAILED(manager.CheckTransactionStatus(deviceId, &inTransaction)) ||
        (!inTransaction && FAILED(manager.StartTransaction(deviceId)))) {
        return false;
    }
    EKivMediumProperty id = e_lMediumProperty_FormatLegal;
    CTaskRecord<SKivMediumPropertyInfo_> property;
    const bool read = SUCCEEDED(manager.GetMediumProperty(deviceId, 1, &id, property.Put()));
    const bool ended = inTransaction || SUCCEEDED(manager.EndTransaction(deviceId));
    if (!read || !ended || FAILED(property->m_hrResult)) {
        return false;
    }
    const std::span<const VARIANT> values = ValuesOf(*property);
    return !values.empty() && values.front().boolVal != VARIANT_FALSE;
}

} // namespace

HRESULT CDeviceMethods::GetDeviceList(ULONG* count, BSTR** ids) {
    if (!count || !ids) {
        return E_POINTER;
    }
    *count = 0;
    *ids = nullptr;
    return WhenStarted([&](CServices& services) { services.devices.DeviceIds().ReleaseTo(count, ids); });
}

HRESULT CDeviceMethods::IsMediumPresent(BSTR id, LONG* present) {
    return WhenStarted([&](CServices& services) {
        Require(present, E_POINTER);
        Require(services.devices.Contains(TextView(id)), E_KIV_DEVICENOTFOUND);
        *present = services.mediums.Contains(TextView(id));
    });
}

HRESULT CDeviceMethods::GetMediumInfo(BSTR id, SKivMediumInfo_** info) {
    return WhenStarted([&](CServices&) {
        Require(info, E_POINTER);
        CTaskRecord<SKivMediumInfo_> record;
        const HRESULT result = Check(ToMedium(id, &CTolvoMedium::GetMediumInfo, record.Put()));
        record->m_bFormatLegal = record->m_bFormatLegal && IsDatabaseLegal(*this, id);
        *info = record.Release();
        return result;
    });
}
