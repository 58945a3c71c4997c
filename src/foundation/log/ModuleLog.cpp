/*
 * Sets up the plug-in's log from an XML file beside the host program, an error log folder that
 * depends on the Windows version, and break switches in the registry. `GetModuleLog` builds it
 * once and keeps it installed as the sink until it is destroyed.
 */
#include "foundation/log/ModuleLog.h"

#include "foundation/OsVersion.h"
#include "foundation/Registry.h"
#include "foundation/Security.h"
#include "platform/Files.h"

#include <shlobj.h>

namespace {

/// Empty when there is none.
std::wstring LogFolder() {
    if (!CKivOsVersion::IsNt6OrLater()) {
        CRegistryKey key;
        std::wstring folder;
        DWORD type = REG_NONE;
        const bool found = OpenMachineKey(kProductKey, key) == ERROR_SUCCESS &&
                           ReadRegistryString(key.Get(), L"Revlib", folder, &type) == ERROR_SUCCESS;
        return found && (type == REG_SZ || type == REG_EXPAND_SZ) ? folder : std::wstring();
    }
    const std::optional<std::wstring> applicationData = SpecialFolder(CSIDL_COMMON_APPDATA);
    if (!applicationData) {
        return {};
    }
    const std::wstring folder = JoinPath(*applicationData, L"Velmo Corporation\\Tavrel");
    return EnsureFolder(folder, CSecurityAttributes::ForSharedFiles().Get()) ? folder : std::wstring();
}

// An empty path turns the error log off, since `WriteError` then returns at once.
std::wstring ErrorLogPath(const std::wstring& name) {
    const std::wstring folder = LogFolder();
    return folder.empty() ? folder : JoinPath(folder, name);
}

} // namespace

CTpLogUtil::CTpLogUtil(const std::wstring& name, const std::wstring& errorLogName, DWORD sizeLimit, bool trim,
                       std::wstring registryKey)
    : CLogSystem(name, tpLogSys::CLogSysInfoFromXML(JoinPath(FolderOf(ModulePath(nullptr)), name + L".log.xml")),
                 {ErrorLogPath(errorLogName), sizeLimit, trim}),
      m_registryKey(std::move(registryKey)) {}

bool CTpLogUtil::ReadSwitch(const wchar_t* name, bool whenMissing) const {
    CRegistryKey key;
    DWORD type = REG_NONE;
    const auto value = OpenMachineKey(m_registryKey.c_str(), key) == ERROR_SUCCESS
                           ? ReadRegistryWord(key.Get(), name, &type)
                           : std::nullopt;
    // Only a DWORD counts: 0 is false and any other number true, while a missing value or another
    // type gives the default. The registry is read anew at each call.
    return value && type == REG_DWORD ? *value != 0 : whenMissing;
}

CTpLogUtil& GetModuleLog() {
    struct SInstalledLog {
        // This is a function because a local class cannot have static data members.
        static constexpr DWORD SizeLimit() { return 0x200000; }
        SInstalledLog() { SetTpdLog(&log); }
        // Runs before `log` is destroyed, so the default sink takes over while the old one is
        // still whole.
        ~SInstalledLog() { SetTpdLog(nullptr); }

        CTpLogUtil log{L"TolvoAPI", L"Tolvo.log", SizeLimit(), false, kPlugInKey};
    };
    static SInstalledLog s_installed;
    return s_installed.log;
}
