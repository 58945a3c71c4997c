#pragma once

#include "sim/converters/HandOut.h"

namespace sim {

/// What the MP3 and the WAV broker deliver: an audio header, and a part of the source file unchanged.
class CAudioStream {
public:
    static constexpr SField<WORD> kHeaderWord{6};
    static constexpr SBytesField kContentId{12, 20};
    static constexpr SField<DWORD> kCodecWord{32};
    static constexpr SField<DWORD> kTotalTime{36};
    static constexpr SField<DWORD> kFrameCount{40};

    CAudioStream() {
        constexpr SBytesField kStart{0, 6};
        constexpr std::array<BYTE, kStart.size> kIdentifierVersionAndSize{'K', 'Q', '3', 1, 0, kHeaderSize};
        Header().Set(kStart, kIdentifierVersionAndSize);
    }

    CByteWriter Header() { return CByteWriter(m_header); }
    HRESULT HandOutHeader(BYTE** header, ULONG* size) const { return HandOutBytes(m_header, header, size); }

    /// Answers the total.
    ULONG SetAudio(ByteView audio) {
        m_audio.assign(audio.begin(), audio.end());
        m_unread = m_audio;
        return static_cast<ULONG>(audio.size());
    }

    HRESULT HandOutBlock(BYTE** data, ULONG* size) {
        constexpr std::size_t kBlockSize = 0x10000;
        const ByteView block = m_unread.first(std::min(kBlockSize, m_unread.size()));
        m_unread = m_unread.subspan(block.size());
        return HandOutBytes(block, data, size);
    }

private:
    static constexpr BYTE kHeaderSize = 96;

    std::array<BYTE, kHeaderSize> m_header{};
    Bytes m_audio;
    ByteView m_unread;
};

} // namespace sim
