#include "com/DeviceEventQueue.h"

#include "platform/Failure.h"

#include <array>

namespace {

constexpr std::wstring_view kQueueEventName = L"TolvoKivManager_GetQueue_Event";
constexpr std::wstring_view kExecuteEventName = L"TolvoKivManager_GetQueueExecute_Event";

/// True when one of `events` is set in time, and `stop` is not.
template <class... Events>
bool WaitUnlessStopped(const CKivEvent& stop, DWORD timeoutMs, const Events&... events) {
    const std::array handles{stop.Handle(), events.Handle()...};
    const DWORD index = WaitForMultipleObjects(handles.size(), handles.data(), FALSE, timeoutMs) - WAIT_OBJECT_0;
    return index > 0 && index < handles.size();
}

} // namespace

CDeviceEventQueue::CDeviceEventQueue(Handler handler, DWORD patienceMs)
    : m_handler(std::move(handler)), m_patienceMs(patienceMs) {
    Check(m_queueEvent.CreateWide(EEventReset::Manual, false, kQueueEventName));
    Check(m_posted.Create(EEventReset::Auto));
    Check(m_stop.Create(EEventReset::Manual));
}

CDeviceEventQueue::~CDeviceEventQueue() {
    m_stop.Set();
    m_queueEvent.Set();
    m_worker.Join();
}

HRESULT CDeviceEventQueue::Start() {
    return m_worker.Start([this] { ProcessEventQueue(); });
}

void CDeviceEventQueue::OnDeviceEvent(const std::wstring& deviceId, EDeviceEvent event) {
    const CKivAutoLock lock(m_lock);
    m_events[deviceId].push_back(event);
    m_queueEvent.Set();
    m_posted.Set();
}

void CDeviceEventQueue::ProcessEventQueue() {
    const CComApartment apartment;
    while (WaitUnlessStopped(m_stop, INFINITE, m_posted, m_queueEvent)) {
        m_queueEvent.Reset();
        if (HasEvents()) {
            RunPass();
        }
    }
}

bool CDeviceEventQueue::HasEvents() {
    const CKivAutoLock lock(m_lock);
    return !m_events.empty();
}

DeviceEvents CDeviceEventQueue::TakeEvents() {
    const CKivAutoLock lock(m_lock);
    return std::exchange(m_events, {});
}

void CDeviceEventQueue::RunPass() {
    const CKivEvent turn = WaitForTurn();
    if (WaitForSingleObject(m_stop.Handle(), 0) == WAIT_TIMEOUT) {
        Guarded([&] { m_handler(TakeEvents()); });
    }
    turn.Set();
}

/// Whoever creates the event has the turn, and passes it on by setting it. No event when the turn was not to be had.
CKivEvent CDeviceEventQueue::WaitForTurn() {
    CKivEvent turn;
    bool taken = false;
    if (SUCCEEDED(turn.CreateWide(EEventReset::Auto, false, kExecuteEventName, &taken)) && taken &&
        !WaitUnlessStopped(m_stop, m_patienceMs, turn)) {
        turn.Close();
    }
    return turn;
}
