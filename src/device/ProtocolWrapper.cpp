// Finding the players.
#include "device/ProtocolWrapper.h"

HRESULT CTolvoProtocolWrapper::Initialize() {
    return Traced("CTolvoProtocolWrapper::Initialize", [] {});
}

HRESULT CTolvoProtocolWrapper::Initialize2(LONG initOption) {
    return Traced("CTolvoProtocolWrapper::Initialize2", [&] {
        TraceLine("InitOption = %d", initOption);
        Check(Initialize());
        const CKivAutoLock lock(m_apiLock);
        m_initOption = initOption;
    });
}

HRESULT CTolvoProtocolWrapper::GetDeviceList(ULONG driveMask, ULONG& failedDriveMask, DeviceList& devices) {
    return Traced("CTolvoProtocolWrapper::GetDeviceList", "例外: %08X", [&] {
        const CKivAutoLock lock(m_apiLock);
        const ULONG present = GetLogicalDrives();
        ULONG scanned = 0;
        ULONG connected = 0;
        failedDriveMask = 0;
        for (SDrive drive{SDrive::kFirstPlayerDrive}; drive.CanHoldPlayer(); ++drive.index) {
            if ((driveMask & drive.Bit()) == 0) {
                continue;
            }
            scanned |= drive.Bit();
            if ((present & drive.Bit()) == 0) {
                m_failedDrives.erase(drive);
            } else if (FAILED(Guarded([&] {
                           connected |= CheckDevice(drive, m_failedDrives.contains(drive)) ? drive.Bit() : 0;
                       }))) {
                // Neither connected nor gone: its record stays, and the caller asks again.
                failedDriveMask |= drive.Bit();
                m_failedDrives.insert(drive);
            }
        }
        const ULONG disconnected = scanned & ~connected & ~failedDriveMask;
        ULONG players = 0;
        for (const auto& [drive, record] : m_drives) {
            players |= drive.Bit() & ~disconnected;
        }
        TraceLine("Connected:   0x%08X", connected);
        TraceLine("Disonnected: 0x%08X", disconnected);
        TraceLine("QadBitMask:  0x%08X", players);
        RemoveDevices(disconnected);

        devices.clear();
        for (const auto& [drive, record] : m_drives) {
            devices[record.control->GetTolvoDeviceId()] = {.mediumPresent = true};
        }
        return failedDriveMask == 0 ? S_OK : S_FALSE;
    });
}

bool CTolvoProtocolWrapper::CheckDevice(SDrive drive, bool quiet) {
    TraceLine("GetDriveType()...");
    const bool removable = GetDriveTypeW(drive.Root().c_str()) == DRIVE_REMOVABLE;
    TraceLine(removable ? "DriveType is DRIVE_REMOVABLE." : "DriveType is not DRIVE_REMOVABLE.");
    const bool found =
        removable &&
        Check(Traced("CTolvoProtocolWrapper::CheckDevice", "Exception: 0x%08X", [&] {
            std::unique_ptr<CTolvoDeviceControl> control;
            Require(SUCCEEDED(Guarded(
                        [&] { control = std::make_unique<CTolvoDeviceControl>(m_initOption, drive, m_deviceLock); })),
                    E_UNEXPECTED, "new CTolvoDeviceControl(%c) failed.", drive.Letter());
            if (!Logged([&] { return control->IsTargetDevice(quiet); },
                        quiet ? nullptr : "TolvoDeviceControl::GetTolvoDeviceId(%c) failed [0x%08X]", drive.Letter())) {
                return S_FALSE;
            }
            const std::wstring deviceId = control->GetTolvoDeviceId();
            if (m_drives.erase(drive) != 0) {
                TraceLine("DeviceId Changed [%c:] %lS", drive.Letter(), deviceId);
            }
            m_drives.emplace(drive, SDriveRecord{drive, std::move(control), CTolvoFileSystem(drive, deviceId)});
            return S_OK;
        })) == S_OK;
    if (found) {
        TraceLine("Found Device: %c:", drive.Letter());
    }
    return found;
}

void CTolvoProtocolWrapper::RemoveDevices(ULONG driveMask) {
    for (SDrive drive{SDrive::kFirstPlayerDrive}; drive.CanHoldPlayer(); ++drive.index) {
        if ((driveMask & drive.Bit()) != 0 && m_drives.erase(drive) != 0) {
            TraceLine("Remove [%c:]", drive.Letter());
        }
    }
}

CTolvoProtocolWrapper::SDriveRecord& CTolvoProtocolWrapper::FindDriveByDeviceId(LPCWSTR deviceId) {
    for (auto& [drive, record] : m_drives) {
        if (record.control->GetTolvoDeviceId() == deviceId) {
            return record;
        }
    }
    Fail(E_KIV_DEVICENOTFOUND);
}
