#pragma once

#include "device/Drive.h"
#include "device/scsi/ScsiStatus.h"
#include "platform/Bytes.h"
#include "platform/Handle.h"

#include <optional>

/// The details of the last sense data.
struct SSenseDetails {
    BYTE responseCode = 0;
    bool informationValid = false;
    ULONG information = 0;
    std::optional<WORD> progress;
};

/// Sends single commands to one drive through the storage driver's SCSI pass-through. Nothing here throws.
class CExecScsiSpti {
public:
    static constexpr std::size_t kLongestCommand = 16;
    static constexpr std::size_t kLongestInquiry = 512;

    /// Whether a request has room for the command.
    static bool Fits(ByteView command, std::size_t dataSize);

    /// False, and nothing changes, unless the drive is removable, fixed or a CD-ROM.
    bool SetDriveLetter(SDrive drive);
    std::optional<SDrive> GetDrive() const { return m_drive; }

    bool OpenDevice();
    void CloseDevice() { m_handle.Close(); }

    ScsiStatus Exec(ByteView command);
    ScsiStatus ExecIn(ByteView command, ByteSpan data);
    ScsiStatus ExecOut(ByteView command, ByteView data);

    // These open the device when it is closed, and leave it open.
    bool LockVolume();
    bool DismountVolume();
    bool UnlockVolume();
    /// Safely removes the USB device behind the drive letter.
    bool EjectDevice();

    SSenseDetails sense;
    ULONG alignmentMask = 0;
    ULONG maxTransferLength = 0;
    ULONG timeoutSeconds = 10;

private:
    void SetTransferLimits();
    ScsiStatus Send(ByteView command, ByteSpan data, BYTE direction);
    ScsiStatus SendInquiry(std::size_t commandSize, ByteSpan data);
    void KeepSense(ScsiStatus status, ByteView senseData);
    bool ControlVolume(DWORD code);

    std::optional<SDrive> m_drive;
    CHandle m_handle;
};
