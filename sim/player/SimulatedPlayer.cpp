#include "sim/player/SimulatedPlayer.h"

#include "platform/Files.h"
#include "platform/Format.h"

#include <dbt.h>

#include <fstream>

namespace sim {

CSimulatedPlayer::CSimulatedPlayer(const SPlayerOptions& options)
    : m_drive(options.drive), m_announced(options.announced), m_hardware(std::make_shared<SHardware>(options)) {
    UseSimulatedDrives();
    if (options.plugged) {
        Plug();
    }
}

void CSimulatedPlayer::Plug() {
    if (!m_plugged.exchange(true)) {
        CDriveTable::Instance().Connect(m_drive, m_hardware);
        if (m_announced) {
            Broadcast(DBT_DEVICEARRIVAL);
        }
    }
}

void CSimulatedPlayer::Unplug() {
    if (m_plugged.exchange(false)) {
        CDriveTable::Instance().Disconnect(m_drive);
        if (m_announced) {
            Broadcast(DBT_DEVICEREMOVECOMPLETE);
        }
    }
}

void CSimulatedPlayer::Broadcast(WPARAM event) const {
    constexpr UINT kPatienceMs = 30'000;
    DEV_BROADCAST_VOLUME volume{.dbcv_size = sizeof(volume),
                                .dbcv_devicetype = DBT_DEVTYP_VOLUME,
                                .dbcv_unitmask = CDriveTable::BitOf(m_drive)};
    SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume), SMTO_NORMAL,
                        kPatienceMs, nullptr);
}

std::wstring CSimulatedPlayer::DrivePath(std::wstring_view path) const {
    return FormatWide(path.starts_with(L'\\') ? "%c:%s" : "%c:\\%s", m_drive, path);
}

bool CSimulatedPlayer::Has(std::wstring_view path) const {
    return PathExists(Path(path));
}

Bytes CSimulatedPlayer::Read(std::wstring_view path) const {
    std::ifstream stream(Path(path), std::ios::binary);
    Bytes bytes(m_hardware->medium.SizeOf(path));
    if (!stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        throw std::runtime_error(Format("cannot read %s of the player", path));
    }
    return bytes;
}

void CSimulatedPlayer::Write(std::wstring_view path, ByteView bytes) const {
    const ULONGLONG oldSize = m_hardware->medium.SizeOf(path);
    EnsureFolder(Path(path).parent_path());
    if (!(std::ofstream(Path(path), std::ios::binary) << AsText(bytes) << std::flush)) {
        throw std::runtime_error(Format("cannot write %s of the player", path));
    }
    m_hardware->medium.OnResized(oldSize, bytes.size());
}

void CSimulatedPlayer::Remove(std::wstring_view path) const {
    const ULONGLONG size = m_hardware->medium.SizeOf(path);
    std::filesystem::remove(Path(path));
    m_hardware->medium.OnResized(size, 0);
}

std::vector<std::wstring> CSimulatedPlayer::Files() const {
    const std::filesystem::path root = Path();
    std::vector<std::wstring> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!IsFolder(entry.path())) {
            files.push_back(entry.path().native().substr(root.native().size()));
        }
    }
    std::ranges::sort(files);
    return files;
}

} // namespace sim
