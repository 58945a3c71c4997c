#pragma once

#include "transfer/jobs/ConvertJob.h"

/// For a packaged file of the product family. Its broker sends the audio header at the head of the audio stream.
class CQadTransfer_TvrQb3x_to_TvaQb3x final : public CBrokerJob<ITvrTvrfToQbpBroker> {
public:
    CQadTransfer_TvrQb3x_to_TvaQb3x(const SKivTransferRequest_& request, const STvrPackagedFileInfo& info)
        : CBrokerJob(request, "CQadTransfer_TvrQb3x_to_TvaQb3x::GetAudioData"), m_info(info) {}

private:
    void PrepareSrcFile() override;
    void BeginCopyAudioData() override;
    Tpd::TVA::STvaAudioHead CollectAudioHeader();
    CTaskArray<BYTE> GetAudioData() override;

    STvrPackagedFileInfo m_info;
    CTaskArray<BYTE> m_leftover; // the audio that came in one block with the header
};
