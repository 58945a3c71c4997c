// Jobs for a source that is in the player's format already, and goes there unchanged.
#pragma once

#include "transfer/Transfer.h"

class CQadTransfer_CopyFile : public CQadTransfer {
protected:
    CQadTransfer_CopyFile(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source);

private:
    void PrepareDstFile() override;
    ULONGLONG GetAudioDataSize() const override { return m_SrcFile.GetAudioDataSize(); }
    void FillBlock(SMemoryBlock& block, ULONGLONG offset) override;
    void CloseTransferFile() override;

    static const SFamily kFamily;

    CQadTvaFile m_SrcFile;
};

class CQadTransfer_Tvb_to_Tvb final : public CQadTransfer_CopyFile {
public:
    CQadTransfer_Tvb_to_Tvb(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source)
        : CQadTransfer_CopyFile(request, std::move(source)) {}

private:
    void BeginCopyAudioData() override { NormalizeToGrouping(); }
};

class CQadTransfer_Tva_to_Tva final : public CQadTransfer_CopyFile {
public:
    CQadTransfer_Tva_to_Tva(const SKivTransferRequest_& request, std::unique_ptr<Tpd::TVA::CTvaFile> source,
                            bool notGrouping)
        : CQadTransfer_CopyFile(request, std::move(source)), m_notGrouping(notGrouping) {}

private:
    void BeginCopyAudioData() override {
        if (!m_notGrouping) {
            NormalizeToGrouping();
        }
    }

    bool m_notGrouping;
};
