#include "transfer/jobs/ConvertJob.h"

#include "transfer/Fringe.h"

using namespace Tpd::TVA;

STvaAudioHead CHeaderBlock::Header() const {
    STvaAudioHead header;
    Require(m_bytes.size() <= header.bytes.size(), E_FAIL);
    std::ranges::copy(m_bytes, header.bytes.begin());
    Require(header.HasValidSize(), E_FAIL);
    return header;
}

const CQadTransfer::SFamily CQadTransfer_Convert::kFamily{
    .blockMemory = EBlockMemory::Delivered,
    .execute = "CQadTransfer_Convert::TransferFileExecute",
    .deleteDestination = "CQadTransfer_Convert::DeleteDstFile",
    .fillFailed = "GetAudioData() failed.[0x%08X]",
    .writeFailed = "asyncAudioWriter.GetWriteResult() failed.[0x%08X]",
    .endFailed = "EndCopyAudioData() failed.[0x%08X]",
};

CQadTransfer_Convert::CQadTransfer_Convert(const SKivTransferRequest_& request) : CQadTransfer(request, kFamily) {}

void CQadTransfer_Convert::ReadSourceFringe(const ComPtr<IUnknown>& component, const SSourceTexts& texts) {
    ComPtr<ITvrPcFile> file;
    Require(SUCCEEDED(component.As(&file)), E_NOINTERFACE, texts.noFile);
    Check(file->OpenPcFile(m_sourcePath.Get(), tpcOpen_readOnly), texts.openFailed, m_sourcePath.View());
    CopyPcFileFringe(*m_pSrcFileFringe.Get(), *file.Get()); // a track without its tags still plays
    Check(file->ClosePcFile(), texts.closeFailed);
}

void CQadTransfer_Convert::PrepareDstFile() {
    Check(Traced(TransferMethod("CQadTransfer_Convert::PrepareDstFile"), [&] {
        if (const HRESULT created = CreateDestination(); FAILED(created)) {
            TraceLine("ERROR: m_DestFile.OpenFile() = 0x%08X", created); // `Initialize` records the failure
            Fail(created);
        }
        LogIfFailed(CopyFringe(m_DestFile, *m_pSrcFileFringe.Get()),
                    "ERROR: CopyFringe( m_DestFile, m_pSrcFileFringe ) = 0x%08X");
        MergeAdditionalFringe();
    }));
}

void CQadTransfer_Convert::SetAudioHeader(const STvaAudioHead& header) {
    Check(m_DestFile.SetAudioHeader(header), "m_DestFile.SetAudioHeader() failed.[0x%08X]");
}

void CQadTransfer_Convert::SetFinalAudioHeader(const STvaAudioHead& header) {
    // Another size would move all the audio, in a file that is open only for writing.
    Require(header.Get(STvaAudioHead::DHSize) == m_DestFile.GetAudioHeader().Get(STvaAudioHead::DHSize), E_FAIL);
    SetAudioHeader(header);
    RequirePlayableLength(header);
    Check(m_DestFile.UpdateFile(true), "m_DestFile.UpdateFile() failed.[0x%08X]");
}

void CQadTransfer_Convert::RequirePlayableLength(const STvaAudioHead& header, SLogText whenLonger) {
    Require(header.Get(STvaAudioHead::Total_Time) <= kLongestTrackMs, E_INVALIDARG, whenLonger);
}

void CQadTransfer_Convert::FillBlock(SMemoryBlock& block, ULONGLONG) {
    block.delivered = GetAudioData();
    block.data = block.delivered;
}

void CQadTransfer_Convert::CloseTransferFile() {
    Check(Traced(TransferMethod("CQadTransfer_Convert::CloseTransferFile"), [&] { CompleteDestination(); }));
}
