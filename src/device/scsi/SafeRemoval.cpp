#include "device/scsi/SafeRemoval.h"

#include "foundation/UtilityLibrary.h"
#include "platform/Format.h"
#include "platform/ScopeExit.h"

#include <cfgmgr32.h>
#include <setupapi.h>

#include <array>
#include <optional>

namespace {

CRegistryKey OpenKey(const std::string& path) {
    HKEY key = nullptr;
    return CRegistryKey(
        GetTvrHandle().RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key
                                                                                                           : nullptr);
}

std::optional<Bytes> ReadValue(const std::string& path, const std::string& name) {
    const CRegistryKey key = OpenKey(path);
    DWORD size = 0;
    if (!key || RegQueryValueExA(key.Get(), name.c_str(), nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    Bytes value(size);
    return RegQueryValueExA(key.Get(), name.c_str(), nullptr, nullptr, value.data(), &size) == ERROR_SUCCESS
               ? std::optional(value)
               : std::nullopt;
}

std::optional<std::string> ReadText(const std::string& path, const std::string& name) {
    const std::optional<Bytes> value = ReadValue(path, name);
    return value ? std::optional(std::string(value->begin(), std::ranges::find(*value, 0))) : std::nullopt;
}

std::vector<std::string> SubKeyNames(const std::string& path) {
    const CRegistryKey key = OpenKey(path);
    std::vector<std::string> names;
    char name[MAX_PATH];
    for (DWORD index = 0; key && RegEnumKeyA(key.Get(), index, name, sizeof(name)) == ERROR_SUCCESS; ++index) {
        names.emplace_back(name);
    }
    return names;
}

/// The third of the parts, separated by "#", of the drive's mount record.
std::string InstanceIdOf(SDrive drive) {
    const std::optional<Bytes> record =
        ReadValue(R"(SYSTEM\MountedDevices)", Format(R"(\DosDevices\%c:)", drive.Letter()));
    Require(record, E_FAIL);
    std::string text = ToNarrow(DecodeUtf16(*record, std::endian::little));
    for (int skipped = 0; skipped < 2; ++skipped) {
        Require(text.find('#') != std::string::npos, E_FAIL);
        text.erase(0, text.find('#') + 1);
    }
    return text.substr(0, text.find('#'));
}

struct SInstance {
    std::string name;
    std::string driverKey;
};

/// The first instance on a bus that has a driver and whose id, as its children know it, begins `childId`.
SInstance FindParent(const std::string& bus, const std::string& childId) {
    const std::string busKey = R"(SYSTEM\CurrentControlSet\Enum\)" + bus;
    for (const std::string& device : SubKeyNames(busKey)) {
        for (const std::string& instance : SubKeyNames(Format(R"(%s\%s)", busKey, device))) {
            const std::string key = Format(R"(%s\%s\%s)", busKey, device, instance);
            const std::optional<std::string> driver = ReadText(key, "Driver");
            if (driver && childId.starts_with(ReadText(key, "ParentIdPrefix").value_or(instance))) {
                return {instance, *driver};
            }
        }
    }
    Fail(E_FAIL);
}

template <class Function>
Function& Export(const CLoadedModule& library, const char* name) {
    auto* function = library ? FindExport<Function>(library.Get(), name) : nullptr;
    Require(function, E_FAIL);
    return *function;
}

#define SETUP_FUNCTION(name) Export<decltype(name)>(m_setupApi, #name)

} // namespace

CRemovableDevice::CRemovableDevice(SDrive drive) {
    const std::string driverKey = FindParent("USB", FindParent("USBSTOR", InstanceIdOf(drive)).name).driverKey;

    m_setupApi = CLoadedModule(LoadLibraryA("SETUPAPI"));
    SETUP_FUNCTION(CM_Request_Device_EjectA); // so that its absence is known before the volume is dismounted
    auto& destroySet = SETUP_FUNCTION(SetupDiDestroyDeviceInfoList);
    const HDEVINFO devices = SETUP_FUNCTION(SetupDiGetClassDevsA)(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    Require(devices != INVALID_HANDLE_VALUE, E_FAIL);
    const CScopeExit destroy([&] { destroySet(devices); });

    SP_DEVINFO_DATA device{sizeof(device)};
    for (DWORD index = 0;; ++index) {
        Require(SETUP_FUNCTION(SetupDiEnumDeviceInfo)(devices, index, &device), E_FAIL);
        std::array<BYTE, 200> driver{};
        if (SETUP_FUNCTION(SetupDiGetDeviceRegistryPropertyA)(devices, &device, SPDRP_DRIVER, nullptr, driver.data(),
                                                              driver.size(), nullptr) &&
            std::string(driver.begin(), std::ranges::find(driver, 0)) == driverKey) {
            break;
        }
    }

    constexpr ULONG kRemovable = DN_DISABLEABLE | DN_REMOVABLE;
    ULONG status = 0;
    ULONG problem = 0;
    Require(SETUP_FUNCTION(CM_Get_DevNode_Status)(&status, &problem, device.DevInst, 0) == CR_SUCCESS &&
                (status & kRemovable) == kRemovable,
            E_FAIL);
    m_instance = device.DevInst;
}

bool CRemovableDevice::RequestEject() const {
    constexpr int kAttempts = 30;
    constexpr DWORD kPauseMs = 1000;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        PNP_VETO_TYPE veto{};
        std::array<char, 1024> vetoedBy{};
        if (SETUP_FUNCTION(CM_Request_Device_EjectA)(m_instance, &veto, vetoedBy.data(), vetoedBy.size(), 0) ==
            CR_SUCCESS) {
            return true;
        }
        Sleep(kPauseMs);
    }
    return false;
}
