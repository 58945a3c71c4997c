// The fixed mappings of codecs, channel modes, sampling rates and file formats.
#include "platform/Table.h"
#include "tva/conversion/QadTvaFilePropConv.h"

using namespace Tpd::TVA;

namespace {

struct SCodecRow {
    ECodecType type;
    EKivCodec kiv;
    ETpcCodec tpc;
};

// Layer II stands before layer I because the way back from the PC side takes the first row.
constexpr SCodecRow kCodecs[] = {
    {ECodecType::Qb3, e_lCodec_QUBRA3, tpcCodec_Qb3},
    {ECodecType::Qbx, e_lCodec_QUBRAX, tpcCodec_Qbx},
    {ECodecType::AacLc, e_lCodec_AACLC, tpcCodec_AacLc},
    {ECodecType::AacSbr, e_lCodec_AACSBR, tpcCodec_AacSbr},
    {ECodecType::AacSbrPs, e_lCodec_AACPS, tpcCodec_AacPs},
    {ECodecType::Mpeg1Layer2, e_lCodec_MPEG1L12, tpcCodec_Mpeg1Layer12},
    {ECodecType::Mpeg1Layer1, e_lCodec_MPEG1L12, tpcCodec_Mpeg1Layer12},
    {ECodecType::Mpeg1Layer3, e_lCodec_MPEG1L3, tpcCodec_Mpeg1Layer3},
    {ECodecType::Mpeg2Layer2, e_lCodec_MPEG2L12HR, tpcCodec_Mpeg2Layer12},
    {ECodecType::Mpeg2Layer1, e_lCodec_MPEG2L12HR, tpcCodec_Mpeg2Layer12},
    {ECodecType::Mpeg2Layer3, e_lCodec_MPEG2L3HR, tpcCodec_Mpeg2Layer3},
    {ECodecType::Pcm, e_lCodec_PCM, tpcCodec_Pcm},
    {ECodecType::Wma, e_lCodec_WMF, tpcCodec_Wma},
    {ECodecType::Qal, e_lCodec_Unknown, tpcCodec_Qal},
    {ECodecType::QalOverQbx, e_lCodec_LosslessQB3plus, tpcCodec_QalOverQbx},
    {ECodecType::QalOverQb3, e_lCodec_LosslessQB3, tpcCodec_QalOverQb3},
};

struct SChannelModeRow {
    EChannelMode mode;
    EKivStereoCompression kiv;
};

constexpr SChannelModeRow kChannelModes[] = {
    {EChannelMode::None, e_lStereoComp_None},
    {EChannelMode::JointStereo, e_lStereoComp_JointStereo},
    {EChannelMode::Separate, e_lStereoComp_DualStereo},
};

struct SSamplingRateRow {
    ULONG hertz;
    EKivSamplingRate kiv;
};

constexpr SSamplingRateRow kSamplingRates[] = {
    {8000, e_lSamplingRate_8},   {11025, e_lSamplingRate_11_025}, {12000, e_lSamplingRate_12},
    {16000, e_lSamplingRate_16}, {22050, e_lSamplingRate_22_05},  {24000, e_lSamplingRate_24},
    {32000, e_lSamplingRate_32}, {44100, e_lSamplingRate_44_1},   {48000, e_lSamplingRate_48},
    {64000, e_lSamplingRate_64}, {88200, e_lSamplingRate_88_2},   {96000, e_lSamplingRate_96},
};

struct SFormatRow {
    EFileFormat format;
    ETpcFormat tpc;
};

constexpr SFormatRow kFormats[] = {{eFileFormat_Tva, tpcFormat_Tva}, {eFileFormat_Tvb, tpcFormat_Tvb}};

} // namespace

EKivCodec CQadTvaFilePropConv::ConvertCodecTypeToKiv(ECodecType type) {
    return LookUp(kCodecs, type, &SCodecRow::type, &SCodecRow::kiv).value_or(e_lCodec_Unknown);
}

EKivStereoCompression CQadTvaFilePropConv::ConvertChannelModeToKiv(EChannelMode mode) {
    return LookUp(kChannelModes, mode, &SChannelModeRow::mode, &SChannelModeRow::kiv).value_or(e_lStereoComp_Unknown);
}

EKivSamplingRate CQadTvaFilePropConv::ConvertSamplingRateToKiv(ULONG hertz) {
    return LookUp(kSamplingRates, hertz, &SSamplingRateRow::hertz, &SSamplingRateRow::kiv)
        .value_or(e_lSamplingRate_Unknown);
}

ETpcCodec CQadTvaFilePropConv::ConvertCodecTypeToTpc(ECodecType type) {
    return LookUp(kCodecs, type, &SCodecRow::type, &SCodecRow::tpc).value_or(tpcCodec_Unknown);
}

std::optional<ECodecType> CQadTvaFilePropConv::ConvertCodecTypeFromTpc(LONG tpcCodec) {
    return LookUp(kCodecs, static_cast<ETpcCodec>(tpcCodec), &SCodecRow::tpc, &SCodecRow::type);
}

std::optional<ETpcFormat> CQadTvaFilePropConv::ConvertFileFormatToTpc(LONG fileFormat) {
    return LookUp(kFormats, static_cast<EFileFormat>(fileFormat), &SFormatRow::format, &SFormatRow::tpc);
}

std::optional<EFileFormat> CQadTvaFilePropConv::ConvertFileFormatFromTpc(LONG tpcFormat) {
    return LookUp(kFormats, static_cast<ETpcFormat>(tpcFormat), &SFormatRow::tpc, &SFormatRow::format);
}
