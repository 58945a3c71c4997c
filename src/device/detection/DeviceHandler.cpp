#include "device/detection/DeviceHandler.h"

#include "foundation/Trace.h"

#include <dbt.h>

HRESULT CTolvoDeviceHandler::Initialize(DeviceList& attached) {
    return Traced("CTolvoDeviceHandler::Initialize", [&] {
        // The window comes first, so that a player plugged in during the scan is not missed.
        Check(m_wake.Create(EEventReset::Auto));
        Check(m_window.StartMessageThread(
            {.deviceChange = [this](UINT, WPARAM event, LPARAM details) { return OnVolumeChange(event, details); }}));
        const ULONG drives = GetLogicalDrives();
        ULONG failed = 0;
        m_changedDrives |= SUCCEEDED(m_control.GetDeviceList(drives, failed, m_devices)) ? failed : drives;
        attached = m_devices;
        Check(StartDetection());
    });
}

HRESULT CTolvoDeviceHandler::StartDetection() {
    return Traced("CTolvoDeviceHandler::StartDetection", [&] {
        const CKivAutoLock lock(m_detectionLock);
        if (!m_thread.IsStarted()) {
            m_stop = false;
            m_wake.Set();
            Require(SUCCEEDED(m_thread.Start([this] { DetectLoopExecute(); })), E_UNEXPECTED);
        }
    });
}

HRESULT CTolvoDeviceHandler::StopDetection() {
    return Traced("CTolvoDeviceHandler::StopDetection", [&] { StopThread(); });
}

void CTolvoDeviceHandler::StopThread() {
    const CKivAutoLock lock(m_detectionLock);
    m_stop = true;
    m_wake.Set();
    m_thread.Join();
}

HRESULT CTolvoDeviceHandler::CheckDetectionStatus(LONG* detecting) {
    return Traced("CTolvoDeviceHandler::CheckDetectionStatus", [&] {
        Require(detecting, E_POINTER);
        const CKivAutoLock lock(m_detectionLock);
        *detecting = m_thread.IsStarted();
    });
}

HRESULT CTolvoDeviceHandler::OnVolumeChange(WPARAM event, LPARAM details) {
    const auto* volume = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(details);
    if ((event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && volume &&
        volume->dbcv_devicetype == DBT_DEVTYP_VOLUME) {
        m_changedDrives |= volume->dbcv_unitmask;
        m_wake.Set();
    }
    return S_OK;
}

void CTolvoDeviceHandler::DetectLoopExecute() {
    constexpr DWORD kRetryPauseMs = 1000;
    const CFunctionLog trace("CTolvoDeviceHandler::DetectLoopExecute");
    while (SUCCEEDED(m_wake.Wait(INFINITE)) && !m_stop) {
        if (FAILED(DetectDevices())) {
            Sleep(kRetryPauseMs);
            m_wake.Set();
        }
    }
}

HRESULT CTolvoDeviceHandler::DetectDevices() {
    return Traced("CTolvoDeviceHandler::DetectDevices", "Exception [0x%08X]", [&] {
        const ULONG drives = m_changedDrives.exchange(0);
        if (drives == 0) {
            return S_OK;
        }
        DeviceList devices;
        ULONG failed = 0;
        const HRESULT scanned = m_control.GetDeviceList(drives, failed, devices);
        m_changedDrives |= SUCCEEDED(scanned) ? failed : drives;
        Check(scanned);
        CheckDeviceChange(std::exchange(m_devices, devices), devices);
        if (failed != 0) {
            TraceLine("GetDeviceList(0x%08X) Failed: 0x%08X", drives, failed);
        }
        return failed == 0 ? S_OK : E_FAIL;
    });
}

void CTolvoDeviceHandler::CheckDeviceChange(const DeviceList& before, const DeviceList& after) const {
    const CFunctionLog trace("CTolvoDeviceHandler::CheckDeviceChange");
    for (const auto& [deviceId, entry] : before) {
        if (!after.contains(deviceId)) {
            ReportMediumChange(deviceId, entry, {});
            m_callback(deviceId, e_lDeviceEvent_DeviceDisconnected);
            AppendLogText("デバイス切断: %lS", deviceId);
        }
    }
    for (const auto& [deviceId, entry] : after) {
        const auto known = before.find(deviceId);
        if (known == before.end()) {
            m_callback(deviceId, e_lDeviceEvent_DeviceConnected);
            AppendLogText("デバイス接続: %lS", deviceId);
        }
        ReportMediumChange(deviceId, known == before.end() ? SDeviceListEntry{} : known->second, entry);
    }
}

void CTolvoDeviceHandler::ReportMediumChange(const std::wstring& deviceId, SDeviceListEntry before,
                                             SDeviceListEntry after) const {
    if (before.mediumPresent && !after.mediumPresent) {
        m_callback(deviceId, e_lDeviceEvent_SecondFlagCleared);
        m_callback(deviceId, e_lDeviceEvent_MediumEjected);
        AppendLogText("メディア排出: %lS", deviceId);
    } else if (!before.mediumPresent && after.mediumPresent) {
        m_callback(deviceId, e_lDeviceEvent_MediumInserted);
        if (after.secondFlag) {
            m_callback(deviceId, e_lDeviceEvent_SecondFlagSet);
        }
        AppendLogText("メディア挿入: %lS", deviceId);
    } else if (after.mediumPresent && before.secondFlag != after.secondFlag) {
        m_callback(deviceId, after.secondFlag ? e_lDeviceEvent_SecondFlagSet : e_lDeviceEvent_SecondFlagCleared);
    }
}
