#include "foundation/Security.h"

#include <sddl.h>

CSecurityAttributes::CSecurityAttributes(const wchar_t* descriptor, bool inheritHandle) {
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.bInheritHandle = inheritHandle;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                         &m_attributes.lpSecurityDescriptor, nullptr);
    m_descriptor.reset(m_attributes.lpSecurityDescriptor);
}

CSecurityAttributes CSecurityAttributes::ForSharedFiles() {
    return {L"D:(A;OICI;GA;;;AU)(A;OICI;GA;;;SY)(A;OICI;GA;;;BA)(A;OICI;GA;;;BU)", false};
}

CHandle OpenSharedMutex(const std::wstring& name) {
    constexpr DWORD kWaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;
    static_assert(kWaitAndRelease == 0x100001);
    CSecurityAttributes security(L"D:(A;;0x100001;;;WD)", true);
    // On a mutex that exists, creating asks for all access, which its descriptor refuses. By the time that it is opened
    // instead, its last user may have closed it.
    constexpr int kAttempts = 3;
    CHandle mutex;
    for (int attempt = 0; attempt < kAttempts && !mutex; ++attempt) {
        mutex = CHandle(CreateMutexW(security.Get(), FALSE, name.c_str()));
        if (!mutex) {
            mutex = CHandle(OpenMutexW(kWaitAndRelease, TRUE, name.c_str()));
        }
    }
    return mutex;
}
