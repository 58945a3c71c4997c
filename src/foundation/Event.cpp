/*
 * Owns one Win32 event handle and runs every operation through it. Creation throws its failures
 * inside Guarded, which hands them back as an HRESULT, while the other operations test the handle
 * first and answer directly.
 */
#include "foundation/Event.h"

#include "foundation/OsVersion.h"
#include "foundation/StringReplacer.h"

HRESULT CKivEvent::Create(EEventReset reset, bool signalled, std::string_view name, bool* alreadyExisted) {
    return Guarded([&] {
        Require(!m_handle, E_UNEXPECTED);
        // On NT 5 or later "a\b" becomes "Global\a_b". The replacement comes before the prefix is
        // added, so the prefix keeps its backslash, which is the namespace separator in kernel
        // object names.
        const std::string fullName = name.empty() ? ""
                                                  : (CKivOsVersion::IsNt5OrLater() ? "Global\\" : "") +
                                                        CKivStringReplacer::ReplaceChars(name, L"\\", L"_");
        // Clears any older error, so that ERROR_ALREADY_EXISTS below can come from this creation
        // alone.
        SetLastError(ERROR_SUCCESS);
        m_handle = CHandle(
            CreateEventA(nullptr, reset == EEventReset::Manual, signalled, name.empty() ? nullptr : fullName.c_str()));
        if (alreadyExisted) {
            *alreadyExisted = GetLastError() == ERROR_ALREADY_EXISTS;
        }
        Require(m_handle, E_FAIL);
    });
}

HRESULT CKivEvent::CreateWide(EEventReset reset, bool signalled, std::wstring_view name, bool* alreadyExisted) {
    // The outer Guarded covers ToNarrow, which runs before Create has entered its own.
    return Guarded([&] { return Create(reset, signalled, ToNarrow(name), alreadyExisted); });
}

HRESULT CKivEvent::Set() const {
    if (!m_handle) {
        return E_UNEXPECTED;
    }
    SetEvent(m_handle.Get());
    return S_OK;
}

HRESULT CKivEvent::Reset() const {
    if (!m_handle) {
        return E_UNEXPECTED;
    }
    ResetEvent(m_handle.Get());
    return S_OK;
}

HRESULT CKivEvent::Wait(DWORD timeoutMs, DWORD* waitResult) const {
    if (!m_handle) {
        return E_UNEXPECTED;
    }
    const DWORD result = WaitForSingleObject(m_handle.Get(), timeoutMs);
    if (waitResult) {
        *waitResult = result;
    }
    return S_OK;
}

HRESULT CKivEvent::Close() {
    if (!m_handle) {
        return S_FALSE;
    }
    m_handle.Close();
    return S_OK;
}
