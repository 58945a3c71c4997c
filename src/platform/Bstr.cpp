#include "platform/Bstr.h"

#include "platform/Failure.h"

CBstr::CBstr(std::wstring_view text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    Require(m_text, E_OUTOFMEMORY);
}
