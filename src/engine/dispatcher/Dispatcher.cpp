#include "engine/dispatcher/Dispatcher.h"

#include "device/filesystem/KivFile.h"
#include "foundation/Trace.h"

HRESULT CTolvoDeviceFormat::Initialize(const DeviceList& devices) {
    return Traced("CTolvoDeviceFormat::Initialize", [&] {
        Check(LogIfFailed(CkoDeviceFormatTolvo::StorePcBehaviorType(),
                          "CkoDeviceFormatTolvo::StorePcBehaviorType() = 0x%08X"),
              "Getting plugin model failed.");
        CKivFile::SetFileSystem(&m_protocol);
        for (const auto& [deviceId, device] : devices) {
            Require(!FindEntry(deviceId), E_INVALIDARG);
            Require(SUCCEEDED(AddEngine(deviceId)), E_FAIL);
            if (device.mediumPresent) {
                Require(SUCCEEDED(Deliver(deviceId, std::array{e_lDeviceEvent_MediumInserted})), E_FAIL);
            }
        }
    });
}

HRESULT CTolvoDeviceFormat::NotifyDeviceEvents(const DeviceEvents& events) {
    HRESULT firstFailure = events.empty() ? E_FAIL : S_OK;
    for (const auto& device : events) {
        const HRESULT result = Guarded([&] { return NotifyDevice(device.first, device.second); });
        if (FAILED(result) && SUCCEEDED(firstFailure)) {
            firstFailure = result;
        }
    }
    return firstFailure;
}

/// How an engine takes its events is not reported: a failed load shows in the medium's properties.
HRESULT CTolvoDeviceFormat::NotifyDevice(const std::wstring& deviceId, std::span<const EDeviceEvent> events) {
    const bool known = FindEntry(deviceId) != nullptr;
    if (events.empty()) {
        return known ? S_OK : E_INVALIDARG;
    }
    if (events.back() == e_lDeviceEvent_DeviceDisconnected) {
        RemoveEngine(deviceId);
        return S_OK;
    }
    const auto lastArrival = std::find(events.rbegin(), events.rend(), e_lDeviceEvent_DeviceConnected);
    const std::span<const EDeviceEvent> sinceArrival(lastArrival.base(), events.end());
    if (!known && lastArrival != events.rend()) {
        Check(AddEngine(deviceId));
    }
    if (!sinceArrival.empty()) {
        Deliver(deviceId, sinceArrival);
    } else if (known) {
        // It has arrived anew, and so far without a medium.
        Deliver(deviceId, std::array{e_lDeviceEvent_MediumEjected});
    }
    return S_OK;
}

HRESULT CTolvoDeviceFormat::Deliver(const std::wstring& deviceId, std::span<const EDeviceEvent> events) {
    return Forward(deviceId, &CkoDeviceFormatTolvo::NotifyDeviceChange, events);
}

std::shared_ptr<CTolvoDeviceFormat::CDeviceFormatEntry> CTolvoDeviceFormat::FindEntry(std::wstring_view deviceId) {
    const CKivAutoLock lock(m_mapLock);
    const auto found = m_entries.find(deviceId);
    return found == m_entries.end() ? nullptr : found->second;
}

HRESULT CTolvoDeviceFormat::AddEngine(const std::wstring& deviceId) {
    const auto entry = std::make_shared<CDeviceFormatEntry>();
    entry->engine = std::make_unique<CkoDeviceFormatTolvo>();
    const HRESULT result = entry->engine->Initialize(deviceId, m_protocol);
    if (SUCCEEDED(result)) {
        const CKivAutoLock lock(m_mapLock);
        m_entries.emplace(deviceId, entry);
    }
    return result;
}

void CTolvoDeviceFormat::RemoveEngine(const std::wstring& deviceId) {
    const std::shared_ptr<CDeviceFormatEntry> entry = FindEntry(deviceId);
    if (!entry) {
        return;
    }
    {
        const CKivAutoLock lock(m_mapLock);
        m_entries.erase(deviceId);
    }
    const CKivAutoLock lock(entry->callLock);
    entry->engine.reset();
}
