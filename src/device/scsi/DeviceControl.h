#pragma once

#include "device/scsi/ExecScsi.h"
#include "foundation/Settings.h"

#include <string>

/// Bits of the manager's start-up option.
enum EInitOption : ULONG {
    e_InitOption_Default = 0x1,
    e_InitOption_ProbeKeld = 0x2,
    e_InitOption_DetectKeld2 = 0x4, // probes too, and leaves players of KELD format 2 to another plug-in
};

/// One identification of one drive, and afterwards the way to send it commands. Failures are thrown.
class CTolvoDeviceControl {
public:
    CTolvoDeviceControl(ULONG initOption, SDrive drive, CKivCriticalSection& deviceLock);

    /// Whether the drive holds a player for this host. One that is not ready, or has no medium, is a failure.
    bool IsTargetDevice(bool quiet);
    /// Made on first use: each identification gives the player a new id.
    const std::wstring& GetTolvoDeviceId();
    const SInquiry& GetInquiryInfo() const { return m_inquiry; }
    bool IsWriteProtected() const { return m_writeProtected; }
    bool IsTargetConfirmed() const { return m_confirmed; }
    ScsiStatus GetLastStatus() const { return m_lastStatus; }

    bool TestDeviceReady();
    static SMediumCapacity GetMediumCapacity(SDrive drive);

    // These answer what the status means, and leave the status itself in `status`.
    HRESULT ExecCommand(ByteView command, ScsiStatus& status);
    HRESULT ExecCommandIn(ByteView command, ByteSpan data, ScsiStatus& status);
    HRESULT ExecCommandOut(ByteView command, ByteView data, ScsiStatus& status);

private:
    class COpenDrive;

    bool IsQad(bool quiet);
    bool SuitsHost() const;
    bool PassesKeldProbe();
    void ModeSense();
    HRESULT Send(const char* method, const char* form, bool fits, const std::function<ScsiStatus()>& send,
                 ScsiStatus& status);

    CRegistrySettingsRef m_settings;
    ULONG m_initOption;
    CTolvoExecScsi m_scsi;
    SInquiry m_inquiry;
    std::wstring m_deviceId;
    ScsiStatus m_lastStatus = 0;
    bool m_writeProtected = false;
    bool m_confirmed = false;
};
