#pragma once

#include "device/Drive.h"
#include "device/DriveSpace.h"
#include "device/ProtocolInterfaces.h"
#include "foundation/Settings.h"
#include "platform/Bytes.h"
#include "platform/TaskMemory.h"

#include <optional>

/// Stands in for a cluster size that cannot be read. Reserves are rounded to it too.
inline constexpr ULONG kNominalClusterSize = 32768;

/// What a player says of itself beyond its SCSI identity.
struct CDeviceInfo {
    std::array<std::string, 6> texts;
    Bytes block;
};

/// The player that an engine serves: the way to it, and what is read from it once. Failures are thrown.
class CPlayer {
public:
    void Initialize(std::wstring_view deviceId, IKivProtocolWrapper& protocol);
    bool IsInitialized() const { return m_pclProtocol != nullptr; }

    IKivProtocolWrapper& Protocol() const;
    LPCWSTR DeviceId() const { return m_deviceId.c_str(); }
    SDrive Drive() const { return m_drive; }
    std::wstring FullPath(const std::wstring& path) const { return m_drive.Name() + path; }
    ULONG ClusterSize() const { return m_ulClusterSize; }
    /// `ECapability` bits.
    ULONG Capabilities() const { return m_capabilities; }
    /// None when the player did not answer.
    const std::optional<CDeviceInfo>& DeviceInfo() const { return m_deviceInfo; }

    CTaskRecord<SKivDeviceInfo_> QueryDeviceInfo() const;
    SMediumCapacity QueryMediumCapacity() const;

    HRESULT StartAccession() const { return Protocol().StartAccession(DeviceId()); }
    void EndAccession() const { Protocol().EndAccession(DeviceId()); }

private:
    void InitDriveInfo();
    void InitCapabilities();
    void InitDeviceInfo();

    CRegistrySettingsRef m_settings;
    IKivProtocolWrapper* m_pclProtocol = nullptr;
    std::wstring m_deviceId;
    SDrive m_drive;
    ULONG m_ulClusterSize = kNominalClusterSize;
    ULONG m_capabilities = 0;
    std::optional<CDeviceInfo> m_deviceInfo;
};

/// Holds the right to change the player's files.
class [[nodiscard]] CScopedAccession {
public:
    explicit CScopedAccession(const CPlayer& player) : m_player(player) { Check(player.StartAccession()); }
    CScopedAccession(const CScopedAccession&) = delete;
    CScopedAccession& operator=(const CScopedAccession&) = delete;
    ~CScopedAccession() {
        Guarded([&] { m_player.EndAccession(); });
    }

private:
    const CPlayer& m_player;
};
