#include "device/scsi/ExecScsiSpti.h"

#include "device/scsi/SafeRemoval.h"
#include "foundation/UtilityLibrary.h"
#include "platform/Format.h"

#include <ntddscsi.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace {

constexpr BYTE kInquiry = 0x12;
constexpr std::size_t kInquiryLengthByte = 4;
constexpr BYTE kSenseLength = 18;

constexpr SField<BYTE> kSenseResponse{0};
constexpr SField<BYTE> kSenseKey{2};
constexpr SField<DWORD> kSenseInformation{3};
constexpr SField<WORD> kSenseCode{12};
constexpr SField<WORD> kSenseProgress{16};
constexpr BYTE kInformationValid = 0x80;

/// Becoming ready, formatting, busy, no medium.
constexpr ScsiStatus kStatusesWithProgress[] = {0x020401, 0x020404, 0x020407, kScsiNoMedium};

template <class Header>
struct SRequest {
    Header header;
    ULONG filler;
    std::array<BYTE, 32> sense;

    void Prepare(std::size_t commandSize, std::size_t dataSize, BYTE direction, ULONG timeout) {
        header.Length = sizeof(Header);
        header.TargetId = 1;
        header.CdbLength = static_cast<UCHAR>(commandSize);
        header.SenseInfoLength = kSenseLength;
        header.DataIn = direction;
        header.DataTransferLength = static_cast<ULONG>(dataSize);
        header.TimeOutValue = timeout;
        header.SenseInfoOffset = offsetof(SRequest, sense);
    }

    ScsiStatus Status() const {
        const CByteReader reader(sense);
        const ScsiStatus status = ULONG{reader.Get(kSenseKey)} << 16 | reader.Get(kSenseCode);
        // BUSY, or CHECK CONDITION without sense data: there is no answer.
        return status == 0 && header.ScsiStatus != 0 ? kScsiNotSent : status;
    }
};

struct SInquiryRequest {
    SRequest<SCSI_PASS_THROUGH> request;
    std::array<BYTE, CExecScsiSpti::kLongestInquiry> data;
};

// The storage driver finds the sense data and the buffered data by these offsets.
#ifdef _WIN64
static_assert(sizeof(SCSI_PASS_THROUGH) == 56 && sizeof(SCSI_PASS_THROUGH_DIRECT) == 56);
static_assert(offsetof(SRequest<SCSI_PASS_THROUGH>, sense) == 60 && sizeof(SRequest<SCSI_PASS_THROUGH_DIRECT>) == 96);
static_assert(offsetof(SInquiryRequest, data) == 96 && sizeof(SInquiryRequest) == 608);
#else
static_assert(sizeof(SCSI_PASS_THROUGH) == 44 && sizeof(SCSI_PASS_THROUGH_DIRECT) == 44);
static_assert(offsetof(SCSI_PASS_THROUGH, DataBufferOffset) == 20 && offsetof(SCSI_PASS_THROUGH, Cdb) == 28);
static_assert(offsetof(SRequest<SCSI_PASS_THROUGH>, sense) == 48 && sizeof(SRequest<SCSI_PASS_THROUGH_DIRECT>) == 80);
static_assert(offsetof(SInquiryRequest, data) == 80 && sizeof(SInquiryRequest) == 592);
#endif

/// The process's own right, whomever the calling thread impersonates. A failed query answers no.
bool IsAdministrator() {
    CHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) {
        return false;
    }
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size);
    std::vector<std::max_align_t> buffer(size / sizeof(std::max_align_t) + 1);
    std::array<BYTE, SECURITY_MAX_SID_SIZE> administrators{};
    DWORD sidSize = administrators.size();
    if (!GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size) ||
        !CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators.data(), &sidSize)) {
        return false;
    }
    const auto& groups = *reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    return std::ranges::any_of(std::span(groups.Groups, groups.GroupCount), [&](const SID_AND_ATTRIBUTES& group) {
        return (group.Attributes & SE_GROUP_ENABLED) != 0 && EqualSid(group.Sid, administrators.data());
    });
}

} // namespace

bool CExecScsiSpti::Fits(ByteView command, std::size_t dataSize) {
    return !command.empty() && command.size() <= kLongestCommand &&
           (command.front() != kInquiry || dataSize <= kLongestInquiry);
}

bool CExecScsiSpti::SetDriveLetter(SDrive drive) {
    if (drive == m_drive) {
        return true;
    }
    const UINT type =
        drive.index >= 0 && drive.index <= SDrive::kLastDrive ? GetDriveTypeW(drive.Root().c_str()) : DRIVE_UNKNOWN;
    const bool accepted = type == DRIVE_REMOVABLE || type == DRIVE_FIXED || type == DRIVE_CDROM;
    if (accepted) {
        m_drive = drive;
    }
    return accepted;
}

bool CExecScsiSpti::OpenDevice() {
    constexpr int kAttempts = 10;
    constexpr DWORD kPauseMs = 100;
    CloseDevice();
    const bool needsHelp = !IsAdministrator();
    for (int attempt = 0; m_drive && attempt < kAttempts; ++attempt) {
        m_handle = CHandle(GetTvrHandle().CreateFileA(
            Format(R"(\\.\%c:)", m_drive->Letter()).c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_WRITE_THROUGH, nullptr, needsHelp));
        if (m_handle) {
            SetTransferLimits();
            return true;
        }
        Sleep(kPauseMs);
    }
    return false;
}

void CExecScsiSpti::SetTransferLimits() {
    maxTransferLength = 0x10000;
    alignmentMask = 0;
}

ScsiStatus CExecScsiSpti::Exec(ByteView command) {
    return Send(command, {}, SCSI_IOCTL_DATA_UNSPECIFIED);
}

ScsiStatus CExecScsiSpti::ExecIn(ByteView command, ByteSpan data) {
    return Send(command, data, SCSI_IOCTL_DATA_IN);
}

ScsiStatus CExecScsiSpti::ExecOut(ByteView command, ByteView data) {
    // A copy, because an INQUIRY is always answered into its buffer.
    Bytes buffer(data.begin(), data.end());
    return Send(command, buffer, SCSI_IOCTL_DATA_OUT);
}

ScsiStatus CExecScsiSpti::Send(ByteView command, ByteSpan data, BYTE direction) {
    if (!m_handle || !Fits(command, data.size())) {
        return kScsiNotSent;
    }
    if (command.front() == kInquiry) {
        return SendInquiry(command.size(), data);
    }
    SRequest<SCSI_PASS_THROUGH_DIRECT> request{};
    request.Prepare(command.size(), data.size(), direction, timeoutSeconds);
    request.header.DataBuffer = data.data();
    std::ranges::copy(command, request.header.Cdb);
    DWORD returned = 0;
    if (!DeviceIoControl(m_handle.Get(), IOCTL_SCSI_PASS_THROUGH_DIRECT, &request, sizeof(request), &request,
                         sizeof(request), &returned, nullptr)) {
        return kScsiNotSent;
    }
    KeepSense(request.Status(), request.sense);
    return request.Status();
}

/// Buffered, and always the standard INQUIRY, whatever the caller's command says.
ScsiStatus CExecScsiSpti::SendInquiry(std::size_t commandSize, ByteSpan data) {
    SInquiryRequest inquiry{};
    inquiry.request.Prepare(commandSize, data.size(), SCSI_IOCTL_DATA_IN, timeoutSeconds);
    SCSI_PASS_THROUGH& header = inquiry.request.header;
    header.DataBufferOffset = offsetof(SInquiryRequest, data);
    header.Cdb[0] = kInquiry;
    header.Cdb[kInquiryLengthByte] = LOBYTE(data.size());
    DWORD returned = 0;
    if (!DeviceIoControl(m_handle.Get(), IOCTL_SCSI_PASS_THROUGH, &inquiry, sizeof(inquiry), &inquiry,
                         static_cast<DWORD>(offsetof(SInquiryRequest, data) + data.size()), &returned, nullptr)) {
        return kScsiNotSent;
    }
    std::copy_n(inquiry.data.begin(), data.size(), data.begin());
    return inquiry.request.Status();
}

void CExecScsiSpti::KeepSense(ScsiStatus status, ByteView senseData) {
    if (status == 0) {
        sense.progress.reset();
        return;
    }
    const CByteReader reader(senseData);
    sense.responseCode = reader.Get(kSenseResponse) & ~kInformationValid;
    sense.informationValid = (reader.Get(kSenseResponse) & kInformationValid) != 0;
    if (sense.informationValid) {
        sense.information = reader.Get(kSenseInformation);
    }
    if (std::ranges::count(kStatusesWithProgress, status) != 0) {
        sense.progress = reader.Get(kSenseProgress);
    }
}

bool CExecScsiSpti::ControlVolume(DWORD code) {
    DWORD returned = 0;
    return (m_handle || OpenDevice()) &&
           DeviceIoControl(m_handle.Get(), code, nullptr, 0, nullptr, 0, &returned, nullptr);
}

bool CExecScsiSpti::LockVolume() {
    return ControlVolume(FSCTL_LOCK_VOLUME);
}

bool CExecScsiSpti::DismountVolume() {
    return ControlVolume(FSCTL_DISMOUNT_VOLUME);
}

bool CExecScsiSpti::UnlockVolume() {
    return ControlVolume(FSCTL_UNLOCK_VOLUME);
}

bool CExecScsiSpti::EjectDevice() {
    return m_drive && SUCCEEDED(Guarded([&] {
               const CRemovableDevice device(*m_drive);
               DismountVolume();
               UnlockVolume();
               CloseDevice();
               if (!device.RequestEject()) {
                   OpenDevice();
                   Fail(E_FAIL);
               }
           }));
}
