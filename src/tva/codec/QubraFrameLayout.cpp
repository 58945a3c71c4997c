/*
 * Finds the frame size of the codec family and how many whole frames fit in a block, from a table
 * for two of the codecs and from the codec word for the rest.
 */
#include "tva/codec/QubraFrameLayout.h"

namespace Tpd::TVA {
namespace {

constexpr DWORD kBlockPayload = 16296;
constexpr DWORD kFrameFieldMask = 0x3FF;
constexpr DWORD kFrameFieldUnit = 8;

struct SFixedFrameSize {
    ECodecType codec;
    DWORD bitrate;
    DWORD frameSize;
};

constexpr SFixedFrameSize kFixedFrameSizes[] = {
    {ECodecType::Qb3, 66000, 192},
    {ECodecType::Qb3, 105000, 304},
    {ECodecType::Qb3, 132000, 384},
    {ECodecType::QalOverQb3, 132000, 384},
};

SQubraFrameLayout LayoutOf(DWORD frameSize) {
    // The division drops the part of a frame that would not fit: 16296 / 384 gives 42.
    return {frameSize, kBlockPayload / frameSize};
}

} // namespace

std::optional<SQubraFrameLayout> GetQubraFrameLayout(ECodecType codec, DWORD codecWord, DWORD bitrate) {
    if (codec != ECodecType::Qb3 && codec != ECodecType::QalOverQb3) {
        // The field holds the size less one unit, so the size is at least 8: a field of 0x2E gives
        // 47 * 8 = 376.
        return LayoutOf(((codecWord & kFrameFieldMask) + 1) * kFrameFieldUnit);
    }
    for (const SFixedFrameSize& row : kFixedFrameSizes) {
        if (row.codec == codec && row.bitrate == bitrate) {
            return LayoutOf(row.frameSize);
        }
    }
    return std::nullopt;
}

} // namespace Tpd::TVA
