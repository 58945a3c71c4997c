#pragma once

#include "api/KivApi.h"
#include "platform/Bytes.h"

#include <memory>
#include <string_view>

/// A text, with the character set that it came in. Kept as wide text, so that reading it costs nothing.
class CKivTextFringeType {
public:
    /// Holds no text, which is not the same as the empty text.
    CKivTextFringeType() = default;
    CKivTextFringeType(const CKivTextFringeType& other);
    CKivTextFringeType(CKivTextFringeType&&) noexcept = default;
    CKivTextFringeType& operator=(const CKivTextFringeType& other) { return *this = CKivTextFringeType(other); }
    CKivTextFringeType& operator=(CKivTextFringeType&&) noexcept = default;
    ~CKivTextFringeType() = default;

    /// Up to the first zero unit; the character set becomes big-endian UTF-16.
    void SetText(std::wstring_view text, LONG tag = 0);
    /// No bytes, or a character set that is not known, give no text.
    void SetData(EKivCharacterSet set, ByteView bytes, LONG tag = 0);
    /// VT_BSTR only, as far as the character set can hold it.
    void SetFromVariant(const VARIANT& value, EKivCharacterSet set);

    bool HasText() const { return m_hasText; }
    std::wstring_view GetTextString() const { return m_text ? m_text.get() : L""; }
    /// In its character set, with the terminator.
    Bytes GetData() const;
    LONG GetTag() const { return m_tag; }

private:
    void Store(std::wstring_view text);

    std::unique_ptr<wchar_t[]> m_text; // null for the empty text; a std::wstring would double the size of every value
    LONG m_tag = 0;
    bool m_hasText = false;
    bool m_isNarrow = false;
};
