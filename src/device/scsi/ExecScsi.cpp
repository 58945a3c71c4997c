#include "device/scsi/ExecScsi.h"

namespace {

constexpr BYTE kTestUnitReady = 0x00;
constexpr BYTE kRequestSense = 0x03;
constexpr BYTE kNotReady = 2;
constexpr BYTE kUnitAttention = 6;

} // namespace

ScsiStatus CExecScsiWrapper::Repeat(bool mayRepeat, const std::function<ScsiStatus()>& send) {
    constexpr int kAttempts = 60;
    constexpr DWORD kPauseMs = 1000;
    const CKivAutoLock lock(m_lock);
    for (int attempt = 1;; ++attempt) {
        const std::optional<SDrive> drive = m_passThrough.GetDrive();
        const ScsiStatus status = drive && (GetLogicalDrives() & drive->Bit()) != 0 ? send() : kScsiNotSent;
        const bool passing =
            status != kScsiNoMedium && (GetSenseKey(status) == kNotReady || GetSenseKey(status) == kUnitAttention);
        if (!mayRepeat || !passing || attempt == kAttempts) {
            return status;
        }
        Sleep(kPauseMs);
    }
}

ScsiStatus CExecScsiWrapper::Exec(ByteView command) {
    return Repeat(command.front() != kTestUnitReady, [&] { return m_passThrough.Exec(command); });
}

ScsiStatus CExecScsiWrapper::ExecIn(ByteView command, ByteSpan data) {
    return Repeat(command.front() != kRequestSense, [&] { return m_passThrough.ExecIn(command, data); });
}

ScsiStatus CExecScsiWrapper::ExecOut(ByteView command, ByteView data) {
    return Repeat(true, [&] { return m_passThrough.ExecOut(command, data); });
}

ScsiStatus CExecScsiWrapper::TestUnitReady() {
    return Exec(std::array<BYTE, 12>{kTestUnitReady});
}

ScsiStatus CTolvoExecScsi::TolvoInquiry(SInquiry& inquiry) {
    constexpr std::array<BYTE, 6> kCommand{0x12, 0, 0, 0, SInquiry::kLength};
    constexpr SBytesField kVendor{8, 8};
    constexpr SBytesField kProduct{16, 16};
    constexpr SBytesField kRevision{32, 4};
    constexpr SBytesField kVendorSpecific{36, 8};
    std::array<BYTE, SInquiry::kLength> answer{};
    const ScsiStatus status = ExecIn(kCommand, answer);
    if (status == 0) {
        const CByteReader reader(answer);
        const auto text = [&](SBytesField field) { return std::string(AsText(reader.Get(field))); };
        inquiry = {text(kVendor), text(kProduct), text(kRevision), text(kVendorSpecific),
                   reader.Get(SInquiry::kCapabilities).front()};
    }
    return status;
}

ScsiStatus CTolvoExecScsi::TolvoModeSense_WP(bool& writeProtected) {
    constexpr BYTE kAllPages = 0x3F;
    constexpr BYTE kHeaderLength = 8;
    constexpr std::array<BYTE, 12> kCommand{0x5A, 0, kAllPages, 0, 0, 0, 0, 0, kHeaderLength};
    constexpr SField<BYTE> kDeviceSpecific{3};
    constexpr BYTE kWriteProtected = 0x80;
    std::array<BYTE, kHeaderLength> answer{};
    const ScsiStatus status = ExecIn(kCommand, answer);
    if (status == 0) {
        writeProtected = (CByteReader(answer).Get(kDeviceSpecific) & kWriteProtected) != 0;
    }
    return status;
}
