#pragma once

#include "platform/Bytes.h"

#include <memory>
#include <string>
#include <string_view>

namespace Tpd::TVA {

/// The byte that opens the body of a frame with texts.
enum class ETextEncoding : BYTE {
    Sjis = 0,    // in the calling thread's ANSI code page
    Utf16 = 1,   // behind a byte-order mark
    Utf16Be = 2, // without one
};

/// One text of a frame, as the bytes that stand in its body. They never include a terminator.
class CTextField {
public:
    virtual ~CTextField() = default;

    ByteView GetData() const { return m_data; }
    std::size_t GetDataSize() const { return m_data.size(); }

    /// Takes the text that `available` begins with: up to its terminator, or else all of it.
    virtual void AnalyzeData(ByteView available) = 0;
    virtual std::wstring GetText() const = 0;
    /// The text ends at its first zero. Characters that the encoding lacks are replaced.
    virtual void SetTextData(std::wstring_view text) = 0;
    virtual std::size_t GetTerminatorSize() const = 0;

protected:
    Bytes m_data;
};

/// Null for an unknown encoding.
std::unique_ptr<CTextField> CreateTextField(ETextEncoding encoding);
std::unique_ptr<CTextField> CreateTextField(ETextEncoding encoding, std::wstring_view text);

} // namespace Tpd::TVA
