#pragma once

#include "engine/DeviceFormatTolvo.h"
#include "foundation/Lock.h"
#include "foundation/Settings.h"

#include <functional>

/// Keeps one engine for each attached player, and lets one call or one delivery of events at a time reach it. What
/// needs no engine is answered in FamilyAnswers.h.
///
/// The host's threads forward calls while one other thread notifies; none may when it is destroyed.
class CTolvoDeviceFormat {
public:
    explicit CTolvoDeviceFormat(IKivProtocolWrapper& protocol) : m_protocol(protocol) {}

    /// Makes the engines of the players that are already there, and starts their loads. Stops at the first failure.
    HRESULT Initialize(const DeviceList& devices);

    /// Makes, notifies and deletes engines. One player's failure does not keep the others from their events; the first
    /// is the result.
    HRESULT NotifyDeviceEvents(const DeviceEvents& events);

    /// Calls an operation of a player's engine.
    template <class Operation, class... Arguments>
    HRESULT Forward(std::wstring_view deviceId, Operation operation, Arguments... arguments) {
        const std::shared_ptr<CDeviceFormatEntry> entry = FindEntry(deviceId);
        if (!entry) {
            return E_KIV_DEVICENOTFOUND;
        }
        const CKivAutoLock lock(entry->callLock);
        return entry->engine ? std::invoke(operation, *entry->engine, arguments...) : E_KIV_DEVICENOTFOUND;
    }

private:
    /// Shared, so that a call can wait for its turn without holding up the other players.
    struct CDeviceFormatEntry {
        CKivCriticalSection callLock;                 // guards the engine; taken before the engine's own locks
        std::unique_ptr<CkoDeviceFormatTolvo> engine; // null once the player has gone
    };

    std::shared_ptr<CDeviceFormatEntry> FindEntry(std::wstring_view deviceId);
    HRESULT AddEngine(const std::wstring& deviceId);
    void RemoveEngine(const std::wstring& deviceId);
    HRESULT Deliver(const std::wstring& deviceId, std::span<const EDeviceEvent> events);
    HRESULT NotifyDevice(const std::wstring& deviceId, std::span<const EDeviceEvent> events);

    IKivProtocolWrapper& m_protocol;
    CRegistrySettingsRef m_settings; // so that they are read once for all engines
    CKivCriticalSection m_mapLock;   // guards m_entries; no other lock is taken inside it
    std::map<std::wstring, std::shared_ptr<CDeviceFormatEntry>, std::less<>> m_entries;
};
