#include "transfer/Transfer.h"

#include "platform/Files.h"
#include "transfer/Fringe.h"
#include "transfer/RegisterData.h"

namespace {

constexpr ULONG kDone = 100;
constexpr const char* kException = "exception : 0x%08X";

} // namespace

void CQadTransfer::SDeleter::operator()(CQadTransfer* job) const {
    job->CancelTransferFile();
    job->WaitEndTransferThread();
    if (job->m_result != S_OK) {
        job->DeleteDstFile();
    }
    std::default_delete<CQadTransfer>()(job);
}

CQadTransfer::CQadTransfer(const SKivTransferRequest_& request, const SFamily& family)
    : m_sourcePath(TextView(request.m_pszSrcFilePath)), m_pAdditionalFringe(request.m_pAdditionalProperties),
      m_family(family) {}

HRESULT CQadTransfer::Initialize(const std::wstring& destination, WORD fileNumber,
                                 CQadTransfer_FreeSpaceInfo& freeSpace) {
    const HRESULT result = Traced("CQadTransfer::Initialize", kException, [&] {
        m_destinationPath = destination;
        m_fileNumber = fileNumber;
        m_pFreeSpaceInfo = &freeSpace;
        Logged([&] { PrepareSrcFile(); }, "PrepareSrcFile() = 0x%08X");
        Logged([&] { PrepareDstFile(); }, "PrepareDstFile() = 0x%08X");
        m_registerBefore = PrepareRegisterDataBeforeTrans(m_DestFile, m_pAdditionalFringe.Get());
    });
    if (FAILED(result)) {
        DeleteDstFile();
    }
    return result;
}

HRESULT CQadTransfer::TransferFile() {
    return Traced(Untraced("CQadTransfer::TransferFile"), [&] {
        const CKivAutoLock lock(m_lock);
        Require(SUCCEEDED(m_thread.Start([this] { TransferFileThreadExecute(); })), E_POINTER, "_beginthreadex faild.");
    });
}

void CQadTransfer::WaitEndTransferThread() {
    m_thread.Wait();
}

ULONG CQadTransfer::GetTransferFileProgress() const {
    const ULONG progress = m_progress;
    TraceLine("Progress: %d", progress);
    return progress;
}

HRESULT CQadTransfer::CancelTransferFile() {
    return Traced("CQadTransfer::CancelTransferFile", [&] {
        m_cancelled = true;
        if (const CKivAutoLock lock(m_lock); !m_thread.IsStarted() || std::exchange(m_threadCancelled, true)) {
            return S_FALSE;
        }
        WaitEndTransferThread();
        return S_OK;
    });
}

void CQadTransfer::Discard() {
    m_cancelled = true;
    WaitEndTransferThread();
    DeleteDstFile();
}

void CQadTransfer::TransferFileThreadExecute() {
    const CComApartment apartment;
    const HRESULT result = Traced("CQadTransfer::TransferFileThreadExecute", [&] {
        Require(!m_cancelled, E_ABORT);
        TransferFileExecute();
        m_registerAfter = PrepareRegisterDataAfterTrans(m_DestFile);
        CloseTransferFile();
    });
    if (FAILED(result)) {
        DeleteDstFile();
    }
    m_result = result;
    m_progress = kDone;
}

void CQadTransfer::TransferFileExecute() {
    Check(Traced(TransferMethod(m_family.execute), [&] {
        const HRESULT begun = Guarded([&] { BeginCopyAudioData(); });
        Require(SUCCEEDED(begun), E_FAIL, "ERROR: BeginCopyAudioData() = 0x%08X", begun);
        const ULONGLONG total = GetAudioDataSize();
        CheckFreeSpace(total);
        Logged([&] { CopyAudioData(total); }, kException);
    }));
}

void CQadTransfer::CheckFreeSpace(ULONGLONG audioSize) {
    const ULONGLONG fileSize =
        m_DestFile.GetMetadataPartSize() + m_DestFile.GetAudioHeader().Get(Tpd::TVA::STvaAudioHead::DHSize) + audioSize;
    Check(m_pFreeSpaceInfo->CheckTransferDataSize(fileSize),
          "ERROR: m_pFreeSpaceInfo->CheckTransferDataSize() = 0x%08X");
}

void CQadTransfer::CopyAudioData(ULONGLONG total) {
    CQadAsyncTvaAudioWriter writer(m_family.blockMemory);
    Require(SUCCEEDED(writer.Start(m_DestFile, total)), E_FAIL, "ERROR: asyncAudioWriter.Initialize() = 0x%08X");
    for (ULONGLONG offset = 0; offset < total;) {
        // The writer ends before a failure is recorded, so that its own records come first.
        if (m_cancelled) {
            writer.Cancel();
            AppendLogTextAndThrow(E_ABORT, "Abort.");
        }
        Check(writer.GetWriteResult()); // the writer has recorded its failure
        m_progress = static_cast<ULONG>(offset * kDone / total);
        SMemoryBlock* block = writer.PopPendingMemoryBlock();
        if (!block) {
            AppendLogText("asyncAudioWriter.PopPendingMemoryBlock() failed.");
            Check(writer.GetWriteResult(), "asyncAudioWriter.GetWriteResult() failed.[0x%08X]");
            Fail(E_FAIL);
        }
        if (const HRESULT filled = Guarded([&] { FillBlock(*block, offset); }); FAILED(filled)) {
            writer.Cancel();
            AppendLogTextAndThrow(E_FAIL, m_family.fillFailed, filled);
        }
        offset = block->data.empty() ? total : offset + block->data.size();
        writer.PushWrittenMemoryBlock(*block);
    }
    writer.WaitEnd();
    Check(writer.GetWriteResult(), m_family.writeFailed);
    Logged([&] { EndCopyAudioData(); }, m_family.endFailed);
}

HRESULT CQadTransfer::CreateDestination() {
    // An open can fail after it has made the file; one that was there before is not ours to delete.
    const bool existed = PathExists(m_destinationPath);
    const HRESULT opened = m_DestFile.OpenFile(m_destinationPath, kCreateForWriting, EPathLock::Hold);
    m_createdDestination = SUCCEEDED(opened) || (!existed && PathExists(m_destinationPath));
    return opened;
}

void CQadTransfer::MergeAdditionalFringe() {
    if (m_pAdditionalFringe) {
        MergeFringe(m_DestFile, *m_pAdditionalFringe.Get());
    }
}

void CQadTransfer::CompleteDestination() {
    Check(m_DestFile.UpdateFile(true), "m_DestFile.UpdateFile() failed.[0x%08X]");
    Check(m_DestFile.CloseFile(), "m_DestFile.CloseFile() failed.[0x%08X]");
}

void CQadTransfer::NormalizeToGrouping() {
    Check(m_DestFile.NormalizeToGrouping(), "m_DestFile.NormalizeToGrouping() failed.[0x%08X]");
}

void CQadTransfer::DeleteDstFile() {
    // Tried only once: by the next time, the drive letter may be another player's.
    if (!std::exchange(m_createdDestination, false)) {
        return;
    }
    Traced(TransferMethod(m_family.deleteDestination), "ERROR: DeleteFile() = 0x%08X", [&] {
        if (m_DestFile.IsOpen()) {
            static_cast<void>(m_DestFile.SetAudioDataSize(0)); // so that closing has no audio left to write
            Check(m_DestFile.DeleteFile());
        } else if (!DeleteFileW(m_destinationPath.c_str())) {
            Fail(LastErrorResult());
        }
    });
}
