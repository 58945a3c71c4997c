#pragma once

#include "platform/Bytes.h"

#include <array>
#include <string>

/// One of the player's own commands, which are named by seven letters and only read.
class CVendorCommandBlock {
public:
    static constexpr std::size_t kNameLength = 7;

    explicit CVendorCommandBlock(std::string_view name);

    ByteView GetCommandBlock() const { return m_command; }
    ULONG GetResponseLength() const { return m_responseLength; }

private:
    std::array<BYTE, 12> m_command{};
    ULONG m_responseLength;
};

inline CVendorCommandBlock InitDevInfo() {
    return CVendorCommandBlock("DEVINFO");
}

inline CVendorCommandBlock MakeSchciCommand() {
    return CVendorCommandBlock("V_SCHCI");
}

inline CVendorCommandBlock MakeAfrqcCommand() {
    return CVendorCommandBlock("V_AFRQC");
}

/// In the answer to "V_SCHCI".
bool IsFunctionListed(BYTE code, BYTE subCode, ByteView reply);
/// Of the answer to "V_AFRQC".
ULONG GetReplyFormatVersion(ByteView reply);

/// The file "<name>.DAT" of the product family's folder, which stands in for an answer that a player does not give.
/// A short file leaves the rest of the buffer as it is.
HRESULT ReadResponseDataFile(std::string_view name, ByteSpan buffer);

class CReportKeyCdb {
public:
    void SetOperationCode(BYTE code) { Set(SField<BYTE>{0}, code); }
    void SetAddress(DWORD address) { Set(SField<DWORD>{2}, address); }
    void SetKeyClass(BYTE keyClass) { Set(SField<BYTE>{7}, keyClass); }
    void SetAllocationLength(WORD length) { Set(SField<WORD>{8}, length); }
    void SetKeyFormat(BYTE format) { Set(SField<BYTE>{10}, format); }

    ByteView GetCommandBlock() const { return m_command; }

private:
    template <class T>
    void Set(SField<T> field, T value) {
        CByteWriter(m_command).Set(field, value);
    }

    std::array<BYTE, 12> m_command{};
};
