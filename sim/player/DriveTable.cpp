/*
 * Keeps the connections of players to the simulated drives and the handles opened on them, all
 * under one lock. `Find` turns a path or a handle into a target that shares the connection, so a
 * caller can work on after the lock is released and learn from `alive` that the player has gone.
 * Handles are added when opened, marked when their file changes and removed when closed.
 */
#include "sim/player/DriveTable.h"

#include "platform/Text.h"

namespace sim {

CDriveTable& CDriveTable::Instance() {
    // Never destroyed: the redirected calls go on until the process is gone.
    static CDriveTable* const s_table = std::make_unique<CDriveTable>().release();
    return *s_table;
}

void CDriveTable::Connect(char drive, std::shared_ptr<SHardware> player) {
    const std::scoped_lock lock(m_lock);
    // A letter outside the simulated range makes `at` throw. The reference lets the assignment
    // below fill the slot itself.
    std::shared_ptr<SConnection>& connection = m_connections.at(drive - kFirstDrive);
    Require(!connection, HRESULT_FROM_WIN32(ERROR_ALREADY_ASSIGNED));
    connection = std::make_shared<SConnection>();
    connection->player = std::move(player);
}

void CDriveTable::Disconnect(char drive) {
    std::unique_lock lock(m_lock);
    // Empties the slot, which makes the drive count as free. The drive must hold a player.
    const std::shared_ptr<SConnection> connection = std::move(m_connections.at(drive - kFirstDrive));
    // Released early because the player may be destroyed when `connection` goes, and closing its
    // handles may need this lock.
    lock.unlock();
    connection->alive = false;
}

DWORD CDriveTable::EmptyDrives() const {
    const std::scoped_lock lock(m_lock);
    DWORD drives = 0;
    for (char drive = kFirstDrive; drive <= kLastDrive; ++drive) {
        drives |= m_connections[drive - kFirstDrive] ? 0 : BitOf(drive);
    }
    return drives;
}

std::optional<STarget> CDriveTable::Find(const wchar_t* path) const {
    constexpr std::wstring_view kDevicePrefix = LR"(\\.\)";
    std::wstring_view rest = TextView(path);
    const bool isVolume = rest.starts_with(kDevicePrefix);
    rest.remove_prefix(isVolume ? kDevicePrefix.size() : 0);
    // A letter counts only with a colon right behind it: `e:\MUSIC` gives E and `\MUSIC`, while
    // `\\.\F:` gives F, an empty path and a volume.
    const wchar_t drive = rest.find(L':') == 1 ? ToUpperAscii(rest.substr(0, 1)).front() : 0;
    if (drive < kFirstDrive || drive > kLastDrive) {
        return std::nullopt;
    }
    const std::scoped_lock lock(m_lock);
    // An empty drive still yields a target, with a null connection, so the call fails as
    // disconnected instead of going on to the system.
    return STarget{m_connections[drive - kFirstDrive], std::wstring(rest.substr(2)), isVolume};
}

std::optional<STarget> CDriveTable::Find(const char* path) const {
    return path ? Find(ToWide(path, CP_ACP).c_str()) : std::nullopt;
}

std::optional<STarget> CDriveTable::Find(HANDLE handle) const {
    const std::scoped_lock lock(m_lock);
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? std::nullopt : std::optional(found->second.target);
}

void CDriveTable::AddHandle(HANDLE handle, STarget target) {
    const std::scoped_lock lock(m_lock);
    // An existing entry is not replaced, so a handle must be removed before the system uses its
    // value again.
    m_handles.emplace(handle, SHandle{std::move(target)});
}

void CDriveTable::NoteChange(HANDLE handle) {
    const std::scoped_lock lock(m_lock);
    if (const auto found = m_handles.find(handle); found != m_handles.end()) {
        found->second.changed = true;
    }
}

bool CDriveTable::RemoveHandle(HANDLE handle) {
    std::unique_lock lock(m_lock);
    const auto entry = m_handles.extract(handle);
    lock.unlock(); // the player may go with the entry, and close handles of its own
    return !entry.empty() && entry.mapped().changed;
}

int CDriveTable::CountHandles(const SHardware& player) const {
    const std::scoped_lock lock(m_lock);
    // Compares players, not connections, so handles left from an earlier stay count too.
    return static_cast<int>(std::ranges::count_if(
        m_handles, [&](const auto& entry) { return entry.second.target.connection->player.get() == &player; }));
}

} // namespace sim
