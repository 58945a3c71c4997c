// A player on a removable drive, for programs that tools/wine-run starts:
//
//     sim::InstallProductFamily();
//     sim::CSimulatedPlayer player({.mode = sim::EMode::Grouping, .capacity = 1 << 20});
//     player.Io().Fail({sim::EIo::Write, 3});
//     player.Scsi().Refuse("DEVINFO");
//     ...
//     const Bytes list = player.Read(L"\\TVRAUDIO\\00GTRLST.DAT");
#pragma once

#include "sim/player/DriveTable.h"
#include "sim/player/Interception.h"
#include "sim/utils/Installation.h"

namespace sim {

/// Any thread may call, also from an action of `Io().Before`.
class CSimulatedPlayer {
public:
    explicit CSimulatedPlayer(const SPlayerOptions& options = {});
    CSimulatedPlayer(const CSimulatedPlayer&) = delete;
    CSimulatedPlayer& operator=(const CSimulatedPlayer&) = delete;
    ~CSimulatedPlayer() { Unplug(); }

    // Both return when every window has been told.
    void Plug();
    /// The drive letter goes, and every call on the drive fails; on its open handles, for good.
    void Unplug();
    /// Only the message: DBT_DEVICEARRIVAL, say, for a player that is there already.
    void Broadcast(WPARAM event) const;

    char Drive() const { return m_drive; }
    /// "E:\" and the rest: a path as the plug-in uses it.
    std::wstring DrivePath(std::wstring_view path = {}) const;

    CScsiModel& Scsi() const { return m_hardware->scsi; }
    CIoMonitor& Io() const { return m_hardware->io; }
    /// Files, searches and volume handles that the plug-in has not closed.
    int OpenHandleCount() const { return CDriveTable::Instance().CountHandles(*m_hardware); }

    // A file takes whole clusters, a folder none.
    ULONGLONG FreeSpace() const { return m_hardware->medium.FreeSpace(); }
    void SetCapacity(ULONGLONG capacity) const { m_hardware->medium.SetCapacity(capacity); }
    void SetFreeSpace(ULONGLONG freeSpace) const { m_hardware->medium.SetFreeSpace(freeSpace); }

    // The files from the PC's side, plugged in or not: nothing here is counted, recorded or failed. Paths have no drive
    // letter.
    bool Has(std::wstring_view path) const;
    Bytes Read(std::wstring_view path) const;
    /// Creates the file's folder too.
    void Write(std::wstring_view path, ByteView bytes) const;
    void Remove(std::wstring_view path) const;
    /// The paths of all files, each with a leading backslash, sorted.
    std::vector<std::wstring> Files() const;
    /// For all else. What is changed through it shows in the free space after `SetCapacity` or `SetFreeSpace`.
    std::filesystem::path Path(std::wstring_view path = {}) const { return m_hardware->medium.Path(path); }

private:
    const char m_drive;
    const bool m_announced;
    const std::shared_ptr<SHardware> m_hardware;
    std::atomic<bool> m_plugged = false;
};

} // namespace sim
