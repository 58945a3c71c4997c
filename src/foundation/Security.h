// Access to what the processes of all users of the machine share.
#pragma once

#include "platform/Handle.h"

#include <memory>
#include <string>

/// Security attributes made from a descriptor's text form. Without one, the system's default applies.
class CSecurityAttributes {
public:
    CSecurityAttributes(const wchar_t* descriptor, bool inheritHandle);

    /// Full access, inherited by all below, for authenticated users, the system, administrators and users.
    static CSecurityAttributes ForSharedFiles();

    SECURITY_ATTRIBUTES* Get() { return &m_attributes; }

private:
    std::unique_ptr<void, decltype(&LocalFree)> m_descriptor{nullptr, LocalFree};
    SECURITY_ATTRIBUTES m_attributes{};
};

/// Creates or opens a mutex that everybody may wait for and release, and no more.
CHandle OpenSharedMutex(const std::wstring& name);
