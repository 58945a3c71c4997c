#pragma once

#include "platform/Handle.h"

#include <string_view>

enum class EEventReset { Auto, Manual };

/// A Win32 event. A named one is global to the machine. Without a handle, every operation answers E_UNEXPECTED.
class CKivEvent {
public:
    /// An empty name makes an unnamed event. Backslashes in a name become "_". E_UNEXPECTED when already created.
    [[nodiscard]] HRESULT Create(EEventReset reset, bool signalled = false, std::string_view name = {},
                                 bool* alreadyExisted = nullptr);
    [[nodiscard]] HRESULT CreateWide(EEventReset reset, bool signalled, std::wstring_view name,
                                     bool* alreadyExisted = nullptr);

    HRESULT Set() const;
    HRESULT Reset() const;
    /// S_OK however the wait ends; `waitResult` tells how.
    HRESULT Wait(DWORD timeoutMs, DWORD* waitResult = nullptr) const;
    /// S_FALSE when there was no handle.
    HRESULT Close();

    HANDLE Handle() const { return m_handle.Get(); }

private:
    CHandle m_handle;
};
