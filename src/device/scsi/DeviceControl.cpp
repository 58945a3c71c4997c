#include "device/scsi/DeviceControl.h"

#include "device/DriveSpace.h"
#include "device/scsi/VendorCommand.h"
#include "foundation/Trace.h"

namespace {

constexpr const char* kException = "Exception [0x%08X]";
constexpr BYTE kSupportsCheckOutHost = 0x80;
constexpr BYTE kSupportsGroupingHost = 0x40;

} // namespace

/// The drive is open only for the length of one operation.
class CTolvoDeviceControl::COpenDrive {
public:
    /// The readiness test, which hosts poll, traces only its answer.
    explicit COpenDrive(CTolvoExecScsi& scsi, bool traced = true) : m_scsi(scsi) {
        Require(m_scsi.OpenDriveHandle(), E_UNEXPECTED);
        if (traced) {
            TraceLine("Succeeded: OpenDriveHandle.");
        }
    }
    COpenDrive(const COpenDrive&) = delete;
    COpenDrive& operator=(const COpenDrive&) = delete;
    ~COpenDrive() { m_scsi.CloseDriveHandle(); }

private:
    CTolvoExecScsi& m_scsi;
};

CTolvoDeviceControl::CTolvoDeviceControl(ULONG initOption, SDrive drive, CKivCriticalSection& deviceLock)
    : m_initOption(initOption), m_scsi(deviceLock) {
    Check(Traced("CTolvoDeviceControl::CTolvoDeviceControl", kException, [&] {
        Require(drive.CanHoldPlayer(), E_INVALIDARG);
        Require(m_scsi.SetDriveLetter(drive), E_INVALIDARG, "SetDriveLetter(%c) failed.", drive.Letter());
    }));
}

const std::wstring& CTolvoDeviceControl::GetTolvoDeviceId() {
    if (m_deviceId.empty()) {
        GUID guid{};
        Check(CoCreateGuid(&guid));
        std::array<wchar_t, 40> text{};
        StringFromGUID2(guid, text.data(), text.size());
        m_deviceId = text.data();
    }
    return m_deviceId;
}

bool CTolvoDeviceControl::IsTargetDevice(bool quiet) {
    m_inquiry = {};
    m_confirmed = false;
    Check(Traced("CTolvoDeviceControl::IsTargetDevice", quiet ? nullptr : kException, [&] {
        const COpenDrive open(m_scsi);
        const bool found = IsQad(quiet);
        TraceLine(found ? "QUBRA Audio Device." : "Not QUBRA Audio Device.");
        if (found) {
            Logged([&] { ModeSense(); }, "CTolvoDeviceControl::ModeSense() failed [0x%08X]");
        }
        m_confirmed = found;
    }));
    return m_confirmed;
}

bool CTolvoDeviceControl::IsQad(bool quiet) {
    bool found = false;
    Check(Traced("CTolvoDeviceControl::IsQad", kException, [&] {
        TraceLine("CTolvoExecScsi::TolvoInquiry...");
        m_lastStatus = m_scsi.TolvoInquiry(m_inquiry);
        TraceLine("CTolvoExecScsi::TolvoInquiry...OK Status:0x%08X", m_lastStatus);
        if (m_lastStatus != 0) {
            constexpr const char* kFailed = "CTolvoExecScsi::TolvoInquiry() failed. %lS";
            const SKivError error = GetKivError(m_lastStatus);
            TraceLine(kFailed, error.text);
            AppendLogText(quiet ? nullptr : kFailed, error.text);
            Check(error.result);
        }
        found = SuitsHost() &&
                ((m_initOption & (e_InitOption_ProbeKeld | e_InitOption_DetectKeld2)) == 0 || PassesKeldProbe());
        if (!found) {
            return;
        }
        TraceLine("CTolvoExecScsi::TestUnitReady...");
        m_lastStatus = m_scsi.TestUnitReady();
        TraceLine("CTolvoExecScsi::TestUnitReady...OK Status:0x%08X", m_lastStatus);
        if (m_lastStatus != 0) {
            const SKivError error = GetKivError(m_lastStatus);
            AppendLogText("CTolvoExecScsi::TestUnitReady() failed. %lS", error.text);
            Check(error.result);
        }
    }));
    return found;
}

bool CTolvoDeviceControl::SuitsHost() const {
    LONG groupingHost = 0;
    m_settings.GetCheckoutModel(groupingHost);
    if ((m_inquiry.vendorSpecific != "QUBRAAD1" && m_inquiry.vendorSpecific != "QUBRAAD2") ||
        (m_inquiry.capability & (groupingHost ? kSupportsGroupingHost : kSupportsCheckOutHost)) == 0) {
        return false;
    }
    const char* model = groupingHost ? "Grouping" : "CheckOut";
    TraceLine("- Host  : %s Model", model);
    TraceLine("- Device: %s Model is supported - QUBRA Audio Device", model);
    return true;
}

bool CTolvoDeviceControl::PassesKeldProbe() {
    constexpr BYTE kAudioFunction = 2;
    constexpr ULONG kKeld2 = 0x200;
    TraceLine("KELD Device か否かの確認");
    const CVendorCommandBlock listFunctions = MakeSchciCommand();
    Bytes functions(listFunctions.GetResponseLength());
    m_lastStatus = m_scsi.ExecIn(listFunctions.GetCommandBlock(), functions);
    if (m_lastStatus != 0) {
        AppendLogText("V_SCHCIに応答しなかった ⇒ QUBRA Audio Device");
        return true;
    }
    TraceLine("V_SCHCIに応答した ⇒ KELD Device");
    if (IsFunctionListed(kAudioFunction, kAudioFunction, functions)) {
        return true;
    }

    const CVendorCommandBlock askFormat = MakeAfrqcCommand();
    Bytes format(askFormat.GetResponseLength());
    m_lastStatus = m_scsi.ExecIn(askFormat.GetCommandBlock(), format);
    if (m_lastStatus != 0) {
        TraceLine("V_AFRQCに応答しなかった");
        if (FAILED(ReadResponseDataFile("V_AFRQC", format))) {
            return false;
        }
    }
    TraceLine("V_AFRQCに応答した場合 || Response Data File から読み込んだ場合");
    if (GetReplyFormatVersion(format) == kKeld2 && (m_initOption & e_InitOption_DetectKeld2) != 0) {
        return false;
    }
    AppendLogText("KELD Format 2.0 未満 || KELD Format 3.0 以降 || DetectKeld2 が指定されていない");
    return true;
}

void CTolvoDeviceControl::ModeSense() {
    Check(Traced("CTolvoDeviceControl::ModeSense", kException, [&] {
        m_lastStatus = m_scsi.TolvoModeSense_WP(m_writeProtected);
        if (m_lastStatus != 0) {
            Check(GetKivError(m_lastStatus).result);
        }
    }));
}

bool CTolvoDeviceControl::TestDeviceReady() {
    bool ready = false;
    Check(Traced("CTolvoDeviceControl::TestDeviceReady", kException, [&] {
        const COpenDrive open(m_scsi, false);
        m_lastStatus = m_scsi.TestUnitReady();
        ready = SUCCEEDED(GetKivError(m_lastStatus).result);
        TraceLine("DeviceReady : %s", ready ? "true" : "false");
    }));
    return ready;
}

SMediumCapacity CTolvoDeviceControl::GetMediumCapacity(SDrive drive) {
    std::optional<SMediumCapacity> capacity;
    Check(Traced("CTolvoDeviceControl::GetMediumCapacity", kException, [&] {
        Require(drive.CanHoldPlayer(), E_INVALIDARG);
        capacity = QueryCapacity(drive.Root());
        Require(capacity, E_KIV_DEVICENOTFOUND);
        TraceLine("UsedSize : %I64d", capacity->used);
        TraceLine("FreeSize : %I64d", capacity->free);
        TraceLine("TotalSize: %I64d", capacity->total);
    }));
    return *capacity;
}

HRESULT CTolvoDeviceControl::ExecCommand(ByteView command, ScsiStatus& status) {
    return Send(
        "CTolvoDeviceControl::ExecCommand", "Exec", CExecScsiSpti::Fits(command, 0),
        [&] { return m_scsi.Exec(command); }, status);
}

HRESULT CTolvoDeviceControl::ExecCommandIn(ByteView command, ByteSpan data, ScsiStatus& status) {
    return Send(
        "CTolvoDeviceControl::ExecCommandIn", "ExecIn", CExecScsiSpti::Fits(command, data.size()),
        [&] { return m_scsi.ExecIn(command, data); }, status);
}

HRESULT CTolvoDeviceControl::ExecCommandOut(ByteView command, ByteView data, ScsiStatus& status) {
    return Send(
        "CTolvoDeviceControl::ExecCommandOut", "ExecOut", CExecScsiSpti::Fits(command, data.size()),
        [&] { return m_scsi.ExecOut(command, data); }, status);
}

HRESULT CTolvoDeviceControl::Send(const char* method, const char* form, bool fits,
                                  const std::function<ScsiStatus()>& send, ScsiStatus& status) {
    return Traced(method, kException, [&] {
        Require(fits, E_INVALIDARG);
        const COpenDrive open(m_scsi);
        TraceLine("CTolvoExecScsi::%s...", form);
        status = m_lastStatus = send();
        TraceLine("CTolvoExecScsi::%s...OK Status = 0x%08X", form, status);
        if (status == 0) {
            return S_OK;
        }
        const SKivError error = GetKivError(status);
        AppendLogText("CTolvoExecScsi::Exec() failed. %lS", error.text);
        return error.result;
    });
}
