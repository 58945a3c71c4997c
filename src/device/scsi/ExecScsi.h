#pragma once

#include "device/scsi/ExecScsiSpti.h"
#include "foundation/Lock.h"

#include <functional>
#include <string>

/// Sends commands one at a time, under a lock that all drives share, and repeats them for up to a minute while the
/// drive says that it is not ready.
class CExecScsiWrapper {
public:
    explicit CExecScsiWrapper(CKivCriticalSection& lock) : m_lock(lock) {}

    bool SetDriveLetter(SDrive drive) { return m_passThrough.SetDriveLetter(drive); }
    bool OpenDriveHandle() { return m_passThrough.OpenDevice(); }
    void CloseDriveHandle() { m_passThrough.CloseDevice(); }

    ScsiStatus Exec(ByteView command);
    ScsiStatus ExecIn(ByteView command, ByteSpan data);
    ScsiStatus ExecOut(ByteView command, ByteView data);
    ScsiStatus TestUnitReady();

private:
    ScsiStatus Repeat(bool mayRepeat, const std::function<ScsiStatus()>& send);

    CKivCriticalSection& m_lock;
    CExecScsiSpti m_passThrough;
};

/// What a drive says of itself. Each text is exactly the bytes of its field.
struct SInquiry {
    static constexpr BYTE kLength = 56;
    static constexpr SBytesField kCapabilities{44, 3};

    std::string vendor;
    std::string product;
    std::string revision;
    std::string vendorSpecific;
    BYTE capability = 0;
};

/// Adds the two standard commands of identification. Each writes its output only on status 0.
class CTolvoExecScsi : public CExecScsiWrapper {
public:
    using CExecScsiWrapper::CExecScsiWrapper;

    ScsiStatus TolvoInquiry(SInquiry& inquiry);
    ScsiStatus TolvoModeSense_WP(bool& writeProtected);
};
