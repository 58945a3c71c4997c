#include "engine/AudioTypes.h"

#include "transfer/Capabilities.h"
#include "transfer/PcmFormat.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

constexpr DWORD kEveryPlayer = 0;
constexpr ULONG kAnyBitRate = 0;
constexpr ULONG kJointStereoBitRate = 66000;

/// One audio type for each bit rate; without any, a single type that leaves all but format and codec open.
struct SAudioTypes {
    EKivFileFormat format;
    EKivCodec codec;
    DWORD capability;
    std::array<ULONG, 9> bitRates{};
};

constexpr std::array<ULONG, 9> kQubra3Rates{66000, 105000, 132000};
constexpr std::array<ULONG, 9> kQubraXRates{48000, 64000, 96000, 128000, 160000, 192000, 256000, 320000, 352000};
constexpr std::array<ULONG, 9> kLosslessRates{132000};
constexpr std::array<ULONG, 9> kLosslessPlusRates{64000, 128000, 256000, 352000, 48000, 96000, 160000, 192000, 320000};

constexpr SAudioTypes kMp3 = {e_lFileFormat_MP3, e_lCodec_MPEG1L3, e_Capability_Mp3};
constexpr SAudioTypes kTvbMp3 = {e_lFileFormat_TVB, e_lCodec_MPEG1L3, e_Capability_TvbMp3};

constexpr SAudioTypes kPlayerHead[] = {
    {e_lFileFormat_KQ3, e_lCodec_QUBRA3, kEveryPlayer, kQubra3Rates},
    {e_lFileFormat_KQ3, e_lCodec_QUBRAX, kEveryPlayer, {48000, 64000, 192000, 256000, 352000}},
    {e_lFileFormat_KQ3, e_lCodec_LosslessQB3, kEveryPlayer, kLosslessRates},
    {e_lFileFormat_KQ3, e_lCodec_LosslessQB3plus, kEveryPlayer, {64000, 256000, 352000, 48000, 192000}},
    kMp3,
    {e_lFileFormat_KQ3, e_lCodec_QUBRAX, e_Capability_MoreBitRates, {96000, 128000, 160000, 320000}},
    {e_lFileFormat_KQ3, e_lCodec_LosslessQB3plus, e_Capability_MoreBitRates, {128000, 96000, 160000, 320000}},
};

constexpr SAudioTypes kFamilyHead[] = {
    {e_lFileFormat_KQ3, e_lCodec_QUBRA3, kEveryPlayer, kQubra3Rates},
    {e_lFileFormat_KQ3, e_lCodec_QUBRAX, kEveryPlayer, kQubraXRates},
    {e_lFileFormat_KQ3, e_lCodec_LosslessQB3, kEveryPlayer, kLosslessRates},
    {e_lFileFormat_KQ3, e_lCodec_LosslessQB3plus, kEveryPlayer, kLosslessPlusRates},
    kMp3,
    kTvbMp3,
};

constexpr SAudioTypes kTvbQubra[] = {
    {e_lFileFormat_TVB, e_lCodec_QUBRA3, e_Capability_TvbQubra, kQubra3Rates},
    {e_lFileFormat_TVB, e_lCodec_QUBRAX, e_Capability_TvbQubra, kQubraXRates},
    {e_lFileFormat_TVB, e_lCodec_LosslessQB3, e_Capability_TvbQubra, kLosslessRates},
    {e_lFileFormat_TVB, e_lCodec_LosslessQB3plus, e_Capability_TvbQubra, kLosslessPlusRates},
};

constexpr SAudioTypes kOtherCodecs[] = {
    {e_lFileFormat_WindowsMedia, e_lCodec_WMF, e_Capability_Wma},
    {e_lFileFormat_KQ3, e_lCodec_WMF, e_Capability_TvaWma},
    {e_lFileFormat_MP4, e_lCodec_AACLC, e_Capability_TvbAacLc},
    {e_lFileFormat_KQ3, e_lCodec_AACLC, e_Capability_TvaAacLc},
    {e_lFileFormat_MP4, e_lCodec_AACSBR, e_Capability_TvbAacSbr},
    {e_lFileFormat_TVB, e_lCodec_AACSBR, e_Capability_TvbAacSbr},
    {e_lFileFormat_KQ3, e_lCodec_AACSBR, e_Capability_TvaAacSbr},
    {e_lFileFormat_WAV, e_lCodec_PCM, e_Capability_Pcm, {pcm::kBitRate}},
    {e_lFileFormat_TVB, e_lCodec_PCM, e_Capability_Pcm, {pcm::kBitRate}},
};

SKivAudioType_ AudioType(const SAudioTypes& row, ULONG bitRate) {
    if (bitRate == kAnyBitRate) {
        return {row.format, row.codec, bitRate, e_lSamplingRate_Unknown, 0, e_lStereoComp_Unknown, 0, FALSE};
    }
    constexpr ULONG kStereoX100 = 200;
    constexpr ULONG kSampleBits = 16;
    const EKivStereoCompression stereo = row.codec == e_lCodec_PCM        ? e_lStereoComp_None
                                         : bitRate == kJointStereoBitRate ? e_lStereoComp_JointStereo
                                                                          : e_lStereoComp_DualStereo;
    return {row.format, row.codec, bitRate, e_lSamplingRate_44_1, kStereoX100, stereo, kSampleBits, FALSE};
}

void AppendTypes(std::vector<SKivAudioType_>& types, const SAudioTypes& row) {
    const auto end = std::find(row.bitRates.begin() + 1, row.bitRates.end(), kAnyBitRate);
    std::for_each(row.bitRates.begin(), end, [&](ULONG bitRate) { types.push_back(AudioType(row, bitRate)); });
}

std::vector<SKivAudioType_> Select(std::initializer_list<std::span<const SAudioTypes>> tables, DWORD capabilities) {
    std::vector<SKivAudioType_> types;
    for (const std::span<const SAudioTypes> table : tables) {
        for (const SAudioTypes& row : table) {
            if ((capabilities & row.capability) == row.capability) {
                AppendTypes(types, row);
            }
        }
    }
    return types;
}

} // namespace

std::vector<SKivAudioType_> AudioTypesOfPlayer(DWORD capabilities) {
    return Select({kPlayerHead, kTvbQubra, {&kTvbMp3, 1}, kOtherCodecs}, capabilities);
}

std::vector<SKivAudioType_> AudioTypesOfFamily() {
    constexpr DWORD kAllCapabilities = ~0UL;
    return Select({kFamilyHead, kTvbQubra, kOtherCodecs}, kAllCapabilities);
}
