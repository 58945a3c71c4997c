#include "device/scsi/DeviceControl.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

#include <shlobj.h>

using namespace sim;
using testing::ElementsAre;
using testing::Field;

namespace {

constexpr SDrive kDriveE{4};

/// This process's error records, each as "[method] text", that have come since the last call.
class CErrorRecords {
public:
    CErrorRecords() { New(); }

    std::vector<std::string> New() {
        const std::string log = std::filesystem::exists(m_path) ? std::string(AsText(ReadAllBytes(m_path))) : "";
        const std::string mine = Format("][%X] ", GetCurrentProcessId());
        std::vector<std::string> records;
        // The log may have been moved aside in the meantime.
        for (std::size_t start = std::exchange(m_seen, log.size()) % (log.size() + 1); start < log.size();) {
            const std::size_t end = log.find("\r\n", start);
            const std::string_view line = std::string_view(log).substr(start, end - start);
            // Behind the source line; the header lines that lead a process's first record have none.
            if (const std::size_t at = line.find(mine); at != std::string_view::npos) {
                if (const std::string_view record = line.substr(at + mine.size()); record.find(":[") == 5) {
                    records.emplace_back(record.substr(6));
                }
            }
            start = end + 2;
        }
        return records;
    }

private:
    std::filesystem::path m_path = *SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\Velmo Corporation\\Tavrel\\Tolvo.log";
    std::size_t m_seen = 0;
};

class Identification : public testing::Test {
protected:
    Identification() { InstallProductFamily(); }

    bool IsTarget(ULONG initOption = e_InitOption_Default) {
        return CTolvoDeviceControl(initOption, kDriveE, m_lock).IsTargetDevice(false);
    }

    CKivCriticalSection m_lock;
};

TEST_F(Identification, AsksThreeQuestionsAndKeepsTheAnswers) {
    const CSimulatedPlayer player({.writeProtected = true});
    CTolvoDeviceControl control(e_InitOption_Default, kDriveE, m_lock);
    ASSERT_TRUE(control.IsTargetDevice(false));
    EXPECT_THAT(player.Scsi().Commands(),
                ElementsAre(Field(&SCommand::block, Hex("12 00 00 00 38 00")), Field(&SCommand::block, Hex("00*12")),
                            Field(&SCommand::block, Hex("5A 00 3F 00 00 00 00 00 08 00 00 00"))));
    EXPECT_THAT(control.GetInquiryInfo(), testing::FieldsAre("VELMO   ", "TOLVO SIMULATOR ", "1.00", "QUBRAAD1", 0xC7));
    EXPECT_TRUE(control.IsWriteProtected());
    EXPECT_TRUE(control.IsTargetConfirmed());
    EXPECT_EQ(player.OpenHandleCount(), 0);

    const std::wstring id = control.GetTolvoDeviceId();
    EXPECT_EQ(id.size(), 38);
    EXPECT_EQ(control.GetTolvoDeviceId(), id);
    EXPECT_NE(CTolvoDeviceControl(e_InitOption_Default, kDriveE, m_lock).GetTolvoDeviceId(), id);
}

TEST_F(Identification, APlayerMustSuitTheHost) {
    struct SCase {
        const char* identification;
        DWORD hosts;
        std::optional<DWORD> checkoutModel;
        bool isTarget;
    };
    constexpr SCase kCases[] = {
        {"QUBRAAD1", kCheckOutHost, {}, true},  {"QUBRAAD2", kCheckOutHost, 1, true},
        {"QUBRAAD1", kGroupingHost, {}, false}, {"QUBRAAD1", kGroupingHost, 7, false},
        {"QUBRAAD1", kGroupingHost, 0, true},   {"QUBRAAD1", kCheckOutHost, 0, false},
        {"QUBRAAD3", kCheckOutHost, {}, false}, {"QUBRAAD", kCheckOutHost, {}, false},
    };
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        InstallProductFamily();
        if (row.checkoutModel) {
            SetPlugInSetting(L"CheckoutModel", *row.checkoutModel);
        }
        const CSimulatedPlayer player({.hosts = row.hosts, .identification = row.identification});
        EXPECT_EQ(IsTarget(), row.isTarget);
        EXPECT_EQ(player.Scsi().Commands().size(), row.isTarget ? 3 : 1);
    }
}

TEST_F(Identification, TheFormatProbeLeavesSomePlayersToAnotherPlugIn) {
    struct SCase {
        ULONG initOption;
        const char* functions; // null: refused
        const char* format;
        const char* formatFile;
        bool isTarget;
    };
    constexpr const char* kNoAudio = "02*16 02 01 01 02 02 00";
    constexpr SCase kCases[] = {
        {1, kNoAudio, nullptr, nullptr, true},         {2, nullptr, nullptr, nullptr, true},
        {2, kNoAudio, nullptr, nullptr, false},        {4, "00*16 02 FF", "00*8 02", nullptr, true},
        {4, "00*254 02 02", "00*8 02", nullptr, true}, {2, kNoAudio, "00*8 02", nullptr, true},
        {4, kNoAudio, "00*8 02 FF", nullptr, false},   {4, kNoAudio, "00*8 01", "00*8 02", true},
        {4, kNoAudio, "00*8 03", nullptr, true},       {4, kNoAudio, nullptr, "00*8 02", false},
        {4, kNoAudio, nullptr, "00*8 03", true},
    };
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        const CTempFolder responses;
        SetProductSetting(L"Revlib", responses.Path().native());
        const CSimulatedPlayer player;
        if (row.functions) {
            player.Scsi().Answer("V_SCHCI", {Hex(row.functions)});
        }
        if (row.format) {
            player.Scsi().Answer("V_AFRQC", {Hex(row.format)});
        }
        if (row.formatFile) {
            WriteAllBytes(responses / "V_AFRQC.DAT", Hex(row.formatFile));
        }
        EXPECT_EQ(IsTarget(row.initOption), row.isTarget);
    }
}

TEST_F(Identification, APlayerThatCannotAnswerIsAFailure) {
    struct SCase {
        const char* command;
        DWORD sense;
        bool quiet;
        ULONG result;
        std::vector<std::string> records;
    };
    const std::string kHardwareError = "Status: SENSE_KEY_TYPE_HARDWARE_ERROR [E_KIV_HARDWAREERROR]";
    const std::string kNotPresent = "Status: MEDIUM_NOT_PRESENT [E_KIV_MEDIUMNOTFOUND]";
    const std::string kInvalidField = "Status: INVALID_FIELD_IN_COMMAND_PACKET [E_KIV_ILLEGALREQUEST]";
    const SCase kCases[] = {
        {kInquiry,
         0x040000,
         false,
         0x8004E011,
         {"[CTolvoDeviceControl::GetKivError] " + kHardwareError,
          "[CTolvoDeviceControl::IsQad] CTolvoExecScsi::TolvoInquiry() failed. " + kHardwareError,
          "[CTolvoDeviceControl::IsQad] Exception [0x8004E011]",
          "[CTolvoDeviceControl::IsTargetDevice] Exception [0x8004E011]"}},
        // Quiet leaves out only the inquiry's own record and the identification's.
        {kInquiry,
         0x040000,
         true,
         0x8004E011,
         {"[CTolvoDeviceControl::GetKivError] " + kHardwareError,
          "[CTolvoDeviceControl::IsQad] Exception [0x8004E011]"}},
        {kTestUnitReady,
         kNoMedium,
         true,
         0x8004E00A,
         {"[CTolvoDeviceControl::GetKivError] " + kNotPresent,
          "[CTolvoDeviceControl::IsQad] CTolvoExecScsi::TestUnitReady() failed. " + kNotPresent,
          "[CTolvoDeviceControl::IsQad] Exception [0x8004E00A]"}},
        {kModeSense,
         0x052400,
         false,
         0x8004E010,
         {"[CTolvoDeviceControl::GetKivError] " + kInvalidField,
          "[CTolvoDeviceControl::ModeSense] Exception [0x8004E010]",
          "[CTolvoDeviceControl::IsTargetDevice] CTolvoDeviceControl::ModeSense() failed [0x8004E010]",
          "[CTolvoDeviceControl::IsTargetDevice] Exception [0x8004E010]"}},
    };
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        const CSimulatedPlayer player;
        player.Scsi().Refuse(row.command, row.sense);
        CTolvoDeviceControl control(e_InitOption_Default, kDriveE, m_lock);
        CErrorRecords records;
        EXPECT_FAILS(control.IsTargetDevice(row.quiet), row.result);
        EXPECT_EQ(records.New(), row.records);
        EXPECT_FALSE(control.IsTargetConfirmed());
        EXPECT_EQ(player.OpenHandleCount(), 0);
    }
}

TEST_F(Identification, AShortInquiryAnswerNamesNoPlayer) {
    const CSimulatedPlayer player;
    player.Scsi().Answer(kInquiry, {Hex("00*36 'QUBRAAD1'")});
    EXPECT_FALSE(IsTarget());
}

TEST_F(Identification, NeedsADriveThatCanHoldAPlayer) {
    CSimulatedPlayer player({.capacity = 5ULL << 30});
    player.Write(L"A.DAT", Hex("00"));
    EXPECT_THAT(CTolvoDeviceControl::GetMediumCapacity(kDriveE), testing::FieldsAre(0x8000, 0x13FFF8000, 0x140000000));
    EXPECT_FAILS(CTolvoDeviceControl::GetMediumCapacity(SDrive{1}), E_INVALIDARG);
    player.Unplug();
    EXPECT_FAILS(CTolvoDeviceControl::GetMediumCapacity(kDriveE), 0x8004E009);
    EXPECT_FAILS(IsTarget(), E_INVALIDARG);
}

} // namespace
