#include "com/DeviceEventQueue.h"

#include "tests/support/Testing.h"

#include <winternl.h>

#include <mutex>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const wchar_t* kQueueEvent = L"Global\\TolvoKivManager_GetQueue_Event";
constexpr const wchar_t* kExecuteEvent = L"Global\\TolvoKivManager_GetQueueExecute_Event";
constexpr EDeviceEvent kConnected = e_lDeviceEvent_DeviceConnected;
constexpr EDeviceEvent kInserted = e_lDeviceEvent_MediumInserted;
constexpr EDeviceEvent kEjected = e_lDeviceEvent_MediumEjected;

class Queue : public testing::Test {
protected:
    void Create(DWORD patienceMs = INFINITE) {
        m_queue.emplace(
            [this](const DeviceEvents& events) {
                m_duringPass();
                const std::lock_guard lock(m_lock);
                m_passes.push_back(events);
            },
            patienceMs);
    }

    void Start(DWORD patienceMs = INFINITE) {
        Create(patienceMs);
        Check(m_queue->Start());
    }

    /// All passes so far, as soon as there are `count`.
    std::vector<DeviceEvents> Passes(std::size_t count) {
        std::vector<DeviceEvents> passes;
        EXPECT_TRUE(Eventually([&] {
            const std::lock_guard lock(m_lock);
            passes = m_passes;
            return passes.size() >= count;
        }));
        return passes;
    }

    std::function<void()> m_duringPass = [] {};
    std::mutex m_lock; // guards m_passes
    std::vector<DeviceEvents> m_passes;
    std::optional<CDeviceEventQueue> m_queue;
};

/// Whether the worker has opened the execute event, of which `own` is the only other handle.
bool IsWaitingForTurn(const CHandle& own) {
    PUBLIC_OBJECT_BASIC_INFORMATION info{};
    NtQueryObject(own.Get(), ObjectBasicInformation, &info, sizeof(info), nullptr);
    return info.HandleCount > 1;
}

TEST_F(Queue, EachEventIsHandedOverOnceAndNoListIsEmpty) {
    Create();
    m_queue->OnDeviceEvent(L"B", kConnected);
    m_queue->OnDeviceEvent(L"C", kConnected);
    m_queue->OnDeviceEvent(L"B", kInserted);
    m_duringPass = [&, first = true]() mutable {
        if (std::exchange(first, false)) {
            m_queue->OnDeviceEvent(L"A", kConnected);
            m_queue->OnDeviceEvent(L"B", kEjected);
        }
    };
    ASSERT_OK(m_queue->Start());

    EXPECT_THAT(Passes(2), ElementsAre(DeviceEvents{{L"B", {kConnected, kInserted}}, {L"C", {kConnected}}},
                                       DeviceEvents{{L"A", {kConnected}}, {L"B", {kEjected}}}));
}

TEST_F(Queue, AnotherProcessCannotTakeAwayTheWakeUp) {
    Create();
    m_queue->OnDeviceEvent(L"A", kConnected);
    const CHandle shared(OpenEventW(EVENT_ALL_ACCESS, FALSE, kQueueEvent));
    EXPECT_EQ(WaitForSingleObject(shared.Get(), 0), WAIT_OBJECT_0);
    ResetEvent(shared.Get());
    ASSERT_OK(m_queue->Start());

    EXPECT_EQ(Passes(1).size(), 1U);
}

TEST_F(Queue, AShutDownIsNeverLost) {
    const CHandle shared(CreateEventW(nullptr, TRUE, FALSE, kQueueEvent));
    std::atomic<bool> done = false;
    CThread otherProcess;
    ASSERT_OK(otherProcess.Start([&] {
        while (!done) {
            SetEvent(shared.Get());
            ResetEvent(shared.Get());
        }
    }));

    for (int round = 0; round < 200; ++round) {
        Start();
        m_queue.reset();
    }
    done = true;
    EXPECT_THAT(m_passes, IsEmpty());
}

TEST_F(Queue, WaitsForItsTurnAndPassesItOn) {
    const CHandle turn(CreateEventW(nullptr, FALSE, FALSE, kExecuteEvent));
    Start();
    m_queue->OnDeviceEvent(L"A", kConnected);
    ASSERT_TRUE(Eventually([&] { return IsWaitingForTurn(turn); }));
    m_queue->OnDeviceEvent(L"A", kInserted);
    SetEvent(turn.Get());

    EXPECT_THAT(Passes(1), ElementsAre(DeviceEvents{{L"A", {kConnected, kInserted}}}));
    EXPECT_EQ(WaitForSingleObject(turn.Get(), 30'000), WAIT_OBJECT_0);
}

TEST_F(Queue, AProcessThatDiedInItsTurnStopsNeitherDetectionNorShutDown) {
    const CHandle neverSet(CreateEventW(nullptr, FALSE, FALSE, kExecuteEvent));
    Start(1);
    m_queue->OnDeviceEvent(L"A", kConnected);
    EXPECT_EQ(Passes(1).size(), 1U);

    Start(INFINITE);
    m_queue->OnDeviceEvent(L"B", kConnected);
    ASSERT_TRUE(Eventually([&] { return IsWaitingForTurn(neverSet); }));
    m_queue.reset();
    EXPECT_EQ(m_passes.size(), 1U);
}

} // namespace
