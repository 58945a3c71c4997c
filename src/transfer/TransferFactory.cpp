#include "transfer/TransferFactory.h"

#include "transfer/PcmFormat.h"
#include "transfer/WavProbe.h"
#include "transfer/jobs/CopyJobs.h"
#include "transfer/jobs/DeviceFormatJobs.h"
#include "transfer/jobs/PackagedJob.h"
#include "transfer/jobs/SourceFileJobs.h"
#include "tva/codec/TvaCodecInfo.h"

using namespace Tpd::TVA;

namespace {

constexpr ULONG kUsualBitRates[] = {48000, 64000, 66000, 105000, 132000, 192000, 256000, 352000};
constexpr ULONG kMoreBitRates[] = {96000, 128000, 160000, 320000};

/// A request, and the player that it is for.
struct SOrder {
    const SKivTransferRequest_& request;
    ULONG capabilities;
    bool notGrouping;

    bool Has(ECapability capability) const { return (capabilities & capability) != 0; }
    bool Converts() const { return request.m_ulConversionMode == e_lConversion_Convert; }
    bool PlaysBitRate(ULONG bitRate) const {
        return std::ranges::count(kUsualBitRates, bitRate) != 0 ||
               (Has(e_Capability_MoreBitRates) && std::ranges::count(kMoreBitRates, bitRate) != 0);
    }

    /// For a source that has no conversion. The mode is tested before the player.
    void RequireKeptCodec(bool playable = true) const {
        Require(request.m_ulConversionMode == e_lConversion_KeepCodec, E_INVALIDARG);
        Require(playable, E_KIV_NOTSUPPORTED);
    }
};

TransferJob CreateForMp3(const SOrder& order) {
    order.RequireKeptCodec(order.Has(e_Capability_TvbMp3) || order.Has(e_Capability_Mp3));
    return MakeTransferJob<CQadTransfer_Mp3_to_TvbMp3>(order.request, order.Has(e_Capability_TvbMp3));
}

TransferJob CreateForWma(const SOrder& order) {
    order.RequireKeptCodec(order.Has(e_Capability_Wma));
    return MakeTransferJob<CQadTransfer_Wma_to_TvbWma>(order.request);
}

/// Only the job learns which kind of AAC the file holds.
TransferJob CreateForMp4(const SOrder& order) {
    order.RequireKeptCodec();
    return MakeTransferJob<CQadTransfer_Mp4Aac_to_TvbAac>(
        order.request,
        CQadTransfer_Mp4Aac_to_TvbAac::SInitInfo{order.Has(e_Capability_TvbAacLc), order.Has(e_Capability_TvbAacSbr)});
}

TransferJob CreateForWav(const SOrder& order) {
    order.RequireKeptCodec();
    const EWavContent content = ProbeWavFile(order.request.m_pszSrcFilePath);
    Require(content != EWavContent::Neither, E_FAIL);
    if (content == EWavContent::Mp3) {
        return CreateForMp3(order);
    }
    Require(order.Has(e_Capability_Pcm), E_KIV_NOTSUPPORTED);
    return MakeTransferJob<CQadTransfer_WavPcm_to_TvbPcm>(order.request);
}

TransferJob CreateForPackage(const SOrder& order) {
    constexpr ULONG kQbxCodec = 3;
    constexpr ULONG kUsualQbxBitRates[] = {48000, 64000, 192000, 256000};
    order.RequireKeptCodec();
    STvrPackagedFileInfo info{};
    Check(CreateComponent<TvrPcTvrInfo, ITvrPcTvrInfo>(nullptr)->GetInfo(order.request.m_pszSrcFilePath, &info));
    Require(order.notGrouping, E_KIV_NOTSUPPORTED);
    Require(info.m_ulCodecKind != kQbxCodec || order.Has(e_Capability_MoreBitRates) ||
                std::ranges::count(kUsualQbxBitRates, info.m_ulBitRate) != 0,
            E_KIV_NOTSUPPORTED);
    return MakeTransferJob<CQadTransfer_TvrQb3x_to_TvaQb3x>(order.request, info);
}

/// A source in the player's own format. The job takes the open file over.
class CDeviceFileChoice {
public:
    explicit CDeviceFileChoice(const SOrder& order) : m_order(order) {
        Check(m_source.OpenFile(order.request.m_pszSrcFilePath, kOpenForReading));
    }

    TransferJob Create() {
        const std::optional<ULONG> format = Number(eProp_Audio_FileFormat);
        const std::optional<ULONG> codec = Number(eProp_Audio_CodecId);
        Require(format && codec, E_KIV_NOTSUPPORTED);
        Require(m_source.GetDuration() <= kLongestTrackMs, E_INVALIDARG);
        Require(m_order.request.m_ulConversionMode <= e_lConversion_Convert, E_INVALIDARG);
        const auto type = static_cast<ECodecType>(*codec);
        return *format == eFileFormat_Tva ? CreateForTva(type) : CreateForTvb(type);
    }

private:
    static bool IsQubra(ECodecType type) { return type == ECodecType::Qb3 || type == ECodecType::Qbx; }
    static bool IsAac(ECodecType type) { return type >= ECodecType::AacLc && type <= ECodecType::AacSbrPs; }
    static bool IsMpeg(ECodecType type) { return type >= ECodecType::Mpeg1Layer1 && type <= ECodecType::Mpeg25Layer3; }
    static bool IsQal(ECodecType type) { return type >= ECodecType::Qal && type <= ECodecType::QalOverQb3; }

    TransferJob CreateForTva(ECodecType type) {
        if (IsQal(type) && m_order.Converts()) {
            Require(Has(e_Capability_TvbQubra) || PlaysBitRate(), E_KIV_NOTSUPPORTED);
            return MakeTvaJob<CQadTransfer_TvaQAL_to_TvaQb3x>();
        }
        Require(IsQubra(type) || IsAac(type) || IsQal(type), E_KIV_NOTSUPPORTED);
        m_order.RequireKeptCodec((IsQubra(type) && (Has(e_Capability_TvbQubra) || PlaysBitRate())) ||
                                 (type == ECodecType::AacLc && Has(e_Capability_TvaAacLc)) ||
                                 (type == ECodecType::AacSbr && Has(e_Capability_TvaAacSbr)) ||
                                 (IsQal(type) && Has(e_Capability_Qal)));
        return MakeTvaJob<CQadTransfer_Tva_to_Tva>();
    }

    TransferJob CreateForTvb(ECodecType type) {
        if (IsQal(type) && m_order.Converts()) {
            if (Has(e_Capability_TvbQubra)) {
                return MakeTvbJob<CQadTransfer_TvbQAL_to_TvbQb3x>();
            }
            Require(PlaysBitRate(), E_KIV_NOTSUPPORTED);
            return MakeTvaJob<CQadTransfer_TvbQAL_to_TvaQb3x>();
        }
        if (IsQubra(type) && !Has(e_Capability_TvbQubra)) {
            m_order.RequireKeptCodec(PlaysBitRate());
            return MakeTvaJob<CQadTransfer_TvbQb3x_to_TvaQb3x>();
        }
        Require(type != ECodecType::None && type != ECodecType::Wma, E_KIV_NOTSUPPORTED);
        m_order.RequireKeptCodec(IsQubra(type) || (type == ECodecType::AacSbr && Has(e_Capability_TvbAacSbr)) ||
                                 (IsMpeg(type) && Has(e_Capability_TvbMp3)) ||
                                 (type == ECodecType::Pcm && Has(e_Capability_Pcm)) ||
                                 (IsQal(type) && Has(e_Capability_Qal)));
        Require(type != ECodecType::Pcm || IsPlayablePcm(), E_INVALIDARG);
        return MakeTvbJob<CQadTransfer_Tvb_to_Tvb>();
    }

    template <class Job>
    TransferJob MakeTvaJob() {
        return MakeTransferJob<Job>(m_order.request, m_source.DetachFile(), m_order.notGrouping);
    }

    template <class Job>
    TransferJob MakeTvbJob() {
        return MakeTransferJob<Job>(m_order.request, m_source.DetachFile());
    }

    bool Has(ECapability capability) const { return m_order.Has(capability); }
    bool PlaysBitRate() { return m_order.PlaysBitRate(m_source.GetBitrate()); }

    bool IsPlayablePcm() {
        return Number(eProp_Audio_Bitrate) == pcm::kBitRate && Number(eProp_Audio_Frequency) == pcm::kSamplingRate &&
               Number(eProp_Audio_Channels) == pcm::kChannels && Number(eProp_Audio_BitLength) == pcm::kBitsPerSample;
    }

    std::optional<ULONG> Number(EPropertyId id) {
        CKivVariantArray values;
        return SUCCEEDED(m_source.GetProperty(id, values)) && !values.empty() ? std::optional(values[0].ulVal)
                                                                              : std::nullopt;
    }

    const SOrder& m_order;
    CQadTvaFile m_source;
};

TransferJob CreateForDeviceFile(const SOrder& order) {
    return CDeviceFileChoice(order).Create();
}

struct SCreator {
    std::wstring_view extension;
    TransferJob (*create)(const SOrder&);
};

constexpr SCreator kCreators[] = {
    {L".mp3", CreateForMp3}, {L".mp4", CreateForMp4},        {L".3gp", CreateForMp4},        {L".m4a", CreateForMp4},
    {L".m4b", CreateForMp4}, {L".tva", CreateForDeviceFile}, {L".qe3", CreateForDeviceFile}, {L".wma", CreateForWma},
    {L".wav", CreateForWav}, {L".rmp", CreateForWav},        {L".tvr", CreateForPackage},
};

} // namespace

TransferJob CQadTransferFactory::CreateTransferObject(const SKivTransferRequest_& request, ULONG capabilities,
                                                      bool notGrouping) {
    const CFunctionLog scope(Untraced("CQadTransferFactory::CreateTransferObject"));
    const std::wstring_view path = TextView(request.m_pszSrcFilePath);
    for (const SCreator& creator : kCreators) {
        if (EqualsIgnoringAsciiCase(path.substr(path.size() - std::min(path.size(), creator.extension.size())),
                                    creator.extension)) {
            return creator.create({request, capabilities, notGrouping});
        }
    }
    AppendLogTextAndThrow(E_KIV_NOTSUPPORTED, "Not Supported.");
}
