#pragma once

#include "device/DeviceEvent.h"
#include "foundation/Event.h"
#include "foundation/Lock.h"
#include "platform/Thread.h"

/// Carries device events from the detection thread, which must not wait, to a worker of its own. The workers of all
/// processes of the machine take turns, so that they do not all reach for a new player at once.
class CDeviceEventQueue {
public:
    /// Called on the worker with all that has been posted since the last call; never with an empty list.
    using Handler = std::function<void(const DeviceEvents&)>;

    /// How long the worker waits for its turn: the process that has it may have died.
    static constexpr DWORD kUsualPatienceMs = 60'000;

    /// Throws when an event cannot be created.
    explicit CDeviceEventQueue(Handler handler, DWORD patienceMs = kUsualPatienceMs);
    /// Waits for a pass that is under way. What is still queued is dropped.
    ~CDeviceEventQueue();

    /// Starts the worker. What was posted before waits for it.
    [[nodiscard]] HRESULT Start();
    void OnDeviceEvent(const std::wstring& deviceId, EDeviceEvent event);

private:
    void ProcessEventQueue();
    bool HasEvents();
    DeviceEvents TakeEvents();
    void RunPass();
    CKivEvent WaitForTurn();

    const Handler m_handler;
    const DWORD m_patienceMs;
    CKivEvent m_queueEvent; // global to the machine, so another process may reset it before the worker has seen it
    CKivEvent m_posted;
    CKivEvent m_stop;
    CKivCriticalSection m_lock; // guards m_events; no other lock is taken inside it
    DeviceEvents m_events;
    CThread m_worker;
};
