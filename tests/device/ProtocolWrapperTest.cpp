// The device list, and players as devices.
#include "platform/Bstr.h"
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Key;
using testing::Ne;

namespace {

constexpr ULONG kDriveE = 1 << 4;
constexpr ULONG kDriveF = 1 << 5;

class ProtocolWrapper : public CAttachedPlayerTest {
protected:
    ProtocolWrapper() : CAttachedPlayerTest({.drive = 'F', .capabilities = 0x200000, .writeProtected = true}) {}

    HRESULT Scan(ULONG drives) { return m_protocol.GetDeviceList(drives, m_failed, m_devices); }

    ULONG m_failed = 0;
    DeviceList m_devices;
};

TEST_F(ProtocolWrapper, AScanListsEveryPlayerAndChecksOnlyTheGivenDrives) {
    const CSimulatedPlayer empty;
    empty.Scsi().Refuse(kTestUnitReady, kNoMedium);
    EXPECT_OK(Scan(0b111));
    EXPECT_THAT(m_devices, ElementsAre(Key(m_deviceId)));

    m_player.Scsi().AnswerNext(kInquiry, {.busy = true});
    EXPECT_HR(Scan(kDriveE | kDriveF), S_FALSE);
    EXPECT_EQ(m_failed, kDriveE | kDriveF);
    EXPECT_THAT(m_devices, ElementsAre(Key(m_deviceId))) << "a failed check keeps the record";

    EXPECT_OK(Scan(kDriveF));
    EXPECT_THAT(m_devices, ElementsAre(Key(Ne(m_deviceId))));
    EXPECT_HR(m_protocol.LockMediumAccess(Id()), 0x8004E009);

    m_player.Unplug();
    EXPECT_OK(Scan(kDriveF));
    EXPECT_THAT(m_devices, IsEmpty());
}

TEST_F(ProtocolWrapper, TheStartUpOptionReachesTheIdentification) {
    EXPECT_OK(m_protocol.Initialize2(2));
    m_player.Scsi().Answer("V_SCHCI", {});
    EXPECT_OK(Scan(kDriveF));
    EXPECT_THAT(m_devices, IsEmpty());
}

TEST_F(ProtocolWrapper, DescribesAPlayerWithoutAskingItAgain) {
    m_player.Scsi().ForgetCommands();
    CTaskRecord<SKivDeviceInfo_> device;
    ASSERT_OK(m_protocol.GetDeviceInfo(Id(), device.Put()));
    EXPECT_THAT(
        (std::array{BstrView(device->m_bstrDeviceId), BstrView(device->m_bstrDeviceName),
                    BstrView(device->m_bstrDeviceFriendlyName), BstrView(device->m_bstrVendorName),
                    BstrView(device->m_bstrProductName), BstrView(device->m_bstrFirmwareVersion)}),
        ElementsAre(m_deviceId, L"QUBRAAD1", L"QUBRA Audio Device(F:)", L"VELMO   ", L"TOLVO SIMULATOR ", L"1.00"));
    EXPECT_THAT((std::array<LONG, 5>{device->m_cDriveLetter, device->m_eDevice, device->m_eDeviceInterface,
                                     device->m_eAuthentication, device->m_eDeviceClock}),
                ElementsAre('F', 64, 16, 1, 1));

    CTaskRecord<SKivMediumInfo_> medium;
    ASSERT_OK(m_protocol.GetMediumInfo(Id(), medium.Put()));
    EXPECT_EQ(BstrView(medium->m_bstrMediumName), L"QUBRAAD1");
    EXPECT_THAT((std::array<LONG, 5>{medium->m_cDriveLetter, medium->m_eMedium, medium->m_eMediumFormat,
                                     medium->m_bWriteProtect, medium->m_bFormatLegal}),
                ElementsAre('F', 256, 32, 1, 1));

    CTaskArray<BYTE> mediumId;
    EXPECT_OK(m_protocol.GetMediumId(Id(), mediumId.PutCount(), mediumId.Put()));
    EXPECT_EQ(AsText(mediumId), "QUBR");
    EXPECT_THAT(m_player.Scsi().Commands(), IsEmpty());
}

TEST_F(ProtocolWrapper, AFailedCommandHandsBackItsSenseAndAClearedBlock) {
    m_player.Scsi().Refuse("0x28", 0x052401);
    CTaskArray<BYTE> data;
    LONG sense[3] = {};
    EXPECT_HR(m_protocol.ExecCommandIn(Id(), 6, Hex("28 00*5").data(), 64, data.Put(64), sense, sense + 1, sense + 2),
              0x8004E010);
    EXPECT_THAT(sense, ElementsAre(5, 0x24, 1));
    EXPECT_EQ(Bytes(data.begin(), data.end()), Hex("00*64"));
    LONG last[3] = {};
    EXPECT_OK(m_protocol.GetDeviceStatus(Id(), last, last + 1, last + 2));
    EXPECT_THAT(last, ElementsAre(5, 0x24, 1));
}

TEST_F(ProtocolWrapper, LooksUpTheIdOnlyWhereThePlayerIsAsked) {
    const LPCWSTR nobody = L"{nobody}";
    LONG number = 7;
    LONGLONG size = 0;
    DATE time = 1;
    const BYTE command[6] = {};
    CTaskRecord<SKivDeviceInfo_> device;
    CTaskRecord<SKivMediumInfo_> medium;
    CTaskArray<BYTE> bytes;
    CBstr name;
    EKivCharacterSet characterSet = e_lCharSet_None;
    EXPECT_THAT((std::vector{
                    m_protocol.GetDeviceInfo(nobody, device.Put()),
                    m_protocol.GetMediumInfo(nobody, medium.Put()),
                    m_protocol.GetMediumCapacity(nobody, &size, &size, &size),
                    m_protocol.GetMediumId(nobody, bytes.PutCount(), bytes.Put()),
                    m_protocol.TestDeviceReady(nobody, &number),
                    m_protocol.TestMediumReady(nobody, &number),
                    m_protocol.IsMediumPresent(nobody, &number),
                    m_protocol.LockMediumAccess(nobody),
                    m_protocol.UnlockMediumAccess(nobody),
                    m_protocol.ExecCommand(nobody, 6, command, &number, &number, &number),
                    m_protocol.ExecCommandIn(nobody, 6, command, 1, bytes.Put(1), &number, &number, &number),
                    m_protocol.ExecCommandOut(nobody, 6, command, 1, command, &number, &number, &number),
                    m_protocol.GetDeviceStatus(nobody, &number, &number, &number),
                    m_protocol.StartErasingMedium(nobody, e_lErase_Audio_Dir, &number),
                }),
                Each(0x8004E009));
    EXPECT_THAT((std::vector{
                    m_protocol.GetDeviceLeafId(nobody, bytes.PutCount(), bytes.Put()),
                    m_protocol.GetDeviceUserName(nobody, name.Put(), &characterSet),
                    m_protocol.SetDeviceUserName(nobody, L"A", e_lCharSet_UTF_16_BE),
                    m_protocol.GetMediumUserName(nobody, name.Put()),
                    m_protocol.SetMediumUserName(nobody, L"A"),
                    m_protocol.GetDeviceTime(nobody, &time),
                    m_protocol.SetDeviceTime(nobody, 1),
                    m_protocol.InsertMedium(nobody),
                    m_protocol.EjectMedium(nobody),
                    m_protocol.PowerOn(nobody),
                    m_protocol.PowerOff(nobody),
                    m_protocol.LockMediumRemoval(nobody),
                    m_protocol.UnlockMediumRemoval(nobody),
                }),
                Each(0x8004E000));
    EXPECT_EQ(time, 0);
    for (const auto locked :
         {&CTolvoProtocolWrapper::IsMediumRemovalLocked, &CTolvoProtocolWrapper::IsMediumAccessLocked}) {
        number = 7;
        EXPECT_OK((m_protocol.*locked)(nobody, &number));
        EXPECT_EQ(number, FALSE);
    }
}

TEST_F(ProtocolWrapper, RefusesEachBadArgumentWithItsOwnCode) {
    LONG number = 7;
    LONGLONG size = 0;
    const BYTE command = 0;
    EXPECT_HR(m_protocol.GetMediumCapacity(Id(), nullptr, &size, &size), E_POINTER);
    EXPECT_HR(m_protocol.GetMediumInfo(Id(), nullptr), E_INVALIDARG);
    EXPECT_HR(m_protocol.TestMediumReady(nullptr, &number), E_INVALIDARG);
    EXPECT_HR(m_protocol.IsMediumPresent(L"{nobody}", &number), 0x8004E009);
    EXPECT_HR(m_protocol.ExecCommand(Id(), 0, &command, &number, &number, &number), E_INVALIDARG);
    EXPECT_HR(m_protocol.StartErasingMedium(L"{nobody}", e_lErase_Quick, &number), 0x8004E000);
    EXPECT_HR(m_protocol.StartErasingMedium(L"{nobody}", e_lErase_Full, &number), 0x8004E009);
    EXPECT_HR(m_protocol.StartErasingMedium(Id(), e_lErase_Full, nullptr), E_POINTER);
    EXPECT_HR(m_protocol.EjectMedium(nullptr), 0x8004E000);
    EXPECT_OK(m_protocol.IsMediumRemovalLocked(nullptr, &number));
}

TEST_F(ProtocolWrapper, ARefusedCallLeavesTheCallersValues) {
    constexpr LONG kCallers = 7;
    LONG handle = kCallers;
    LONG ready = kCallers;
    LONGLONG size = kCallers;
    const std::wstring tooLong = L'\\' + std::wstring(253, L'x');
    EXPECT_HR(m_protocol.CreateFile(Id(), tooLong.c_str(), e_lFileAccess_ReadWrite, e_lFileOpen_CreateNew, &handle),
              E_INVALIDARG);
    EXPECT_HR(m_protocol.GetFileSize(nullptr, L"\\A.DAT", &size), E_INVALIDARG);
    EXPECT_HR(m_protocol.TestDeviceReady(nullptr, &ready), E_INVALIDARG);
    EXPECT_HR(m_protocol.GetMediumCapacity(nullptr, &size, &size, &size), E_POINTER);
    EXPECT_EQ(handle, kCallers);
    EXPECT_EQ(ready, kCallers);
    EXPECT_EQ(size, kCallers);

    // Past its checks, a call clears its outputs before it looks for the player.
    EXPECT_HR(m_protocol.TestDeviceReady(L"{nobody}", &ready), 0x8004E009);
    EXPECT_HR(m_protocol.GetMediumCapacity(L"{nobody}", &size, &size, &size), 0x8004E009);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(size, 0);
}

} // namespace
