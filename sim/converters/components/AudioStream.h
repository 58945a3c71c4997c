#pragma once

#include "sim/converters/HandOut.h"
#include "sim/converters/components/RiffFile.h"

namespace sim {

/// What the MP3 and the WAV broker deliver: an audio header, and a part of the source file unchanged. The part is read
/// a block at a time, as a converter streams its output.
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

    /// Takes over the source. Answers the total.
    ULONG SetAudio(CHandle file, SFileRange audio) {
        m_file = std::move(file);
        m_unread = audio;
        return audio.size;
    }

    HRESULT HandOutBlock(BYTE** data, ULONG* size) {
        constexpr ULONG kBlockSize = 0x10000;
        return Guarded([&] {
            const SFileRange block{m_unread.offset, std::min(kBlockSize, m_unread.size)};
            CTaskArray<BYTE> bytes(block.size);
            ReadAt(m_file.Get(), block.offset, {bytes.data(), block.size});
            m_unread = {block.offset + block.size, m_unread.size - block.size};
            bytes.ReleaseTo(size, data);
        });
    }

private:
    static constexpr BYTE kHeaderSize = 96;

    std::array<BYTE, kHeaderSize> m_header{};
    CHandle m_file;
    SFileRange m_unread;
};

} // namespace sim
