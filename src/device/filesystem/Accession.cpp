#include "device/filesystem/Accession.h"

#include "foundation/OsVersion.h"
#include "foundation/Security.h"
#include "foundation/Trace.h"

CAccession::CAccession(const std::wstring& deviceId)
    : m_mutex(OpenSharedMutex((CKivOsVersion::IsNt5OrLater() ? L"Global\\" : L"") + deviceId +
                              L"Tolvo_CTolvoProtocolWrapper_StartAccession")) {
    constexpr DWORD kPatienceMs = 60'000;
    Require(m_mutex, E_FAIL);
    Require(WaitForSingleObject(m_mutex.Get(), kPatienceMs) != WAIT_TIMEOUT, E_PENDING,
            "TolvoProtocolWrapper  E_PENDING  l.2460");
}

CAccession::~CAccession() {
    // On another thread than the taker's this has no effect, but closing the last handle ends the mutex anyway.
    ReleaseMutex(m_mutex.Get());
}
