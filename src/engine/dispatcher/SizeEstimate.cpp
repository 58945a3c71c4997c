#include "engine/dispatcher/FamilyAnswers.h"
#include "platform/Bytes.h"
#include "platform/Table.h"

namespace family {
namespace {

struct SFrameLayout {
    std::pair<EKivCodec, ULONG> codecAndBitRate;
    ULONG samples;
    ULONG bytes;
};

constexpr SFrameLayout kFrameLayouts[] = {
    {{e_lCodec_QUBRA3, 66000}, 1024, 192},   {{e_lCodec_QUBRA3, 105000}, 1024, 304},
    {{e_lCodec_QUBRA3, 132000}, 1024, 384},  {{e_lCodec_QUBRAX, 32000}, 2048, 192},
    {{e_lCodec_QUBRAX, 48000}, 2048, 280},   {{e_lCodec_QUBRAX, 64000}, 2048, 376},
    {{e_lCodec_QUBRAX, 96000}, 2048, 560},   {{e_lCodec_QUBRAX, 128000}, 2048, 744},
    {{e_lCodec_QUBRAX, 160000}, 2048, 936},  {{e_lCodec_QUBRAX, 192000}, 2048, 1120},
    {{e_lCodec_QUBRAX, 256000}, 2048, 1488}, {{e_lCodec_QUBRAX, 320000}, 2048, 1864},
    {{e_lCodec_QUBRAX, 352000}, 2048, 2048}, {{e_lCodec_PCM, 1411200}, 1, 4},
};

LONGLONG SizeOnMedium(const SFrameLayout& frame, ULONG durationMs) {
    constexpr ULONGLONG kSamplesPerSecond = 44100;
    constexpr ULONGLONG kMsPerSecond = 1000;
    constexpr ULONGLONG kOverheadPerTrack = 20154;
    const ULONGLONG unit = frame.samples * kMsPerSecond;
    const ULONGLONG frames = RoundUp(durationMs * kSamplesPerSecond, unit) / unit;
    return static_cast<LONGLONG>(frames * frame.bytes + kOverheadPerTrack);
}

} // namespace

HRESULT EstimateIncreaseSize(ULONG count, const SKivAudioFileInfo_* files, LONGLONG* increase) {
    if (!files || !increase) {
        return E_POINTER;
    }
    *increase = 0;
    for (const SKivAudioFileInfo_& file : std::span(files, count)) {
        if (file.m_eCodec == e_lCodec_MPEG1L3) {
            *increase = 0;
            return E_FAIL;
        }
        const auto* frame =
            FindRow(kFrameLayouts, std::pair(file.m_eCodec, file.m_ulBitRate), &SFrameLayout::codecAndBitRate);
        if (!frame) {
            return E_KIV_INVALIDVALUE; // unlike an MP3 file, this leaves the sum so far
        }
        *increase += SizeOnMedium(*frame, file.m_ulDuration);
    }
    return S_OK;
}

} // namespace family
