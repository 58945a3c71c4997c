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
    using Kind = std::pair<EKivFileFormat, EKivCodec>;
    constexpr Kind kMp3{e_lFileFormat_MP3, e_lCodec_MPEG1L3};
    constexpr Kind kTvbMp3{e_lFileFormat_TVB, e_lCodec_MPEG1L3};
    constexpr Kind kWma{e_lFileFormat_WindowsMedia, e_lCodec_WMF};
    constexpr Kind kKq3Wma{e_lFileFormat_KQ3, e_lCodec_WMF};
    constexpr Kind kMp4Aac{e_lFileFormat_MP4, e_lCodec_AACLC};
    constexpr Kind kKq3Aac{e_lFileFormat_KQ3, e_lCodec_AACLC};
    constexpr Kind kMp4Sbr{e_lFileFormat_MP4, e_lCodec_AACSBR};
    constexpr Kind kTvbSbr{e_lFileFormat_TVB, e_lCodec_AACSBR};
    constexpr Kind kKq3Sbr{e_lFileFormat_KQ3, e_lCodec_AACSBR};
    constexpr Kind kWav{e_lFileFormat_WAV, e_lCodec_PCM};
    constexpr Kind kTvbPcm{e_lFileFormat_TVB, e_lCodec_PCM};
    constexpr Kind kTvbLosslessPlus{e_lFileFormat_TVB, e_lCodec_LosslessQB3plus};
    // The count of rows after the fourteen of every player, and their kinds, each once for a run of rows.
    const std::vector<std::tuple<DWORD, std::size_t, std::vector<Kind>>> added = {
        {0x80000, 1, {kMp3}},
        {0x40000, 2, {kWav, kTvbPcm}},
        {0x20000, 1, {kTvbMp3}},
        {0x10000, 1, {kWma}},
        {0x8000, 8, {{e_lFileFormat_KQ3, e_lCodec_QUBRAX}, {e_lFileFormat_KQ3, e_lCodec_LosslessQB3plus}}},
        {0x4000,
         22,
         {{e_lFileFormat_TVB, e_lCodec_QUBRA3},
          {e_lFileFormat_TVB, e_lCodec_QUBRAX},
          {e_lFileFormat_TVB, e_lCodec_LosslessQB3},
          kTvbLosslessPlus}},
        {0x2000, 1, {kKq3Wma}},
        {0x1000, 0, {}},
        {0x800, 1, {kMp4Aac}},
        {0x400, 2, {kMp4Sbr, kTvbSbr}},
        {0x20, 1, {kKq3Aac}},
        {0x10, 1, {kKq3Sbr}},
        // All of them, in the order of the rows: the second container's MP3 follows its codec family.
        {0xFFFFFF,
         55 - 14,
         {kMp3,
          {e_lFileFormat_KQ3, e_lCodec_QUBRAX},
          {e_lFileFormat_KQ3, e_lCodec_LosslessQB3plus},
          {e_lFileFormat_TVB, e_lCodec_QUBRA3},
          {e_lFileFormat_TVB, e_lCodec_QUBRAX},
          {e_lFileFormat_TVB, e_lCodec_LosslessQB3},
          kTvbLosslessPlus,
          kTvbMp3,
          kWma,
          kKq3Wma,
          kMp4Aac,
          kKq3Aac,
          kMp4Sbr,
          kTvbSbr,
          kKq3Sbr,
          kWav,
          kTvbPcm}},
    };
    for (const auto& [bits, count, kinds] : added) {
        const std::vector<SKivAudioType_> types = AudioTypesOfPlayer(bits);
        std::vector<Kind> runs;
        for (std::size_t i = 14; i < types.size(); ++i) {
            const Kind kind{types[i].m_eFileFormat, types[i].m_eCodec};
            if (runs.empty() || runs.back() != kind) {
                runs.push_back(kind);
            }
        }
        EXPECT_EQ(types.size(), 14 + count) << bits;
        EXPECT_EQ(runs, kinds) << bits;
    }

    std::vector<ULONG> kilobits;
    for (const SKivAudioType_& type : AudioTypesOfPlayer(0x88000)) {
        kilobits.push_back(type.m_ulBitRate / 1000);
    }
    EXPECT_THAT(kilobits, testing::ElementsAre(66, 105, 132, 48, 64, 192, 256, 352, 132, 64, 256, 352, 48, 192, 0, 96,
                                               128, 160, 320, 128, 96, 160, 320));
}

} // namespace
