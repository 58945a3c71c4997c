/*
 * Works out how long audio data plays. GetDuration first tries MeasureFramedAudio, which counts
 * frames for QB3 and QBX; for linear PCM it divides the bits by the bit rate, and for other codecs
 * it takes the time stored in the header.
 */
#include "tva/codec/PlayingTime.h"

#include "tva/LibraryCall.h"
#include "tva/codec/QubraFrameLayout.h"

namespace Tpd::TVA {
namespace {

constexpr ULONGLONG kMillisecondsPerSecond = 1000;
constexpr ULONGLONG kBitsPerByte = 8;
constexpr ULONGLONG kQb3SamplesPerFrame = 1024;
constexpr ULONGLONG kQbxSamplesPerFrame = 2048;
constexpr ULONGLONG kSamplesPerSecond = 44100; // whatever the codec word says

} // namespace

std::optional<SFramedLength> MeasureFramedAudio(const STvaAudioHead& header, ULONGLONG dataSize) {
    const auto codec = CTvaCodecInfo::CreateCodecInfo(header);
    const ECodecType type = codec->GetCodecType();
    if (type != ECodecType::Qb3 && type != ECodecType::Qbx) {
        return std::nullopt;
    }
    const ULONG bitrate = codec->GetBitrate();
    const std::optional<SQubraFrameLayout> layout =
        GetQubraFrameLayout(type, header.Get(STvaAudioHead::kCodecWord), bitrate);
    // Only QB3 can get here, since the layout of QBX comes from the codec word whatever the bit
    // rate.
    if (!layout) {
        AppendLogTextAndThrow(E_FAIL, "Invalid Bitrate (%d)", bitrate);
    }
    // 1000 bytes of QB3 at 132000 bit/s, 384 to a frame, round up to 3 frames: 3072 samples, or 69
    // ms after truncation.
    const auto frames = static_cast<ULONG>(RoundUp(dataSize, layout->frameSize) / layout->frameSize);
    const ULONGLONG samples = frames * (type == ECodecType::Qb3 ? kQb3SamplesPerFrame : kQbxSamplesPerFrame);
    return SFramedLength{frames, samples * kMillisecondsPerSecond / kSamplesPerSecond};
}

ULONGLONG GetDuration(const STvaAudioHead& header, ULONGLONG dataSize) {
    if (const std::optional<SFramedLength> length = MeasureFramedAudio(header, dataSize)) {
        return length->milliseconds;
    }
    const auto codec = CTvaCodecInfo::CreateCodecInfo(header);
    if (codec->GetCodecType() != ECodecType::Pcm) {
        return header.Get(STvaAudioHead::Total_Time);
    }
    const ULONG bitrate = codec->GetBitrate();
    // A PCM bit rate is 0 when a field of the codec word has no table entry, and it is the divisor
    // below. At 1411200 bit/s, 1411200 bytes give 8000 ms.
    Require(bitrate != 0, E_FAIL, "Invalid Bitrate (%d)", bitrate);
    return dataSize * kBitsPerByte * kMillisecondsPerSecond / bitrate;
}

} // namespace Tpd::TVA
