#pragma once

#include "tva/codec/TvaCodecInfo.h"

#include <optional>

namespace Tpd::TVA {

struct SQubraFrameLayout {
    DWORD frameSize; // bytes; never 0
    DWORD framesPerBlock;

    bool operator==(const SQubraFrameLayout&) const = default;
};

/// How the codec family's audio is cut into frames. None, which callers answer with E_FAIL, for a bit rate that the
/// third generation or its lossless variant does not have.
std::optional<SQubraFrameLayout> GetQubraFrameLayout(ECodecType codec, DWORD codecWord, DWORD bitrate);

} // namespace Tpd::TVA
