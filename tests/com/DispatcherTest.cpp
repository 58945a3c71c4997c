#include "engine/dispatcher/Dispatcher.h"

#include "device/ProtocolWrapper.h"
#include "engine/AudioTypes.h"
#include "platform/Thread.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

namespace {

enum class EEngine { None, Empty, Loaded };

/// A dispatcher without engines, and a player that the test tells it of.
class Dispatcher : public testing::Test {
protected:
    Dispatcher() {
        sim::InstallProductFamily();
        ULONG failed = 0;
        DeviceList devices;
        Check(m_protocol.Initialize2(0));
        Check(m_protocol.GetDeviceList(GetLogicalDrives(), failed, devices));
        Require(devices.size() == 1, E_FAIL);
        m_id = devices.begin()->first;
        Check(m_dispatcher.Initialize({}));
    }

    HRESULT Notify(std::initializer_list<int> codes) {
        DeviceEvents events;
        std::ranges::transform(codes, std::back_inserter(events[m_id]), [](int code) { return EDeviceEvent(code); });
        return m_dispatcher.NotifyDeviceEvents(events);
    }

    EEngine Engine() {
        const HRESULT result = m_dispatcher.Forward(
            m_id, [](CkoDeviceFormatTolvo& engine) { return engine.IsMediumLoaded() ? S_OK : S_FALSE; });
        return result == E_KIV_DEVICENOTFOUND ? EEngine::None : result == S_OK ? EEngine::Loaded : EEngine::Empty;
    }

    sim::CSimulatedPlayer m_player;
    CTolvoProtocolWrapper m_protocol;
    CTolvoDeviceFormat m_dispatcher{m_protocol};
    std::wstring m_id;
};

TEST_F(Dispatcher, OnlyWhatFollowsTheLastArrivalCounts) {
    const std::pair<std::initializer_list<int>, EEngine> steps[] = {
        {{2}, EEngine::None},    {{0, 2, 1}, EEngine::None},   {{2, 0}, EEngine::Empty},     {{2}, EEngine::Loaded},
        {{}, EEngine::Loaded},   {{0}, EEngine::Empty},        {{3, 0, 2}, EEngine::Loaded}, {{5, 3}, EEngine::Empty},
        {{2, 1}, EEngine::None}, {{1, 0, 2}, EEngine::Loaded}, {{5, 3, 1}, EEngine::None},
    };
    for (const auto& [events, expected] : steps) {
        SCOPED_TRACE(testing::PrintToString(events));
        EXPECT_OK(Notify(events));
        ASSERT_TRUE(Eventually([&] { return Engine() == expected; }));
    }
}

TEST_F(Dispatcher, OnePlayersFailureDoesNotEndTheBatch) {
    EXPECT_HR(m_dispatcher.NotifyDeviceEvents({}), E_FAIL);

    // Both sort before the brace of a real id. No drive has the second, so its engine cannot be initialised.
    const std::vector arrival{e_lDeviceEvent_DeviceConnected};
    EXPECT_HR(m_dispatcher.NotifyDeviceEvents({{L"A", {}}, {L"B", arrival}, {m_id, arrival}}), E_INVALIDARG);
    EXPECT_EQ(Engine(), EEngine::Empty);
    EXPECT_HR(m_dispatcher.Forward(L"B", &CkoDeviceFormatTolvo::ReservedOperationA, 0), 0x8004E009);
}

TEST_F(Dispatcher, EventsWaitForACallThatIsUnderWay) {
    for (const int event : {3, 1}) {
        ASSERT_OK(Notify({0}));
        CThread worker;
        EXPECT_OK(m_dispatcher.Forward(m_id, [&](CkoDeviceFormatTolvo&) {
            Check(worker.Start([&] { Notify({event}); }));
            return worker.Wait(200) ? E_FAIL : S_OK;
        }));
    }
    EXPECT_EQ(Engine(), EEngine::None);
}

TEST(AudioTypes, EachCapabilityBitAddsItsOwn) {
    const std::pair<DWORD, std::size_t> added[] = {
        {0x80000, 1}, {0x40000, 2}, {0x20000, 1}, {0x10000, 1}, {0x8000, 8}, {0x4000, 22},
        {0x2000, 1},  {0x1000, 0},  {0x800, 1},   {0x400, 2},   {0x20, 1},   {0x10, 1},
    };
    for (const auto& [bit, count] : added) {
        EXPECT_EQ(AudioTypesOfPlayer(bit).size(), 14 + count) << bit;
    }

    std::vector<ULONG> kilobits;
    for (const SKivAudioType_& type : AudioTypesOfPlayer(0x88000)) {
        kilobits.push_back(type.m_ulBitRate / 1000);
    }
    EXPECT_THAT(kilobits, testing::ElementsAre(66, 105, 132, 48, 64, 192, 256, 352, 132, 64, 256, 352, 48, 192, 0, 96,
                                               128, 160, 320, 128, 96, 160, 320));
}

} // namespace
