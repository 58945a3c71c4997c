#pragma once

#include "device/DeviceEvent.h"
#include "device/ProtocolInterfaces.h"
#include "device/detection/MessageWindow.h"
#include "foundation/Event.h"
#include "foundation/Lock.h"

#include <atomic>

/// Knows which players are attached. It rescans the drives that the system says have changed, on a thread of its own,
/// and reports each difference from that thread.
class CTolvoDeviceHandler {
public:
    using Callback = std::function<void(const std::wstring& deviceId, EDeviceEvent event)>;

    CTolvoDeviceHandler(IKivDeviceControl& control, Callback callback)
        : m_control(control), m_callback(std::move(callback)) {}
    ~CTolvoDeviceHandler() { StopThread(); }

    /// Scans all drives and starts the detection. `attached` receives the players found, of which no event tells.
    HRESULT Initialize(DeviceList& attached);
    HRESULT StartDetection();
    /// Changes still collect, and are reported after the next start.
    HRESULT StopDetection();
    HRESULT CheckDetectionStatus(LONG* detecting);

private:
    HRESULT OnVolumeChange(WPARAM event, LPARAM details);
    void DetectLoopExecute();
    HRESULT DetectDevices();
    void CheckDeviceChange(const DeviceList& before, const DeviceList& after) const;
    void ReportMediumChange(const std::wstring& deviceId, SDeviceListEntry before, SDeviceListEntry after) const;
    void StopThread();

    IKivDeviceControl& m_control;
    Callback m_callback;
    DeviceList m_devices; // the detection thread's own
    std::atomic<ULONG> m_changedDrives = 0;
    std::atomic<bool> m_stop = false;
    CKivEvent m_wake;
    CKivCriticalSection m_detectionLock; // guards m_thread
    CThread m_thread;
    CKivMessageWindow m_window; // last, so that its thread ends before the event is closed
};
