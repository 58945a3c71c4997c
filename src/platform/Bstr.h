#pragma once

#include "api/Win32.h"

#include <string_view>
#include <utility>

/// The whole text of a BSTR, embedded zeros included. Null is the empty text.
inline std::wstring_view BstrView(BSTR text) {
    return text ? std::wstring_view(text, SysStringLen(text)) : std::wstring_view(L"");
}

/// Owns one BSTR. A failed allocation throws E_OUTOFMEMORY.
class CBstr {
public:
    CBstr() = default;
    explicit CBstr(std::wstring_view text);
    CBstr(const CBstr& other) : CBstr(Copy(other.m_text)) {}
    CBstr(CBstr&& other) noexcept : m_text(other.Release()) {}
    CBstr& operator=(CBstr other) noexcept {
        std::swap(m_text, other.m_text);
        return *this;
    }
    ~CBstr() { SysFreeString(m_text); }

    /// The copy of null is null.
    static CBstr Copy(BSTR text) { return text ? CBstr(BstrView(text)) : CBstr(); }

    explicit operator bool() const { return m_text != nullptr; }
    BSTR Get() const { return m_text; }
    std::wstring_view View() const { return BstrView(m_text); }
    [[nodiscard]] BSTR Release() { return std::exchange(m_text, nullptr); }

    /// For a call that writes a BSTR through a pointer.
    BSTR* Put() {
        SysFreeString(Release());
        return &m_text;
    }

private:
    BSTR m_text = nullptr;
};
