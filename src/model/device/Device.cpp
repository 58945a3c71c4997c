#include "model/device/Device.h"

namespace {

template <class Info>
Info* CopyWithStrings(Info source, std::initializer_list<BSTR Info::*> strings) {
    Info plainFields = source;
    for (const auto text : strings) {
        plainFields.*text = nullptr;
    }
    auto copy = CTaskRecord<Info>::Make(plainFields);
    for (const auto text : strings) {
        (*copy).*text = CBstr::Copy(source.*text).Release();
    }
    return copy.Release();
}

} // namespace

CTolvoDevice::CTolvoDevice(IKivDeviceControl& owner, std::wstring deviceId)
    : CPlayerFacade(owner, std::move(deviceId), &IKivDeviceControl::TestDeviceReady) {
    // Fills the caches. What fails now is asked for again later.
    CTaskRecord<SKivDeviceInfo_> info;
    CTaskArray<BYTE> leafId;
    CBstr name;
    EKivCharacterSet set{};
    GetDeviceInfo(info.Put());
    GetDeviceLeafId(leafId.PutCount(), leafId.Put());
    GetDeviceUserName(name.Put(), &set);
}

HRESULT CTolvoDevice::GetDeviceInfo(SKivDeviceInfo_** info) {
    using Info = SKivDeviceInfo_;
    return Guarded([&] {
        Require(info, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        *info = nullptr;
        const HRESULT result = m_info ? S_OK : Check(AskWhenReady(&IKivDeviceControl::GetDeviceInfo, m_info.Put()));
        if (m_info) {
            *info = CopyWithStrings(*m_info,
                                    {&Info::m_bstrDeviceId, &Info::m_bstrDeviceName, &Info::m_bstrDeviceFriendlyName,
                                     &Info::m_bstrVendorName, &Info::m_bstrProductName, &Info::m_bstrFirmwareVersion});
        }
        return result;
    });
}

HRESULT CTolvoDevice::GetDeviceLeafId(ULONG* size, BYTE** leafId) {
    return Guarded([&] {
        Require(size && leafId, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        *size = 0;
        *leafId = nullptr;
        const HRESULT result =
            m_leafId.empty() ? AskWhenReady(&IKivDeviceControl::GetDeviceLeafId, m_leafId.PutCount(), m_leafId.Put())
                             : S_OK;
        if (!m_leafId.empty()) {
            CTaskArray<BYTE>::CopyOf(m_leafId).ReleaseTo(size, leafId);
        }
        return result;
    });
}

HRESULT CTolvoDevice::GetDeviceUserName(BSTR* name, EKivCharacterSet* set) {
    return Guarded([&] {
        Require(name && set, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        *name = nullptr;
        const HRESULT result =
            m_userName ? S_OK : AskWhenReady(&IKivDeviceControl::GetDeviceUserName, m_userName.Put(), &m_userNameSet);
        if (FAILED(result)) {
            return result;
        }
        *name = CBstr(m_userName).Release();
        *set = m_userNameSet;
        return S_OK; // whatever success the owner reported
    });
}

HRESULT CTolvoDevice::SetDeviceUserName(BSTR name, EKivCharacterSet set) {
    const CKivAutoLock lock(m_lock);
    const HRESULT result = name ? AskWhenReady(&IKivDeviceControl::SetDeviceUserName, name, set) : E_INVALIDARG;
    if (SUCCEEDED(result)) {
        m_userName = {};
    }
    return result;
}

CTolvoMedium::CTolvoMedium(IKivDeviceControl& owner, std::wstring deviceId)
    : CPlayerFacade(owner, std::move(deviceId), &IKivDeviceControl::TestMediumReady) {
    CTaskRecord<SKivMediumInfo_> info;
    GetMediumInfo(info.Put());
}

HRESULT CTolvoMedium::GetMediumInfo(SKivMediumInfo_** info) {
    using Info = SKivMediumInfo_;
    return Guarded([&] {
        Require(info, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        *info = nullptr;
        if (!m_info) {
            Check(AskWhenReady(&IKivDeviceControl::GetMediumInfo, m_info.Put()));
            Require(m_info, E_FAIL);
        }
        *info = CopyWithStrings(*m_info, {&Info::m_bstrDeviceId, &Info::m_bstrMediumName, &Info::m_bstrVendorName,
                                          &Info::m_bstrProductName, &Info::m_bstrFirmwareVersion});
    });
}
