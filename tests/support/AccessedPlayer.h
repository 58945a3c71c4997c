// For tests of the layers above the device; they link kiv_device and sim_player.
#pragma once

#include "device/ProtocolWrapper.h"
#include "device/filesystem/KivFile.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

/// A simulated player that a protocol wrapper has found, with its accession held and every `CKivFile` sent to it.
class CAccessedPlayer : public sim::CSimulatedPlayer {
public:
    explicit CAccessedPlayer(const sim::SPlayerOptions& options = {}) : CSimulatedPlayer(options) {
        sim::InstallProductFamily();
        Check(m_protocol.Initialize2(e_InitOption_Default));
        ULONG failedDrives = 0;
        DeviceList devices;
        Check(m_protocol.GetDeviceList(SDrive{Drive() - 'A'}.Bit(), failedDrives, devices));
        Require(devices.size() == 1, E_KIV_DEVICENOTFOUND);
        m_deviceId = devices.begin()->first;
        Check(m_protocol.StartAccession(Id()));
        CKivFile::SetFileSystem(&m_protocol);
        Io().Reset();
        Scsi().ForgetCommands();
    }
    ~CAccessedPlayer() { CKivFile::SetFileSystem(nullptr); }

    IKivProtocolWrapper& Protocol() { return m_protocol; }
    const wchar_t* Id() const { return m_deviceId.c_str(); }

private:
    CTolvoProtocolWrapper m_protocol;
    std::wstring m_deviceId;
};
