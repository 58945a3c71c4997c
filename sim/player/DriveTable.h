#pragma once

#include "sim/player/IoMonitor.h"
#include "sim/player/Medium.h"
#include "sim/player/ScsiModel.h"

#include <atomic>
#include <optional>
#include <unordered_map>

namespace sim {

/// All that a player is. Calls under way and open handles share it, so that it may outlive its CSimulatedPlayer.
struct SHardware {
    explicit SHardware(const SPlayerOptions& options)
        : writeProtected(options.writeProtected), scsi(options), medium(options) {}

    const bool writeProtected;
    CScsiModel scsi;
    CMedium medium;
    CIoMonitor io;
};

/// One stay of a player in the PC. A handle belongs to it, and so stays dead when the player comes back.
struct SConnection {
    std::shared_ptr<SHardware> player;
    std::atomic<bool> alive = true;
};

/// What a path or a handle on a simulated drive stands for.
struct STarget {
    std::shared_ptr<SConnection> connection; // null when the drive is empty
    std::wstring path;                       // without the drive letter
    bool isVolume = false;
};

/// Which player is in which simulated drive, and which handles lead to one. Any thread may call.
class CDriveTable {
public:
    static constexpr char kFirstDrive = 'E';
    static constexpr char kLastDrive = 'G';

    static CDriveTable& Instance();
    static DWORD BitOf(char drive) { return 1UL << (drive - 'A'); }

    /// Throws when the drive is taken.
    void Connect(char drive, std::shared_ptr<SHardware> player);
    void Disconnect(char drive);
    /// The mask of the simulated drives without a player.
    DWORD EmptyDrives() const;

    // None for what lies on no simulated drive.
    std::optional<STarget> Find(const wchar_t* path) const;
    std::optional<STarget> Find(const char* path) const;
    std::optional<STarget> Find(HANDLE handle) const;

    void AddHandle(HANDLE handle, STarget target);
    /// A write or a resize through the handle has changed its file.
    void NoteChange(HANDLE handle);
    /// Whether the file was changed through it.
    bool RemoveHandle(HANDLE handle);
    int CountHandles(const SHardware& player) const;

private:
    struct SHandle {
        STarget target;
        bool changed = false;
    };

    mutable CSlimLock m_lock; // guards all below
    std::array<std::shared_ptr<SConnection>, kLastDrive - kFirstDrive + 1> m_connections;
    std::unordered_map<HANDLE, SHandle> m_handles;
};

} // namespace sim
