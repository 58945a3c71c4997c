#pragma once

#include "tva/container/TvaAudioHead.h"

#include <memory>

namespace Tpd::TVA {

enum class ECodecType : int {
    None = -1,
    Qb3 = 0,
    Qbx = 1,
    AacLc = 2,
    AacSbr = 3,
    AacSbrPs = 4,
    Mpeg1Layer1 = 5,
    Mpeg1Layer2 = 6,
    Mpeg1Layer3 = 7,
    Mpeg2Layer1 = 8,
    Mpeg2Layer2 = 9,
    Mpeg2Layer3 = 10,
    Mpeg25Layer1 = 11,
    Mpeg25Layer2 = 12,
    Mpeg25Layer3 = 13,
    Pcm = 14,
    Wma = 15,
    Qal = 16,
    QalOverQbx = 17,
    QalOverQb3 = 18,
};

enum class EChannelMode : int { NotApplicable = -1, None = 0, JointStereo = 1, Separate = 2 };
enum class EMpegVersion : int { None = -1, Mpeg1 = 0, Mpeg2 = 1, Mpeg25 = 2, Mpeg4 = 3 };
enum class EMpegLayer : int { None = -1, Layer1 = 0, Layer2 = 1, Layer3 = 2 };

/// The bits that some codec words carry beside three of their values. Nothing here acts on them.
struct SCodecFlags {
    bool bitrate = false;
    bool channelMode = false;
    bool frequency = false;
};

/// What an audio header's codec word says, as plain numbers. A number that the word does not give is 0.
class CTvaCodecInfo {
public:
    static constexpr int kNoEmphasis = -1;

    /// Never null: throws E_FAIL for an unknown codec. Later changes of the header do not reach the object.
    static std::unique_ptr<CTvaCodecInfo> CreateCodecInfo(const STvaAudioHead& head);

    virtual ~CTvaCodecInfo() = default;

    virtual ECodecType GetCodecType() const = 0;
    /// Bits a second.
    virtual DWORD GetBitrate() const = 0;
    virtual DWORD GetChannels() const = 0;
    virtual EChannelMode GetChannelMode() const { return EChannelMode::None; }
    /// The word's frame field in bytes. Playing times are worked out from `GetQubraFrameLayout` instead.
    virtual DWORD GetFrameSize() const { return 0; }
    /// Hertz. Throws E_FAIL for MPEG audio of a reserved version or rate.
    virtual DWORD GetAudioFrequency() const = 0;
    virtual int GetEmphasis() const { return kNoEmphasis; }
    virtual EMpegVersion GetMpegVersion() const { return EMpegVersion::None; }
    virtual EMpegLayer GetMpegLayer() const { return EMpegLayer::None; }
    virtual DWORD GetBitLength() const { return 16; }
    virtual SCodecFlags GetFlags() const { return {}; }
};

} // namespace Tpd::TVA
