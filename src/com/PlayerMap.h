#pragma once

#include "device/ProtocolInterfaces.h"
#include "foundation/Lock.h"
#include "platform/Bstr.h"
#include "platform/Failure.h"
#include "platform/TaskMemory.h"

#include <functional>
#include <memory>

/// One device or medium object for each player that has one. The queue's worker adds and removes them while the host's
/// threads use them.
template <class Object, HRESULT Missing>
class CPlayerMap {
public:
    /// A player whose object cannot be made goes without.
    void Add(IKivDeviceControl& control, const std::wstring& deviceId) {
        Guarded([&] {
            auto object = std::make_unique<Object>(control, deviceId); // it asks the player, so outside the lock
            const CKivAutoLock lock(m_lock);
            m_objects.try_emplace(deviceId, std::move(object));
        });
    }

    void Remove(const std::wstring& deviceId) {
        const CKivAutoLock lock(m_lock);
        m_objects.erase(deviceId);
    }

    bool Contains(std::wstring_view deviceId) {
        const CKivAutoLock lock(m_lock);
        return m_objects.contains(deviceId);
    }

    /// In ascending order; no array when there are none.
    CTaskArray<BSTR> DeviceIds() {
        const CKivAutoLock lock(m_lock);
        if (m_objects.empty()) {
            return {};
        }
        CTaskArray<BSTR> ids(m_objects.size());
        std::ranges::transform(m_objects, ids.begin(), [](const auto& entry) { return CBstr(entry.first).Release(); });
        return ids;
    }

    /// Calls an operation of a player's object, which cannot be removed meanwhile.
    template <class Operation, class... Arguments>
    HRESULT Forward(std::wstring_view deviceId, Operation operation, Arguments... arguments) {
        const CKivAutoLock lock(m_lock);
        const auto found = m_objects.find(deviceId);
        return found == m_objects.end() ? Missing : std::invoke(operation, *found->second, arguments...);
    }

private:
    CKivCriticalSection m_lock; // guards m_objects
    std::map<std::wstring, std::unique_ptr<Object>, std::less<>> m_objects;
};
