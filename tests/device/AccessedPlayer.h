// For the tests of the device and of the layers above it; they link kiv_device and sim_player.
#pragma once

#include "device/ProtocolWrapper.h"
#include "device/filesystem/KivFile.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

/// Has the wrapper identify a player. Answers its device id.
inline std::wstring FindPlayer(IKivProtocolWrapper& protocol, const sim::CSimulatedPlayer& player) {
    sim::InstallProductFamily();
    ULONG failedDrives = 0;
    DeviceList devices;
    Check(protocol.GetDeviceList(SDrive{player.Drive() - 'A'}.Bit(), failedDrives, devices));
    Require(devices.size() == 1, E_KIV_DEVICENOTFOUND);
    return devices.begin()->first;
}

/// A simulated player that a protocol wrapper has found, with its accession held and every `CKivFile` sent to it.
class CAccessedPlayer : public sim::CSimulatedPlayer {
public:
    explicit CAccessedPlayer(const sim::SPlayerOptions& options = {}) : CSimulatedPlayer(options) {
        m_deviceId = FindPlayer(m_protocol, *this);
        Check(m_protocol.StartAccession(Id()));
        CKivFile::SetFileSystem(&m_protocol);
        Io().Reset();
        Scsi().ForgetCommands();
    }
    ~CAccessedPlayer() { CKivFile::SetFileSystem(nullptr); }

    IKivProtocolWrapper& Protocol() { return m_protocol; }
    /// As at a start-up: the file objects forget what they read and wrote, and the next use reads the medium again.
    void ForgetKnownFiles() { CKivFile::SetFileSystem(&m_protocol); }
    const wchar_t* Id() const { return m_deviceId.c_str(); }

private:
    CTolvoProtocolWrapper m_protocol;
    std::wstring m_deviceId;
};
