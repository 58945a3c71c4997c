#include "model/values/TextValue.h"

#include "platform/Bstr.h"
#include "platform/Text.h"

namespace {

bool IsNarrow(EKivCharacterSet set) {
    return set == e_lCharSet_ISO_8859_1 || set == e_lCharSet_SJIS;
}

bool IsKnown(EKivCharacterSet set) {
    return IsNarrow(set) || set == e_lCharSet_UTF_16_BE;
}

} // namespace

CKivTextFringeType::CKivTextFringeType(const CKivTextFringeType& other)
    : m_tag(other.m_tag), m_hasText(other.m_hasText), m_isNarrow(other.m_isNarrow) {
    Store(other.GetTextString());
}

void CKivTextFringeType::Store(std::wstring_view text) {
    std::unique_ptr<wchar_t[]> copy;
    if (!text.empty()) {
        copy = std::make_unique<wchar_t[]>(text.size() + 1);
        text.copy(copy.get(), text.size());
    }
    m_text = std::move(copy);
}

void CKivTextFringeType::SetText(std::wstring_view text, LONG tag) {
    Store(text);
    m_tag = tag;
    m_hasText = true;
    m_isNarrow = false;
}

void CKivTextFringeType::SetData(EKivCharacterSet set, ByteView bytes, LONG tag) {
    const bool hasText = IsKnown(set) && !bytes.empty();
    const ByteView text = hasText ? bytes : ByteView();
    SetText(IsNarrow(set) ? ToWide(AsText(text)) : DecodeUtf16(text), tag);
    m_hasText = hasText;
    m_isNarrow = IsNarrow(set);
}

void CKivTextFringeType::SetFromVariant(const VARIANT& value, EKivCharacterSet set) {
    Require(value.vt == VT_BSTR && IsKnown(set), E_KIV_INVALIDVALUE);
    const std::wstring_view text = BstrView(value.bstrVal);
    SetText(IsNarrow(set) ? ToWide(ToNarrow(text)) : std::wstring(text));
    m_isNarrow = IsNarrow(set);
}

Bytes CKivTextFringeType::GetData() const {
    if (!m_hasText) {
        return {};
    }
    const std::wstring terminated = std::wstring(GetTextString()) + L'\0';
    if (!m_isNarrow) {
        return EncodeUtf16(terminated);
    }
    const std::string narrow = ToNarrow(terminated);
    return {narrow.begin(), narrow.end()};
}
