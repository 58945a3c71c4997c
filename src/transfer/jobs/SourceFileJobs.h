// Jobs for the ordinary audio files of a PC. The audio keeps its codec and gets the player's container.
#pragma once

#include "transfer/jobs/ConvertJob.h"

class CQadTransfer_Mp3_to_TvbMp3 final : public CBrokerJob<ITvrMp3ToTv3Broker> {
public:
    /// Without `asTvb` the track gets the header word of the players that know only the other MP3 variant.
    CQadTransfer_Mp3_to_TvbMp3(const SKivTransferRequest_& request, bool asTvb)
        : CBrokerJob(request, "CQadTransfer_Mp3_to_TvbMp3::GetAudioData"), m_asTvb(asTvb),
          m_brokerBlock(std::to_array(request.m_abyteBrokerBlock)) {}

private:
    void PrepareSrcFile() override;
    void BeginCopyAudioData() override;
    void EndCopyAudioData() override;

    bool m_asTvb;
    std::array<BYTE, sizeof(SKivTransferRequest_::m_abyteBrokerBlock)> m_brokerBlock;
};

class CQadTransfer_Wma_to_TvbWma final : public CBrokerJob<ITvrWmaToTvaWmaBroker> {
public:
    explicit CQadTransfer_Wma_to_TvbWma(const SKivTransferRequest_& request)
        : CBrokerJob(request, "CQadTransfer_Wma_to_TvbWma::GetAudioData") {}

private:
    void PrepareSrcFile() override;
    void CheckWmaProperty() const;
    void BeginCopyAudioData() override;
};

/// A WAV file has no tags: the track gets only the host's.
class CQadTransfer_WavPcm_to_TvbPcm final : public CBrokerJob<ITvrWavPcmToTvaBroker> {
public:
    explicit CQadTransfer_WavPcm_to_TvbPcm(const SKivTransferRequest_& request)
        : CBrokerJob(request, "CQadTransfer_WavPcm_to_TvbPcm::GetAudioData") {}

private:
    void BeginCopyAudioData() override;
    void EndCopyAudioData() override;
    Tpd::TVA::STvaAudioHead WithPlayingTime(const CHeaderBlock& block) const;
};

class CQadTransfer_Mp4Aac_to_TvbAac final : public CBrokerJob<ITvrMp4ToTvaAacBroker> {
public:
    struct SInitInfo {
        bool bSupport_AACLC = false;
        bool bSupport_AACSBR = false;
    };

    CQadTransfer_Mp4Aac_to_TvbAac(const SKivTransferRequest_& request, SInitInfo initInfo)
        : CBrokerJob(request, "CQadTransfer_Mp4Aac_to_TvbAac::GetAudioData"), m_InitInfo(initInfo) {}

private:
    void PrepareSrcFile() override;
    void BeginCopyAudioData() override;
    void EndCopyAudioData() override;

    SInitInfo m_InitInfo;
};
