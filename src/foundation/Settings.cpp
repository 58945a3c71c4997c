/*
 * Reads product settings from the registry on demand and shares them among all live references. A
 * reference joins the current cache or starts a new one, and each getter holds the cache's lock
 * while it looks up, reads and stores its value. Keys are opened through the utility library's
 * object, and the values are then read directly.
 */
#include "foundation/Settings.h"

#include "foundation/Lock.h"
#include "foundation/Registry.h"
#include "foundation/UtilityLibrary.h"
#include "platform/Bytes.h"

namespace {

/// Through the utility library, without which no setting is read.
CRegistryKey OpenSettingsKey(const wchar_t* path) {
    HKEY key = nullptr;
    return CRegistryKey(
        GetTvrHandle().RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr);
}

} // namespace

/// The values read so far.
class CRegistrySettings {
public:
    CKivCriticalSection lock; // guards the rest
    std::optional<std::wstring> revlibPath;
    std::optional<LONG> checkoutModel;
    std::optional<std::array<BYTE, 3>> capabilities;
};

// The static weak pointer does not keep the cache alive, so a reference made after the last one
// has gone starts with nothing read. The lock stops two threads from each making a cache.
CRegistrySettingsRef::CRegistrySettingsRef() {
    static CKivCriticalSection s_lock;
    static std::weak_ptr<CRegistrySettings> s_current;
    const CKivAutoLock lock(s_lock);
    m_settings = s_current.lock();
    if (!m_settings) {
        s_current = m_settings = std::make_shared<CRegistrySettings>();
    }
}

HRESULT CRegistrySettingsRef::GetRevlibPath(std::wstring& path) const {
    return Guarded([&] {
        const CKivAutoLock lock(m_settings->lock);
        // A failure throws before anything is stored, so the next call reads the registry again
        // and the caller's path stays unchanged.
        if (!m_settings->revlibPath) {
            const CRegistryKey key = OpenSettingsKey(kProductKey);
            std::wstring folder;
            Require(key && ReadRegistryText(key.Get(), L"Revlib", folder) == ERROR_SUCCESS && !folder.empty(),
                    E_UNEXPECTED);
            m_settings->revlibPath = folder.ends_with(L'\\') ? folder : folder + L'\\';
        }
        path = *m_settings->revlibPath;
    });
}

HRESULT CRegistrySettingsRef::GetCheckoutModel(LONG& model) const {
    const CKivAutoLock lock(m_settings->lock);
    HRESULT result = S_OK;
    if (!m_settings->checkoutModel) {
        const CRegistryKey key = OpenSettingsKey(kPlugInKey);
        const std::optional<DWORD> value = key ? ReadRegistryWord(key.Get(), L"CheckoutModel") : std::nullopt;
        // A missing value compares unequal to 0 and is stored as 0. Later calls find it stored and
        // answer S_OK.
        m_settings->checkoutModel = value == 0U ? 1 : 0;
        result = value ? S_OK : S_FALSE;
    }
    model = *m_settings->checkoutModel;
    return result;
}

HRESULT CRegistrySettingsRef::GetDeviceCapabilityExtension(std::array<BYTE, 3>& capabilities) const {
    const CKivAutoLock lock(m_settings->lock);
    if (!m_settings->capabilities) {
        const CRegistryKey key = OpenSettingsKey(kPlugInKey);
        // Nothing is stored without the key, so the next call tries again. With the key but no
        // value, zeros are stored for good.
        if (!key) {
            capabilities = {};
            return S_FALSE;
        }
        const DWORD value = ReadRegistryWord(key.Get(), L"DeviceCapabilityExtension").value_or(0);
        // Lowest byte first: 0x00030201 becomes {1, 2, 3}. The top byte is dropped.
        m_settings->capabilities = {LOBYTE(value), HIBYTE(value), LOBYTE(HIWORD(value))};
    }
    capabilities = *m_settings->capabilities;
    return S_OK;
}
