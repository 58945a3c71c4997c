// Jobs for a source in the player's own format that must change its container or its codec on the way.
#pragma once

#include "transfer/jobs/ConvertJob.h"

class CQadTransfer_Convert_Tva : public CBrokerJob<ITvrTvaToTvaBroker> {
protected:
    /// What sets the four conversions apart.
    struct SRoute {
        const char* initBroker; // the step's name in the log
        bool fromQal;           // takes the lossy core out of a lossless file
        ULONG headerWord;
        bool tvbToTva; // the result must be migrated for a player of the grouping model
    };

    CQadTransfer_Convert_Tva(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source,
                             bool notGrouping, SRoute route)
        : CBrokerJob(request, "CQadTransfer_Convert_Tva::GetAudioData"), m_SrcFile(std::move(source)),
          m_notGrouping(notGrouping), m_route(route) {}

private:
    void PrepareSrcFile() override;
    void PrepareDstFile() override;
    void BeginCopyAudioData() override;
    Tpd::TVA::STvaAudioHead InitBroker();
    void EndCopyAudioData() override;
    void MigrateModelForDestFile();

    CQadTvaFile m_SrcFile; // until the broker reads the file itself
    bool m_notGrouping;
    SRoute m_route;
    Tpd::TVA::STvaAudioHead m_sourceHeader;
    ULONG m_sourceBitRate = 0;
    ULONG m_codecValue = 0; // the source's codec, as the broker numbers them
};

class CQadTransfer_TvbQb3x_to_TvaQb3x final : public CQadTransfer_Convert_Tva {
public:
    CQadTransfer_TvbQb3x_to_TvaQb3x(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source,
                                    bool notGrouping)
        : CQadTransfer_Convert_Tva(request, std::move(source), notGrouping,
                                   {"CQadTransfer_TvbQb3x_to_TvaQb3x::InitBroker", false, kTvaHeaderWord, true}) {}
};

class CQadTransfer_TvaQAL_to_TvaQb3x final : public CQadTransfer_Convert_Tva {
public:
    CQadTransfer_TvaQAL_to_TvaQb3x(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source,
                                   bool notGrouping)
        : CQadTransfer_Convert_Tva(request, std::move(source), notGrouping,
                                   {"CQadTransfer_TvaQAL_to_TvaQb3x::InitBroker", true, kTvaHeaderWord, false}) {}
};

class CQadTransfer_TvbQAL_to_TvaQb3x final : public CQadTransfer_Convert_Tva {
public:
    CQadTransfer_TvbQAL_to_TvaQb3x(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source,
                                   bool notGrouping)
        : CQadTransfer_Convert_Tva(request, std::move(source), notGrouping,
                                   {"CQadTransfer_TvaQAL_to_TvaQb3x::InitBroker", true, kTvaHeaderWord, true}) {}
};

class CQadTransfer_TvbQAL_to_TvbQb3x final : public CQadTransfer_Convert_Tva {
public:
    CQadTransfer_TvbQAL_to_TvbQb3x(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source)
        : CQadTransfer_Convert_Tva(request, std::move(source), false,
                                   {"CQadTransfer_TvbQAL_to_TvbQb3x::InitBroker", true, kTvbHeaderWord, false}) {}
};
