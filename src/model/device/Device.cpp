#include "model/device/Device.h"

#include <array>
#include <span>
#include <type_traits>

namespace {

template <class Info>
using StringFields = std::type_identity_t<std::span<BSTR Info::*const>>; // taken from Info, not deduced

constexpr std::array kDeviceInfoStrings = {
    &SKivDeviceInfo_::m_bstrDeviceId,   &SKivDeviceInfo_::m_bstrDeviceName,  &SKivDeviceInfo_::m_bstrDeviceFriendlyName,
    &SKivDeviceInfo_::m_bstrVendorName, &SKivDeviceInfo_::m_bstrProductName, &SKivDeviceInfo_::m_bstrFirmwareVersion};
constexpr std::array kMediumInfoStrings = {&SKivMediumInfo_::m_bstrDeviceId, &SKivMediumInfo_::m_bstrMediumName,
                                           &SKivMediumInfo_::m_bstrVendorName, &SKivMediumInfo_::m_bstrProductName,
                                           &SKivMediumInfo_::m_bstrFirmwareVersion};

template <class Info>
Info* CopyWithStrings(const Info& source, StringFields<Info> strings) {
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

/// The first fetch that succeeds fills the cache with a copy of what the owner wrote into the caller's output; a
/// refused one leaves that output as the owner left it. Later calls get copies of the cache.
template <class Info, class Fetch>
HRESULT FromCache(CTaskRecord<Info>& cache, Info** info, StringFields<Info> strings, Fetch fetch) {
    if (cache) {
        *info = nullptr;
        *info = CopyWithStrings(*cache, strings);
        return S_OK;
    }
    const HRESULT result = Check(fetch(info));
    // Where no copy can be kept, the caller gets no record either.
    CTaskArray<Info> fetched = CTaskArray<Info>::Adopt(std::exchange(*info, nullptr), 1);
    if (!fetched.empty()) {
        *cache.Put() = CopyWithStrings(fetched[0], strings);
        *info = fetched.Release();
    }
    return result;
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
    return Guarded([&] {
        Require(info, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        return FromCache(m_info, info, kDeviceInfoStrings, [&](SKivDeviceInfo_** fetched) {
            return AskWhenReady(&IKivDeviceControl::GetDeviceInfo, fetched);
        });
    });
}

HRESULT CTolvoDevice::GetDeviceLeafId(ULONG* size, BYTE** leafId) {
    return Guarded([&] {
        Require(size && leafId, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        if (!m_leafId.empty()) {
            *size = 0;
            *leafId = nullptr;
            CTaskArray<BYTE>::CopyOf(m_leafId).ReleaseTo(size, leafId);
            return S_OK;
        }
        // As with the records; an empty block is neither kept nor handed out.
        const HRESULT result = Check(AskWhenReady(&IKivDeviceControl::GetDeviceLeafId, size, leafId));
        CTaskArray<BYTE> fetched = CTaskArray<BYTE>::Adopt(std::exchange(*leafId, nullptr), *size);
        if (!fetched.empty()) {
            m_leafId = CTaskArray<BYTE>::CopyOf(fetched);
            *leafId = fetched.Release();
        }
        return result;
    });
}

HRESULT CTolvoDevice::GetDeviceUserName(BSTR* name, EKivCharacterSet* set) {
    return Guarded([&] {
        Require(name, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        if (m_userName) {
            Require(set, E_INVALIDARG);
            *name = nullptr;
            *name = CBstr(m_userName).Release();
            *set = m_userNameSet;
            return S_OK;
        }
        // The owner checks the outputs that it fills, so a refusal leaves them as the owner left them.
        Check(AskWhenReady(&IKivDeviceControl::GetDeviceUserName, name, set));
        CBstr fetched;
        *fetched.Put() = std::exchange(*name, nullptr);
        m_userName = fetched;
        m_userNameSet = set ? *set : e_lCharSet_None;
        *name = fetched.Release();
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
    return Guarded([&] {
        Require(info, E_INVALIDARG);
        const CKivAutoLock lock(m_lock);
        FromCache(m_info, info, kMediumInfoStrings,
                  [&](SKivMediumInfo_** fetched) { return AskWhenReady(&IKivDeviceControl::GetMediumInfo, fetched); });
        Require(m_info, E_FAIL);
    });
}
