#include "device/ProtocolWrapper.h"
#include "device/detection/DeviceHandler.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

#include <dbt.h>

using namespace sim;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

class Detection : public testing::Test {
protected:
    Detection() {
        InstallProductFamily();
        UseSimulatedDrives();
    }

    /// The events so far, once there are as many as expected: "a0 a2 b0", with a letter for each device id.
    void ExpectEvents(const std::string& expected) {
        const auto events = [&] {
            const std::scoped_lock lock(m_lock);
            return m_events;
        };
        EXPECT_TRUE(Eventually([&] { return events().size() >= expected.size(); }));
        EXPECT_EQ(events(), expected);
    }

    bool IsDetecting() {
        LONG detecting = -1;
        EXPECT_OK(m_handler.CheckDetectionStatus(&detecting));
        return detecting != 0;
    }

    std::mutex m_lock;
    std::map<std::wstring, char> m_letters;
    std::string m_events;
    DeviceList m_attached;
    CTolvoProtocolWrapper m_protocol;
    CTolvoDeviceHandler m_handler{m_protocol, [this](const std::wstring& deviceId, EDeviceEvent event) {
                                      const std::scoped_lock lock(m_lock);
                                      const char letter =
                                          m_letters.emplace(deviceId, 'a' + m_letters.size()).first->second;
                                      m_events += Format(m_events.empty() ? "%c%d" : " %c%d", letter, event);
                                  }};
};

TEST_F(Detection, ReportsArrivalsAndRemovalsInOrder) {
    ASSERT_OK(m_handler.Initialize(m_attached));
    EXPECT_THAT(m_attached, IsEmpty());
    CSimulatedPlayer first;
    ExpectEvents("a0 a2");
    const CSimulatedPlayer second({.drive = 'G'});
    ExpectEvents("a0 a2 b0 b2");
    first.Unplug();
    ExpectEvents("a0 a2 b0 b2 a5 a3 a1");
    second.Broadcast(DBT_DEVICEARRIVAL);
    ExpectEvents("a0 a2 b0 b2 a5 a3 a1 b5 b3 b1 c0 c2");
}

TEST_F(Detection, APlayerAttachedAtTheStartIsListedAndNotReported) {
    CSimulatedPlayer player;
    const CSimulatedPlayer stranger({.drive = 'F', .identification = "CAMERA"});
    ASSERT_OK(m_handler.Initialize(m_attached));
    ASSERT_THAT(m_attached, SizeIs(1));
    player.Unplug();
    ExpectEvents("a5 a3 a1");
    EXPECT_TRUE(m_letters.contains(m_attached.begin()->first));
}

TEST_F(Detection, IgnoresOtherBroadcasts) {
    const CSimulatedPlayer player;
    ASSERT_OK(m_handler.Initialize(m_attached));
    player.Broadcast(DBT_DEVICEQUERYREMOVE);
    DEV_BROADCAST_VOLUME port{.dbcv_size = sizeof(port), .dbcv_devicetype = DBT_DEVTYP_PORT, .dbcv_unitmask = 1 << 4};
    SendMessageW(HWND_BROADCAST, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&port));
    const CSimulatedPlayer second({.drive = 'F'});
    ExpectEvents("a0 a2");
}

TEST_F(Detection, AsksAgainUntilAPlayerHasItsMedium) {
    const CShortSleep sleep;
    const CSimulatedPlayer empty;
    empty.Scsi().Refuse(kTestUnitReady, kNoMedium);
    ASSERT_OK(m_handler.Initialize(m_attached));
    EXPECT_THAT(m_attached, IsEmpty());
    const CSimulatedPlayer other({.drive = 'F'});
    ExpectEvents("a0 a2");
    ASSERT_TRUE(Eventually([&] { return sleep.Count(1000) >= 3; }));
    empty.Scsi().Answer(kTestUnitReady, {});
    ExpectEvents("a0 a2 b0 b2");
}

TEST_F(Detection, ReportsAfterARestartWhatChangedWhileStopped) {
    ASSERT_OK(m_handler.Initialize(m_attached));
    EXPECT_OK(m_handler.StartDetection());
    EXPECT_TRUE(IsDetecting());
    EXPECT_OK(m_handler.StopDetection());
    EXPECT_OK(m_handler.StopDetection());
    EXPECT_FALSE(IsDetecting());
    const CSimulatedPlayer player;
    EXPECT_THAT(player.Scsi().Commands(), IsEmpty());
    EXPECT_OK(m_handler.StartDetection());
    ExpectEvents("a0 a2");
    EXPECT_HR(m_handler.CheckDetectionStatus(nullptr), E_POINTER);
}

/// The one hidden window of this process.
HWND FindMessageWindow() {
    HWND window = nullptr;
    DWORD process = 0;
    do {
        window = FindWindowExW(nullptr, window, nullptr, nullptr);
        GetWindowThreadProcessId(window, &process);
    } while (window && (process != GetCurrentProcessId() || IsWindowEnabled(window) || GetWindow(window, GW_OWNER)));
    return window;
}

/// Answers each scan with the next of its answers, the last one again and again, and keeps the drives asked for.
class CScriptedProtocol : public CTolvoProtocolWrapper {
public:
    struct SAnswer {
        HRESULT result;
        DeviceList devices;
    };

    explicit CScriptedProtocol(std::vector<SAnswer> answers) : m_answers(std::move(answers)) {}

    HRESULT GetDeviceList(ULONG driveMask, ULONG& failedDriveMask, DeviceList& devices) override {
        const std::scoped_lock lock(m_lock);
        m_masks.push_back(driveMask);
        const SAnswer& answer = m_answers.at(std::min(m_masks.size(), m_answers.size()) - 1);
        failedDriveMask = 0;
        if (SUCCEEDED(answer.result)) {
            devices = answer.devices;
        }
        return answer.result;
    }

    std::vector<ULONG> Masks() {
        const std::scoped_lock lock(m_lock);
        return m_masks;
    }

private:
    std::mutex m_lock;
    const std::vector<SAnswer> m_answers;
    std::vector<ULONG> m_masks;
};

/// The events of a handler over a scripted protocol: "A0 A2", by the first letter of each device id.
class CScriptedDetection {
public:
    explicit CScriptedDetection(std::vector<CScriptedProtocol::SAnswer> answers) : protocol(std::move(answers)) {}

    std::string Events(std::size_t count) {
        const auto events = [&] {
            const std::scoped_lock lock(m_lock);
            return m_events;
        };
        EXPECT_TRUE(Eventually([&] { return events().size() >= 3 * count - 1; }));
        return events();
    }

    CScriptedProtocol protocol;
    CTolvoDeviceHandler handler{protocol, [this](const std::wstring& deviceId, EDeviceEvent event) {
                                    const std::scoped_lock lock(m_lock);
                                    m_events += Format(m_events.empty() ? "%c%d" : " %c%d", deviceId.at(0), event);
                                }};

private:
    std::mutex m_lock;
    std::string m_events;
};

TEST(DeviceChanges, FollowTheMediumAndTheSecondFlag) {
    struct SCase {
        DeviceList before;
        DeviceList after; // "Z" arrives in every case, after the changes of "A"
        const char* expected;
    };
    const SCase kCases[] = {
        {{}, {{L"A", {true, true}}}, "A0 A2 A4 Z0"},
        {{{L"A", {false, false}}}, {{L"A", {true, true}}}, "A2 A4 Z0"},
        {{{L"A", {false, true}}}, {{L"A", {true, false}}}, "A2 Z0"},
        {{{L"A", {true, true}}}, {{L"A", {true, false}}}, "A5 Z0"},
        {{{L"A", {true, false}}}, {{L"A", {true, true}}}, "A4 Z0"},
        {{{L"A", {true, true}}}, {{L"A", {false, true}}}, "A5 A3 Z0"},
        {{{L"A", {true, true}}}, {}, "A5 A3 A1 Z0"},
        {{{L"A", {false, true}}}, {}, "A1 Z0"},
        {{{L"A", {false, true}}}, {{L"A", {false, false}}}, "Z0"},
        {{{L"A", {true, true}}}, {{L"A", {true, true}}}, "Z0"},
    };
    for (const SCase& each : kCases) {
        DeviceList after = each.after;
        after[L"Z"] = {};
        CScriptedDetection detection({{S_OK, each.before}, {S_OK, after}});
        DeviceList attached;
        ASSERT_OK(detection.handler.Initialize(attached));
        EXPECT_EQ(attached.size(), each.before.size());
        const HWND window = FindMessageWindow();
        ASSERT_TRUE(window);
        DEV_BROADCAST_VOLUME volume{
            .dbcv_size = sizeof(volume), .dbcv_devicetype = DBT_DEVTYP_VOLUME, .dbcv_unitmask = 1 << 4};
        EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume)), 0);
        const std::string expected = each.expected;
        EXPECT_EQ(detection.Events((expected.size() + 1) / 3), expected);
        EXPECT_THAT(detection.protocol.Masks(), testing::ElementsAre(GetLogicalDrives(), 1 << 4));
    }
}

TEST(DeviceChanges, AFailedScanIsMadeAgainOverTheSameDrives) {
    const CShortSleep sleep;
    CScriptedDetection detection({{E_FAIL, {{L"A", {}}}}, {E_FAIL, {}}, {S_OK, {{L"A", {true, false}}}}});
    DeviceList attached;
    ASSERT_OK(detection.handler.Initialize(attached));
    EXPECT_THAT(attached, IsEmpty());
    EXPECT_EQ(detection.Events(2), "A0 A2");
    const ULONG drives = GetLogicalDrives();
    EXPECT_THAT(detection.protocol.Masks(), testing::ElementsAre(drives, drives, drives));
    EXPECT_EQ(sleep.Count(1000), 1);
}

TEST_F(Detection, SurvivesABroadcastWithoutDetails) {
    ASSERT_OK(m_handler.Initialize(m_attached));
    const HWND window = FindMessageWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(SendMessageW(window, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), 0);
}

TEST(MessageWindow, AnswersForItsHandlersAndGoesWithItsThread) {
    CKivMessageWindow owner;
    ASSERT_OK(owner.StartMessageThread({.suspend = [](UINT, WPARAM, LPARAM) { return E_FAIL; },
                                        .timer = [](UINT, WPARAM, LPARAM) -> HRESULT { Fail(E_FAIL); }}));
    const HWND window = FindMessageWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMSUSPEND, 0), -1);
    EXPECT_EQ(SendMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0), 0);
    EXPECT_EQ(SendMessageW(window, WM_TIMER, 1, 0), -1);
    owner.Destroy();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
