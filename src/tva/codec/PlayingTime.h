#pragma once

#include "tva/codec/TvaCodecInfo.h"

#include <optional>

namespace Tpd::TVA {

struct SFramedLength {
    ULONG frames; // a last, incomplete one included
    ULONGLONG milliseconds;
};

/// How long `dataSize` bytes of QB3 or QBX audio play; none for another codec. Throws E_FAIL for a QB3 bit rate that
/// has no frame size.
std::optional<SFramedLength> MeasureFramedAudio(const STvaAudioHead& header, ULONGLONG dataSize);

/// In milliseconds: measured for QB3, QBX and linear PCM, else what the header says. Throws E_FAIL when the codec word
/// gives nothing to measure by.
ULONGLONG GetDuration(const STvaAudioHead& header, ULONGLONG dataSize);

} // namespace Tpd::TVA
