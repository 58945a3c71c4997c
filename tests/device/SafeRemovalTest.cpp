#include "device/scsi/ExecScsiSpti.h"
#include "foundation/UtilityLibrary.h"
#include "platform/Text.h"
#include "sim/player/ImportRedirector.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/Testing.h"

#include <cfgmgr32.h>
#include <setupapi.h>

using namespace sim;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// Stands in for SETUPAPI. A device's instance is its index.
struct SSetupApi {
    std::vector<std::string> drivers{"{usb}\\0001", "", "{usb}\\00070", "{usb}\\0007"};
    ULONG status = DN_DISABLEABLE | DN_REMOVABLE;
    std::size_t vetoes = 0;
    std::string missingExport;
    std::vector<DEVINST> ejectRequests;
    int openSets = 0;
} g_setup;

HDEVINFO WINAPI GetDevices(const GUID*, PCSTR, HWND, DWORD) {
    ++g_setup.openSets;
    return &g_setup;
}

BOOL WINAPI DestroyDevices(HDEVINFO) {
    --g_setup.openSets;
    return TRUE;
}

BOOL WINAPI EnumerateDevice(HDEVINFO, DWORD index, SP_DEVINFO_DATA* device) {
    device->DevInst = index;
    return index < g_setup.drivers.size();
}

BOOL WINAPI GetProperty(HDEVINFO, SP_DEVINFO_DATA* device, DWORD property, DWORD*, BYTE* buffer, DWORD size, DWORD*) {
    const std::string& driver = g_setup.drivers[device->DevInst];
    CByteWriter({buffer, size}).Set({0, size}, AsBytes(driver));
    return property == SPDRP_DRIVER && !driver.empty();
}

CONFIGRET WINAPI GetStatus(ULONG* status, ULONG*, DEVINST, ULONG) {
    *status = g_setup.status;
    return CR_SUCCESS;
}

CONFIGRET WINAPI RequestEject(DEVINST device, PNP_VETO_TYPE*, char*, ULONG, ULONG) {
    g_setup.ejectRequests.push_back(device);
    return g_setup.ejectRequests.size() > g_setup.vetoes ? CR_SUCCESS : CR_REMOVE_VETOED;
}

decltype(&GetProcAddress) g_getProcAddress;

FARPROC WINAPI FindStandIn(HMODULE library, LPCSTR name) {
    const std::map<std::string_view, void*> standIns{
        {"SetupDiGetClassDevsA", reinterpret_cast<void*>(GetDevices)},
        {"SetupDiDestroyDeviceInfoList", reinterpret_cast<void*>(DestroyDevices)},
        {"SetupDiEnumDeviceInfo", reinterpret_cast<void*>(EnumerateDevice)},
        {"SetupDiGetDeviceRegistryPropertyA", reinterpret_cast<void*>(GetProperty)},
        {"CM_Get_DevNode_Status", reinterpret_cast<void*>(GetStatus)},
        {"CM_Request_Device_EjectA", reinterpret_cast<void*>(RequestEject)},
    };
    if (name == g_setup.missingExport) {
        return nullptr;
    }
    return standIns.contains(name) ? reinterpret_cast<FARPROC>(standIns.at(name)) : g_getProcAddress(library, name);
}

/// A scratch key stands in for the machine's registry, in which drive E: leads to the driver key "{usb}\0007".
class SafeRemoval : public testing::Test {
protected:
    static constexpr const wchar_t* kScratchKey = L"Software\\SafeRemovalTest";

    SafeRemoval() {
        InstallProductFamily();
        GetTvrHandle(); // while the real registry can still tell where it is
        g_setup = {};
        g_getProcAddress = m_program.Redirect("GetProcAddress", FindStandIn);
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
        RegCreateKeyW(HKEY_CURRENT_USER, kScratchKey, m_machine.Put());
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_machine.Get());

        Mount(LR"(\??\STORAGE#RemovableMedia#7&abc&0&RM#{volume})");
        SetText(R"(USBSTOR\Camera\OTHER&0)", "ParentIdPrefix", "7&abd&0");
        SetText(R"(USBSTOR\Camera\OTHER&0)", "Driver", "{disk}\\0001");
        SetText(R"(USBSTOR\Player\DRIVERLESS&0)", "ParentIdPrefix", "7&abc&0");
        SetText(R"(USBSTOR\Player\SERIAL&0)", "ParentIdPrefix", "7&abc&0");
        SetText(R"(USBSTOR\Player\SERIAL&0)", "Driver", "{disk}\\0002");
        SetText(R"(USB\Camera\OTHER)", "Driver", "{usb}\\0001");
        SetText(R"(USB\Player\SERIAL)", "Driver", "{usb}\\0007");
        m_drive.SetDriveLetter(SDrive{4});
    }

    ~SafeRemoval() override {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        EXPECT_EQ(g_setup.openSets, 0);
    }

    void Mount(std::wstring_view record) const {
        const Bytes bytes = EncodeUtf16(record, std::endian::little);
        RegSetKeyValueA(m_machine.Get(), R"(SYSTEM\MountedDevices)", R"(\DosDevices\E:)", REG_BINARY, bytes.data(),
                        static_cast<DWORD>(bytes.size()));
    }

    void SetText(const std::string& instance, const char* name, const std::string& text) const {
        RegSetKeyValueA(m_machine.Get(), (R"(SYSTEM\CurrentControlSet\Enum\)" + instance).c_str(), name, REG_SZ,
                        text.c_str(), static_cast<DWORD>(text.size() + 1));
    }

    void ExpectRefusalWithTheVolumeUntouched() {
        EXPECT_FALSE(m_drive.EjectDevice());
        EXPECT_THAT(m_player.Scsi().CommandNames(), IsEmpty());
        EXPECT_THAT(g_setup.ejectRequests, IsEmpty());
    }

    CSimulatedPlayer m_player;
    CShortSleep m_sleep;
    CImportRedirector m_program;
    CRegistryKey m_machine;
    CExecScsiSpti m_drive;
};

TEST_F(SafeRemoval, DismountsTheVolumeAndEjectsItsUsbDevice) {
    g_setup.vetoes = 2;
    EXPECT_TRUE(m_drive.LockVolume());
    EXPECT_TRUE(m_drive.EjectDevice());
    EXPECT_THAT(m_player.Scsi().CommandNames(), ElementsAre(kLockVolume, kDismountVolume, kUnlockVolume));
    EXPECT_THAT(g_setup.ejectRequests, ElementsAre(3, 3, 3));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(SafeRemoval, GivesUpAfterThirtyVetoesAndReopensTheDrive) {
    g_setup.vetoes = 30;
    EXPECT_FALSE(m_drive.EjectDevice());
    EXPECT_EQ(g_setup.ejectRequests.size(), 30);
    EXPECT_EQ(m_sleep.Count(1000), 30);
    EXPECT_EQ(m_drive.Exec(Hex("00*6")), 0);
}

TEST_F(SafeRemoval, LeavesADeviceThatItCannotRemove) {
    for (const SSetupApi& system :
         {SSetupApi{.status = DN_REMOVABLE}, SSetupApi{.status = DN_DISABLEABLE}, SSetupApi{.drivers = {"{usb}\\0001"}},
          SSetupApi{.missingExport = "CM_Request_Device_EjectA"}}) {
        g_setup = system;
        ExpectRefusalWithTheVolumeUntouched();
        EXPECT_EQ(g_setup.openSets, 0);
    }
}

TEST_F(SafeRemoval, LeavesADriveThatLeadsToNoUsbDevice) {
    for (const wchar_t* record : {L"", L"STORAGE#RemovableMedia", L"STORAGE#RemovableMedia#7&ab#c&0"}) {
        Mount(record);
        ExpectRefusalWithTheVolumeUntouched();
    }
}

} // namespace
