#pragma once

#include "api/PcFileProperties.h"
#include "platform/Variant.h"
#include "tva/codec/TvaCodecInfo.h"
#include "tva/property/FileProperty.h"

#include <optional>
#include <vector>

/// Converts values between a track file ("Tva"), the published interface ("Kiv") and the PC-side file components
/// ("Tpc"). Failures are thrown. A binary value needs COM on the calling thread.
class CQadTvaFilePropConv {
public:
    struct CTvaToKiv {
        static CKivVariantArray Convert(EKivItemProperty id, std::span<const VARIANT> values);
    };
    struct CTvaToTpc {
        static CKivVariantArray Convert(ULONG tpcId, std::span<const VARIANT> values);
    };
    struct CTpcToTva {
        static CKivVariantArray Convert(ULONG tpcId, std::span<const VARIANT> values);
    };

    /// None, one or two ids.
    static std::vector<Tpd::TVA::EPropertyId> ConvertTpcPropIdToTvaPropIds(ULONG tpcId);

    static EKivCodec ConvertCodecTypeToKiv(Tpd::TVA::ECodecType type);
    static EKivStereoCompression ConvertChannelModeToKiv(Tpd::TVA::EChannelMode mode);
    static EKivSamplingRate ConvertSamplingRateToKiv(ULONG hertz);
    /// The file holds a signed number in one byte, which `eProp_Audio_RelativeVolume` gives without its sign.
    static LONG ConvertRelativeVolumeToKiv(LONG fileValue) { return static_cast<signed char>(fileValue); }

    static ETpcCodec ConvertCodecTypeToTpc(Tpd::TVA::ECodecType type);
    /// The PC side does not tell layer I from layer II; both come back as layer II.
    static std::optional<Tpd::TVA::ECodecType> ConvertCodecTypeFromTpc(LONG tpcCodec);
    static std::optional<ETpcFormat> ConvertFileFormatToTpc(LONG fileFormat);
    static std::optional<Tpd::TVA::EFileFormat> ConvertFileFormatFromTpc(LONG tpcFormat);
};
