#include "transfer/jobs/CopyJobs.h"

using namespace Tpd::TVA;

const CQadTransfer::SFamily CQadTransfer_CopyFile::kFamily{
    .blockMemory = EBlockMemory::Pooled,
    .execute = "CQadTransfer_CopyFile::TransferFileExecute",
    .deleteDestination = "CQadTransfer_CopyFile::DeleteDstFile",
    .fillFailed = "m_SrcFile.ReadAudioData() failed.[0x%08X]",
    .writeFailed = "ERROR: asyncAudioWriter.GetWriteResult() = 0x%08X",
    .endFailed = "ERROR: EndCopyAudioData() = 0x%08X",
};

CQadTransfer_CopyFile::CQadTransfer_CopyFile(const SKivTransferRequest_& request, std::unique_ptr<CTvaFile> source)
    : CQadTransfer(request, kFamily), m_SrcFile(std::move(source)) {}

void CQadTransfer_CopyFile::PrepareDstFile() {
    Check(Traced(TransferMethod("CQadTransfer_CopyFile::PrepareDstFile"), [&] {
        Check(CreateDestination(), "ERROR: m_DestFile.OpenFile() = 0x%08X");
        static_cast<void>(m_DestFile.CopyMetadataPart(m_SrcFile)); // a track without its tags still plays
        MergeAdditionalFringe();
        const STvaAudioHead header =
            Logged([&] { return m_SrcFile.GetAudioHeader(); }, "ERROR: m_SrcFile.GetAudioHeader() = 0x%08X");
        const HRESULT set = m_DestFile.SetAudioHeader(header);
        Require(SUCCEEDED(set), E_FAIL, "ERROR: m_DestFile.SetAudioHeader() = 0x%08X", set);
    }));
}

void CQadTransfer_CopyFile::FillBlock(SMemoryBlock& block, ULONGLONG offset) {
    const auto size = static_cast<DWORD>(std::min<ULONGLONG>(SMemoryBlock::kPooledSize, GetAudioDataSize() - offset));
    const ByteSpan room = block.pooled->Span().first(size);
    Check(m_SrcFile.ReadAudioData(offset, room));
    block.data = room;
}

void CQadTransfer_CopyFile::CloseTransferFile() {
    Check(Traced(TransferMethod("CQadTransfer_CopyFile::CloseTransferFile"), [&] {
        m_DestFile.RecalculateTotalTime(); // when that fails, the source's figures stay
        CompleteDestination();
    }));
}
