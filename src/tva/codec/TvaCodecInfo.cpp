/*
 * Turns the codec word of an audio header into codec type, bit rate, channels, frequency and
 * similar values. CreateCodecInfo picks a reader class by the top byte of the word, and the reader
 * decodes the remaining bits with its own field positions when a getter is called. Values come
 * straight from a field, from a table indexed by a field, or, for QB3 and QBX bit rates, from a
 * list of whole known words. The readers keep their own copies of the words. A field value without
 * a table entry gives 0, except that the MP3 frequency getter throws.
 */
#include "tva/codec/TvaCodecInfo.h"

namespace Tpd::TVA {
namespace {

enum class ECodecByte : BYTE {
    Qb3 = 0,
    Qbx = 1,
    Aac = 2,
    Mp3 = 3,
    Pcm = 4,
    Wma = 5,
    Qal = 32,
    QalOverQbx = 33,
    QalOverQb3 = 34
};

/// A field of the codec word, from its lowest bit to its highest. The codec byte is bits 24 to 31.
struct SBits {
    int low;
    int high;

    // Shifts the field down and masks it to its width: bits 13 to 15 of 0x0002200C give 1. The
    // width must stay below 32, or the shift that makes the mask is undefined.
    constexpr DWORD Of(DWORD word) const { return word >> low & ((1U << (high - low + 1)) - 1); }
};

constexpr SBits kCodecByte{24, 31};
constexpr SBits kFrameField{0, 9}; // both generations of the codec family
constexpr DWORD kFrameFieldUnit = 8;
constexpr DWORD kKilo = 1000;
constexpr DWORD kStereo = 2;

// Tables by the value of a field. Where a table ends, or has a 0, the word gives no value.
constexpr DWORD kMpeg4Frequencies[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                       24000, 22050, 16000, 12000, 11025, 8000};
constexpr DWORD kBitLengths[] = {8, 16, 24};
// Only field value 2 gives a count; 0, 1 and whatever lies past the end give 0.
constexpr DWORD kStereoOnly[] = {0, 0, kStereo};

// The bounds test is what lets a table be shorter than the range of its field: a 4-bit frequency
// field can hold 15, but kMpeg4Frequencies has 12 entries.
DWORD EntryOf(std::span<const DWORD> table, DWORD index) {
    return index < table.size() ? table[index] : 0;
}

struct SKnownWord {
    DWORD word;
    DWORD bitrate;
};

constexpr SKnownWord kQb3Words[] = {
    {0x0002200C, 33000}, {0x00022011, 47000}, {0x00022018, 66000}, {0x00002026, 105000}, {0x00002030, 132000},
};

// The listed words all have channel field 2 and frequency field 1, so a QBX word for mono or 48000
// Hz gets bit rate 0.
constexpr SKnownWord kQbxWords[] = {
    {0x01002817, 33000},  {0x01002822, 48000},  {0x0100282E, 64000},  {0x01002845, 96000},  {0x0100285C, 128000},
    {0x01002874, 160000}, {0x0100288B, 192000}, {0x010028B9, 256000}, {0x010028E8, 320000}, {0x010028FF, 352000},
};

// The whole word has to match, codec byte and flags included: 0x00002030 gives 132000, while
// 0x00022030, with the joint stereo bit set, is not listed and gives 0.
DWORD BitrateOf(std::span<const SKnownWord> known, DWORD word) {
    const auto row = std::ranges::find(known, word, &SKnownWord::word);
    return row == known.end() ? 0 : row->bitrate;
}

// Shared base of the readers. Get returns the raw field, so a caller that indexes an array with it
// needs an entry for each possible value; LookUp takes care of the range itself.
class CCodecWordReader : public CTvaCodecInfo {
public:
    explicit CCodecWordReader(const STvaAudioHead& head)
        : m_word(head.Get(STvaAudioHead::kCodecWord)), m_coreWord(head.Get(STvaAudioHead::kCoreCodecWord)) {}

protected:
    DWORD Get(SBits field) const { return field.Of(m_word); }
    bool IsSet(SBits flag) const { return Get(flag) != 0; }
    DWORD LookUp(std::span<const DWORD> table, SBits field) const { return EntryOf(table, Get(field)); }

    DWORD m_word;
    // Used by the QAL reader alone, to find the bit rate of the lossy core.
    DWORD m_coreWord;
};

class CTvaCodecInfo_QB3 final : public CCodecWordReader {
    static constexpr SBits kFrequency{13, 15};
    static constexpr SBits kEmphasis{16, 16};
    static constexpr SBits kJointStereo{17, 17};
    static constexpr DWORD kFrequencies[] = {0, 44100};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override { return ECodecType::Qb3; }
    DWORD GetBitrate() const override { return BitrateOf(kQb3Words, m_word); }
    DWORD GetChannels() const override { return kStereo; }
    EChannelMode GetChannelMode() const override {
        return IsSet(kJointStereo) ? EChannelMode::JointStereo : EChannelMode::Separate;
    }
    // The field counts units of 8 bytes: 0x30 in 0x00002030 gives 384, the size that
    // GetQubraFrameLayout lists for 132000 bit/s.
    DWORD GetFrameSize() const override { return Get(kFrameField) * kFrameFieldUnit; }
    DWORD GetAudioFrequency() const override { return LookUp(kFrequencies, kFrequency); }
    int GetEmphasis() const override { return static_cast<int>(Get(kEmphasis)); }
};

class CTvaCodecInfo_QBX final : public CCodecWordReader {
    static constexpr SBits kChannels{10, 12};
    static constexpr SBits kFrequency{13, 15};
    // Field values 3 and 4 have no count, and 6 and 7 lie past the end; those give 0, like 0
    // itself.
    static constexpr DWORD kChannelCounts[] = {0, 1, 2, 0, 0, 5};
    static constexpr DWORD kFrequencies[] = {32000, 44100, 48000};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override { return ECodecType::Qbx; }
    DWORD GetBitrate() const override { return BitrateOf(kQbxWords, m_word); }
    DWORD GetChannels() const override { return LookUp(kChannelCounts, kChannels); }
    EChannelMode GetChannelMode() const override { return EChannelMode::Separate; }
    DWORD GetFrameSize() const override { return Get(kFrameField) * kFrameFieldUnit; }
    DWORD GetAudioFrequency() const override { return LookUp(kFrequencies, kFrequency); }
};

class CTvaCodecInfo_AAC final : public CCodecWordReader {
    static constexpr SBits kFrequency{0, 3};
    static constexpr SBits kChannels{4, 6};
    static constexpr SBits kIsMpeg2{7, 7};
    static constexpr SBits kKilobits{8, 17};
    static constexpr SBits kProfile{18, 19};
    static constexpr SBits kBitrateFlag{22, 22};
    // Indexed with the raw 2-bit field, so all four entries are needed.
    static constexpr ECodecType kProfiles[] = {ECodecType::AacLc, ECodecType::AacSbr, ECodecType::AacSbrPs,
                                               ECodecType::AacLc};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override { return kProfiles[Get(kProfile)]; }
    DWORD GetBitrate() const override { return Get(kKilobits) * kKilo; }
    DWORD GetChannels() const override { return Get(kChannels); }
    DWORD GetAudioFrequency() const override { return LookUp(kMpeg4Frequencies, kFrequency); }
    EMpegVersion GetMpegVersion() const override { return IsSet(kIsMpeg2) ? EMpegVersion::Mpeg2 : EMpegVersion::Mpeg4; }
    SCodecFlags GetFlags() const override { return {.bitrate = IsSet(kBitrateFlag)}; }
};

/// The low half of the word has the fields of an MPEG audio frame header.
class CTvaCodecInfo_MP3 final : public CCodecWordReader {
    static constexpr SBits kEmphasis{2, 3};
    static constexpr SBits kChannelMode{4, 5};
    static constexpr SBits kFrequency{6, 7};
    static constexpr SBits kBitrate{8, 11};
    static constexpr SBits kLayer{12, 13};
    static constexpr SBits kVersion{14, 15};
    static constexpr SBits kChannelModeFlag{18, 18};
    static constexpr SBits kFrequencyFlag{19, 19};
    static constexpr SBits kBitrateFlag{20, 20};

    static constexpr EMpegVersion kVersions[] = {EMpegVersion::Mpeg25, EMpegVersion::None, EMpegVersion::Mpeg2,
                                                 EMpegVersion::Mpeg1};
    static constexpr EMpegLayer kLayers[] = {EMpegLayer::None, EMpegLayer::Layer3, EMpegLayer::Layer2,
                                             EMpegLayer::Layer1};
    static constexpr EChannelMode kChannelModes[] = {EChannelMode::None, EChannelMode::JointStereo,
                                                     EChannelMode::Separate, EChannelMode::None};
    static constexpr DWORD kChannelCounts[] = {2, 2, 2, 1};
    static constexpr int kEmphases[] = {0, 2, kNoEmphasis, 3};

    static constexpr int kLayerCount = 3;
    /// By version.
    static constexpr DWORD kFrequencies[][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    /// By codec kind; the last row serves all the kinds from there on.
    static constexpr DWORD kKilobits[][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
    };

public:
    using CCodecWordReader::CCodecWordReader;

    // KindIndex has meaning only when version and layer are both known, so None is answered first.
    // The sum relies on the enum listing the MPEG types in a row from Mpeg1Layer1, by version and
    // then by layer.
    ECodecType GetCodecType() const override {
        if (GetMpegVersion() == EMpegVersion::None || GetMpegLayer() == EMpegLayer::None) {
            return ECodecType::None;
        }
        return ECodecType{static_cast<int>(ECodecType::Mpeg1Layer1) + KindIndex()};
    }

    DWORD GetBitrate() const override {
        if (GetCodecType() == ECodecType::None) {
            return 0;
        }
        // Kinds past the last row are clamped to it: MPEG-2 layer III has kind 5 and uses row 4.
        // Bit rate code 9 for MPEG-1 layer III gives 128, so 128000; code 15 lies past the 15
        // columns and gives 0.
        return LookUp(kKilobits[std::min<std::size_t>(KindIndex(), std::size(kKilobits) - 1)], kBitrate) * kKilo;
    }

    DWORD GetAudioFrequency() const override {
        // Tested before the version is used as a row number, since None has no row.
        Require(GetMpegVersion() != EMpegVersion::None, E_FAIL);
        const DWORD frequency = LookUp(kFrequencies[static_cast<int>(GetMpegVersion())], kFrequency);
        // Frequency code 3 lies past the three columns. It throws here, where the other readers'
        // frequency getters return 0.
        Require(frequency != 0, E_FAIL);
        return frequency;
    }

    DWORD GetChannels() const override { return LookUp(kChannelCounts, kChannelMode); }
    EChannelMode GetChannelMode() const override { return kChannelModes[Get(kChannelMode)]; }
    int GetEmphasis() const override { return kEmphases[Get(kEmphasis)]; }
    EMpegVersion GetMpegVersion() const override { return kVersions[Get(kVersion)]; }
    EMpegLayer GetMpegLayer() const override { return kLayers[Get(kLayer)]; }
    SCodecFlags GetFlags() const override {
        // Filled by position, so the order has to follow the members of SCodecFlags.
        return {IsSet(kBitrateFlag), IsSet(kChannelModeFlag), IsSet(kFrequencyFlag)};
    }

private:
    // Numbers the pairs of version and layer, three layers to a version; the tables rely on both
    // enums counting from 0 for MPEG-1 and layer I. MPEG-2 layer II is 3 * 1 + 1 = 4.
    int KindIndex() const {
        return kLayerCount * static_cast<int>(GetMpegVersion()) + static_cast<int>(GetMpegLayer());
    }
};

class CTvaCodecInfo_PCM final : public CCodecWordReader {
    static constexpr SBits kBitLength{8, 9};
    static constexpr SBits kChannels{10, 12};
    static constexpr SBits kFrequency{13, 15};
    static constexpr DWORD kFrequencies[] = {32000, 44100, 48000, 64000, 88200, 96000};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override { return ECodecType::Pcm; }
    // 44100 Hz with 16 bits and 2 channels gives 1411200. If one of the three has no table entry
    // the product is 0, which GetDuration refuses with E_FAIL.
    DWORD GetBitrate() const override { return GetAudioFrequency() * GetBitLength() * GetChannels(); }
    DWORD GetChannels() const override { return LookUp(kStereoOnly, kChannels); }
    DWORD GetAudioFrequency() const override { return LookUp(kFrequencies, kFrequency); }
    DWORD GetBitLength() const override { return LookUp(kBitLengths, kBitLength); }
};

class CTvaCodecInfo_WMA final : public CCodecWordReader {
    static constexpr SBits kBitrateFlag{0, 0};
    static constexpr SBits kChannels{1, 3};
    static constexpr SBits kFrequency{4, 7};
    static constexpr SBits kKilobits{8, 17};
    static constexpr SBits kBitLength{22, 23};
    static constexpr DWORD kChannelCounts[] = {0, 1, 2};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override { return ECodecType::Wma; }
    DWORD GetBitrate() const override { return Get(kKilobits) * kKilo; }
    DWORD GetChannels() const override { return LookUp(kChannelCounts, kChannels); }
    EChannelMode GetChannelMode() const override { return EChannelMode::NotApplicable; }
    // Same table as AAC, but here the index sits in bits 4 to 7.
    DWORD GetAudioFrequency() const override { return LookUp(kMpeg4Frequencies, kFrequency); }
    DWORD GetBitLength() const override { return LookUp(kBitLengths, kBitLength); }
    SCodecFlags GetFlags() const override { return {.bitrate = IsSet(kBitrateFlag)}; }
};

/// Lossless audio. Its bit rate is that of its lossy core.
class CTvaCodecInfo_QAL final : public CCodecWordReader {
    static constexpr SBits kBitLength{12, 13};
    static constexpr SBits kFrequency{14, 15};
    static constexpr SBits kCore{16, 18};
    static constexpr SBits kChannels{19, 21};
    static constexpr DWORD kQbxCore = 1;
    static constexpr DWORD kQb3Core = 2;
    static constexpr DWORD kFrequencies[] = {44100, 48000, 96000};
    // Code 0 means 16 bits here, whereas kBitLengths starts at 8, so the two tables cannot be
    // swapped.
    static constexpr DWORD kLosslessBitLengths[] = {16, 24};
    static constexpr ECodecType kVariants[] = {ECodecType::Qal, ECodecType::QalOverQbx, ECodecType::QalOverQb3};

public:
    using CCodecWordReader::CCodecWordReader;

    ECodecType GetCodecType() const override {
        // Codec bytes 32, 33 and 34 become 0, 1 and 2. The index stays in range because
        // CreateCodecInfo makes this class only for those three.
        return kVariants[Get(kCodecByte) - static_cast<DWORD>(ECodecByte::Qal)];
    }

    // The core field, not the codec byte, decides which list is searched, and the core word must
    // match an entry whole. Core field 1 with 0x0100285C gives 128000; a field other than 1 or 2
    // gives 0.
    DWORD GetBitrate() const override {
        switch (Get(kCore)) {
        case kQbxCore:
            return BitrateOf(kQbxWords, m_coreWord);
        case kQb3Core:
            return BitrateOf(kQb3Words, m_coreWord);
        default:
            return 0;
        }
    }

    DWORD GetChannels() const override { return LookUp(kStereoOnly, kChannels); }
    DWORD GetAudioFrequency() const override { return LookUp(kFrequencies, kFrequency); }
    DWORD GetBitLength() const override { return LookUp(kLosslessBitLengths, kBitLength); }
};

} // namespace

std::unique_ptr<CTvaCodecInfo> CTvaCodecInfo::CreateCodecInfo(const STvaAudioHead& head) {
    switch (static_cast<ECodecByte>(kCodecByte.Of(head.Get(STvaAudioHead::kCodecWord)))) {
    case ECodecByte::Qb3:
        return std::make_unique<CTvaCodecInfo_QB3>(head);
    case ECodecByte::Qbx:
        return std::make_unique<CTvaCodecInfo_QBX>(head);
    case ECodecByte::Aac:
        return std::make_unique<CTvaCodecInfo_AAC>(head);
    case ECodecByte::Mp3:
        return std::make_unique<CTvaCodecInfo_MP3>(head);
    case ECodecByte::Pcm:
        return std::make_unique<CTvaCodecInfo_PCM>(head);
    case ECodecByte::Wma:
        return std::make_unique<CTvaCodecInfo_WMA>(head);
    case ECodecByte::Qal:
    case ECodecByte::QalOverQbx:
    case ECodecByte::QalOverQb3:
        return std::make_unique<CTvaCodecInfo_QAL>(head);
    }
    // A byte without a case, such as 6, ends up here. Callers use the reader without testing for
    // null, so an unknown codec has to be reported as a failure.
    Fail(E_FAIL);
}

} // namespace Tpd::TVA
