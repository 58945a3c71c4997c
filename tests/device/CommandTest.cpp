// Commands on their way to the player and back.
#include "device/scsi/DeviceControl.h"
#include "device/scsi/VendorCommand.h"
#include "sim/player/ImportRedirector.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

#include <ntddscsi.h>

using namespace sim;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

Bytes Copy(ByteView bytes) {
    return {bytes.begin(), bytes.end()};
}

class Command : public testing::Test {
protected:
    Command() { InstallProductFamily(); }

    CSimulatedPlayer m_player;
    CShortSleep m_sleep;
    CKivCriticalSection m_lock;
    CTolvoDeviceControl m_control{e_InitOption_Default, SDrive{4}, m_lock};
    ScsiStatus m_status = 0;
};

TEST_F(Command, SenseDataBecomesAResult) {
    constexpr std::pair<ScsiStatus, ULONG> kCases[] = {
        {0x000000, 0x00000000}, {0x011700, 0x00000000}, {0x020401, 0x8004E015}, {0x062800, 0x8004E015},
        {0x023A00, 0x8004E00A}, {0x033000, 0x8004E000}, {0x055300, 0x8004E00B}, {0x055302, 0x8004E010},
        {0x072700, 0x8004E022}, {0x030300, 0x8004E00D}, {0x031100, 0x8004E00C}, {0x033101, 0x8004E00E},
        {0x052000, 0x8004E010}, {0x070000, 0x8004E022}, {0x044400, 0x8004E011}, {0x031101, 0x8004E012},
        {0x023A01, 0x8004E015}, {0x062900, 0x8004E015}, {0x0B0000, 0x8000FFFF}, {0x252000, 0x8000FFFF},
    };
    for (const auto& [sense, result] : kCases) {
        SCOPED_TRACE(sense);
        m_player.Scsi().Answer(kTestUnitReady, {.sense = sense});
        EXPECT_HR(m_control.ExecCommand(Hex("00*6"), m_status), result);
        EXPECT_EQ(m_status, sense);
        EXPECT_EQ(m_control.GetLastStatus(), sense);
        EXPECT_EQ(m_control.TestDeviceReady(), result == 0);
    }
    EXPECT_EQ(GetKivError(0x052600).text, "Status: INVALID_FILD_IN_PARAMETER_LIST [E_KIV_ILLEGALREQUEST]");
    EXPECT_EQ(GetKivError(0x0B0000).text, "Status: Unknown Error (720896) [E_UNEXPECTED]");
}

TEST(KivError, NamesEachStatusAndItsCode) {
    constexpr std::tuple<ScsiStatus, ULONG, const char*> kCases[] = {
        {0x000000, 0x00000000, "OK [S_OK]"},
        {0x010000, 0x00000000, "SENSE_KEY_TYPE_RECOVERED_ERROR [S_OK]"},
        {0x020401, 0x8004E015, "LOGICAL_UNIT_IS_IN_PROCESS_OF_BECOMING_READY [E_KIV_DEVICENOTREADY]"},
        {0x062800, 0x8004E015, "NOT_READY_TO_READY_TRANSITION_MEDIA_CHANGED [E_KIV_DEVICENOTREADY]"},
        {0xFF0000, 0x8004E009, "FAIL_TO_DEVICE_IO_CONTROL [E_KIV_DEVICENOTFOUND]"},
        {0x023A00, 0x8004E00A, "MEDIUM_NOT_PRESENT [E_KIV_MEDIUMNOTFOUND]"},
        {0x033000, 0x8004E000, "INCOMPATIBLE_MEDIUM_INSTALLED [E_KIV_NOTSUPPORTED]"},
        {0x055300, 0x8004E00B, "MEDIUM_REMOVAL_PREVENTED [E_KIV_PREVENTED]"},
        {0x072700, 0x8004E022, "WRITE_PROTECTED [E_KIV_WRITEPROTECTED]"},
        {0x030300, 0x8004E00D, "WRITE_FAULT [E_KIV_WRITEFAILED]"},
        {0x031100, 0x8004E00C, "UNRECOVERED_READ_ERROR [E_KIV_READFAILED]"},
        {0x033101, 0x8004E00E, "FORMAT_COMMAND_FAILED [E_KIV_INVALIDPROTOCOL]"},
        {0x052000, 0x8004E010, "INVALID_COMMAND_OPERATION_CODE [E_KIV_ILLEGALREQUEST]"},
        {0x052400, 0x8004E010, "INVALID_FIELD_IN_COMMAND_PACKET [E_KIV_ILLEGALREQUEST]"},
        {0x052600, 0x8004E010, "INVALID_FILD_IN_PARAMETER_LIST [E_KIV_ILLEGALREQUEST]"},
        {0x053900, 0x8004E010, "SAVING_PARAMETERS_NOT_SUPPORTED [E_KIV_ILLEGALREQUEST]"},
        {0x070001, 0x8004E022, "SENSE_KEY_TYPE_DATA_PROTECT [E_KIV_WRITEPROTECTED]"},
        {0x052401, 0x8004E010, "SENSE_KEY_TYPE_ILLEGAL_REQUEST [E_KIV_ILLEGALREQUEST]"},
        {0x044400, 0x8004E011, "SENSE_KEY_TYPE_HARDWARE_ERROR [E_KIV_HARDWAREERROR]"},
        {0x031101, 0x8004E012, "SENSE_KEY_TYPE_MEDIUM_ERROR [E_KIV_MEDIUMERROR]"},
        {0x020000, 0x8004E015, "SENSE_KEY_TYPE_NOT_READY [E_KIV_DEVICENOTREADY]"},
        {0x062900, 0x8004E015, "SENSE_KEY_TYPE_UNIT_ATTENTION [E_KIV_DEVICENOTREADY]"},
        {0x820000, 0x8000FFFF, "Unknown Error (8519680) [E_UNEXPECTED]"}, // a filemark bit is no sense key
    };
    for (const auto& [status, result, text] : kCases) {
        SCOPED_TRACE(status);
        const SKivError error = GetKivError(status);
        EXPECT_HR(error.result, result);
        EXPECT_EQ(error.text, std::string("Status: ") + text);
    }
}

TEST_F(Command, CarriesItsBytesInEachDirection) {
    m_player.Scsi().Answer("0x1B", {});
    m_player.Scsi().Answer("0x28", {Hex("01 02")});
    m_player.Scsi().Answer("0x2A", {});
    Bytes read(4);
    EXPECT_OK(m_control.ExecCommand(Hex("1B 00 00 00 02 00"), m_status));
    EXPECT_OK(m_control.ExecCommandIn(Hex("28 11*15"), read, m_status));
    EXPECT_OK(m_control.ExecCommandOut(Hex("2A 22*9"), Hex("0A 0B 0C"), m_status));
    EXPECT_EQ(read, Hex("01 02 00 00"));
    using testing::FieldsAre;
    EXPECT_THAT(
        m_player.Scsi().Commands(),
        testing::ElementsAre(FieldsAre("0x1B", Hex("1B 00 00 00 02 00"), SCSI_IOCTL_DATA_UNSPECIFIED, 0, IsEmpty()),
                             FieldsAre("0x28", Hex("28 11*15"), SCSI_IOCTL_DATA_IN, 4, IsEmpty()),
                             FieldsAre("0x2A", Hex("2A 22*9"), SCSI_IOCTL_DATA_OUT, 3, Hex("0A 0B 0C"))));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(Command, AnInquiryIsAlwaysTheStandardOne) {
    Bytes answer(0x124);
    EXPECT_OK(m_control.ExecCommandIn(Hex("12 01 80 00 FF 00"), answer, m_status));
    EXPECT_EQ(m_player.Scsi().Commands().at(0).block, Hex("12 00 00 00 24 00"));
    EXPECT_EQ(Copy(ByteView(answer).subspan(36, 11)), Hex("'QUBRAAD1' C7 00 00"));
}

TEST_F(Command, OneThatDoesNotFitIsNotSent) {
    Bytes answer(513);
    EXPECT_HR(m_control.ExecCommand(Hex("1B*17"), m_status), E_INVALIDARG);
    EXPECT_HR(m_control.ExecCommandIn(Hex("12 00*5"), answer, m_status), E_INVALIDARG);
    EXPECT_HR(m_control.ExecCommandOut(Hex("12 00*5"), answer, m_status), E_INVALIDARG);
    EXPECT_THAT(m_player.Scsi().Commands(), IsEmpty());
    EXPECT_OK(m_control.ExecCommandIn(Hex("12 00*5"), ByteSpan(answer).first(512), m_status));
}

TEST_F(Command, NoAnswerIsNoSuccess) {
    Bytes answer(56);
    for (const auto& [name, block] : {std::pair(kInquiry, "12 00*5"), std::pair(kModeSense, "5A 00*9")}) {
        m_player.Scsi().AnswerNext(name, {.busy = true});
        EXPECT_HR(m_control.ExecCommandIn(Hex(block), answer, m_status), 0x8004E009);
        EXPECT_EQ(m_status, 0xFF0000);
        m_player.Io().Fail({EIo::Control, 2}); // the first opens the volume
        EXPECT_HR(m_control.ExecCommandIn(Hex(block), answer, m_status), 0x8004E009);
    }
}

TEST_F(Command, IsRepeatedOnlyWhileThePlayerMayYetGetReady) {
    struct SCase {
        const char* name;
        const char* block;
        DWORD sense;
        std::size_t refusals;
        int attempts;
        ULONG result;
    };
    constexpr SCase kCases[] = {
        {kInquiry, "12 00*5", 0x020401, 3, 4, 0},
        {kModeSense, "5A 00*9", 0x062800, 59, 60, 0},
        {kModeSense, "5A 00*9", 0x020401, 60, 60, 0x8004E015},
        {kModeSense, "5A 00*9", 0x023A00, 1, 1, 0x8004E00A},
        {kModeSense, "5A 00*9", 0x031100, 1, 1, 0x8004E00C},
        {"0x03", "03 00*5", 0x020401, 1, 1, 0x8004E015},
    };
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        const int pausesBefore = m_sleep.Count(1000);
        m_player.Scsi().ForgetCommands();
        m_player.Scsi().AnswerNext(row.name, {.sense = row.sense}, row.refusals);
        Bytes answer(8);
        EXPECT_HR(m_control.ExecCommandIn(Hex(row.block), answer, m_status), row.result);
        EXPECT_THAT(m_player.Scsi().Commands(), SizeIs(row.attempts));
        EXPECT_EQ(m_sleep.Count(1000) - pausesBefore, row.attempts - 1);
    }
    m_player.Scsi().AnswerNext(kTestUnitReady, {.sense = kBecomingReady});
    EXPECT_FALSE(m_control.TestDeviceReady());
}

TEST_F(Command, UnpluggingEndsTheRepeats) {
    static CSimulatedPlayer* s_player;
    s_player = &m_player;
    CImportRedirector program;
    program.Redirect(
        "Sleep", +[](DWORD) WINAPI { s_player->Unplug(); });
    m_player.Scsi().Refuse("0x1B", kBecomingReady);
    EXPECT_HR(m_control.ExecCommand(Hex("1B 00*5"), m_status), 0x8004E009);
    EXPECT_THAT(m_player.Scsi().Commands(), SizeIs(1));
}

TEST_F(Command, OpeningTheDriveIsTriedTenTimes) {
    for (int nth = 1; nth <= 19; ++nth) {
        m_player.Io().Fail({EIo::Control, nth});
    }
    EXPECT_HR(m_control.ExecCommand(Hex("00*6"), m_status), E_UNEXPECTED);
    EXPECT_EQ(m_sleep.Count(100), 10);
    EXPECT_OK(m_control.ExecCommand(Hex("00*6"), m_status));
}

/// While it lives, the calling thread impersonates the process without its Administrators group.
class CImpersonationWithoutAdministrators {
public:
    CImpersonationWithoutAdministrators() {
        HANDLE process = nullptr;
        HANDLE restricted = nullptr;
        HANDLE impersonation = nullptr;
        std::array<BYTE, SECURITY_MAX_SID_SIZE> administrators{};
        DWORD size = administrators.size();
        SID_AND_ATTRIBUTES disabled{administrators.data(), 0};
        EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &process));
        const CHandle processOwner(process);
        EXPECT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators.data(), &size));
        EXPECT_TRUE(CreateRestrictedToken(process, 0, 1, &disabled, 0, nullptr, 0, nullptr, &restricted));
        const CHandle restrictedOwner(restricted);
        EXPECT_TRUE(DuplicateToken(restricted, SecurityImpersonation, &impersonation));
        const CHandle impersonationOwner(impersonation);
        EXPECT_TRUE(SetThreadToken(nullptr, impersonation));
    }
    CImpersonationWithoutAdministrators(const CImpersonationWithoutAdministrators&) = delete;
    CImpersonationWithoutAdministrators& operator=(const CImpersonationWithoutAdministrators&) = delete;
    ~CImpersonationWithoutAdministrators() { RevertToSelf(); }
};

TEST_F(Command, TheDriveIsOpenedByTheProcessRightWhateverTheThreadImpersonates) {
    EXPECT_OK(m_control.ExecCommand(Hex("00*6"), m_status));
    const auto lastOpenOption = reinterpret_cast<DWORD (*)()>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"TVRUtils.dll"), "tvrutilLastOpenOption")));
    ASSERT_TRUE(lastOpenOption);
    const DWORD asProcess = lastOpenOption();
    EXPECT_LE(asProcess, 1U);
    {
        const CImpersonationWithoutAdministrators impersonation;
        EXPECT_OK(m_control.ExecCommand(Hex("00*6"), m_status));
    }
    EXPECT_EQ(lastOpenOption(), asProcess);
}

TEST(VendorCommand, IsBuiltFromItsName) {
    const std::tuple<CVendorCommandBlock, const char*, ULONG> cases[] = {
        {InitDevInfo(), "FB 00 00 'DEVINFO' 80 00", 128},
        {CVendorCommandBlock("BFL_REQ"), "FB 01 00 'BFL_REQ' FF 00", 4080},
        {CVendorCommandBlock("PW_STAT"), "FB 00 00 'PW_STAT' 20 00", 32},
        {CVendorCommandBlock("devinfo"), "FB 00 00 'devinfo' 10 00", 16},
        {MakeSchciCommand(), "FB 01 00 'V_SCHCI' 10 00", 256},
        {MakeAfrqcCommand(), "FB 01 00 'V_AFRQC' 81 00", 2064},
    };
    for (const auto& [command, bytes, responseLength] : cases) {
        EXPECT_EQ(Copy(command.GetCommandBlock()), Hex(bytes));
        EXPECT_EQ(command.GetResponseLength(), responseLength);
    }
}

TEST(VendorCommand, ReportKeyFieldsAreBigEndian) {
    CReportKeyCdb command;
    command.SetOperationCode(0xA4);
    command.SetAddress(0x01020304);
    command.SetKeyClass(0xBC);
    command.SetAllocationLength(0x0506);
    command.SetKeyFormat(0x33);
    EXPECT_EQ(Copy(command.GetCommandBlock()), Hex("A4 00 01 02 03 04 00 BC 05 06 33 00"));
}

} // namespace
