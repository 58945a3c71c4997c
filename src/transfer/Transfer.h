#pragma once

#include "foundation/Trace.h"
#include "model/ItemPropertyList.h"
#include "platform/Bstr.h"
#include "platform/ComObject.h"
#include "transfer/AsyncAudioWriter.h"
#include "transfer/FreeSpaceInfo.h"

/// A job that turns one source file into one new track file on a player. Its owner calls, in this order and on one
/// thread, `Initialize`, `TransferFile` and `WaitEndTransferThread`; any thread may cancel it or ask for its progress.
/// A job that does not end in S_OK leaves no file behind.
class CQadTransfer {
public:
    /// Ends the job's thread while all that it uses is still there, and only then destroys the job.
    struct SDeleter {
        void operator()(CQadTransfer* job) const;
    };

    CQadTransfer(const CQadTransfer&) = delete;
    CQadTransfer& operator=(const CQadTransfer&) = delete;
    virtual ~CQadTransfer() = default;

    /// Opens the source and creates the destination with its tags.
    [[nodiscard]] HRESULT Initialize(const std::wstring& destination, WORD fileNumber,
                                     CQadTransfer_FreeSpaceInfo& freeSpace);
    /// Starts the copy on a thread of its own.
    [[nodiscard]] HRESULT TransferFile();
    void WaitEndTransferThread();
    /// E_FAIL until the copy has ended.
    HRESULT GetTransferFileResult() const { return m_result; }

    /// From `Initialize` on.
    const CItemPropertyList& GetRegisterDataBeforeTrans() const { return m_registerBefore; }
    /// Once the copy has ended in S_OK.
    const CItemPropertyList& GetRegisterDataAfterTrans() const { return m_registerAfter; }

    /// In percent; 100 at the end, also after a failure.
    ULONG GetTransferFileProgress() const;
    /// Returns when the copy has ended. S_FALSE when it was not started, or was cancelled before.
    HRESULT CancelTransferFile();
    /// For the owner, when the track is not wanted after all: ends the copy and deletes the file, complete or not.
    void Discard();

protected:
    /// How the two families of jobs differ in what they share, which is mostly in the names that the log shows.
    struct SFamily {
        EBlockMemory blockMemory;
        const char* execute;
        const char* deleteDestination;
        const char* fillFailed;
        const char* writeFailed;
        const char* endFailed;
    };

    CQadTransfer(const SKivTransferRequest_& request, const SFamily& family);

    // The steps, in their order. Each throws its failure; from the third on they run on the job's thread.
    virtual void PrepareSrcFile() {}
    virtual void PrepareDstFile() = 0;
    /// Afterwards the destination has its audio header, and its tag part its final size.
    virtual void BeginCopyAudioData() = 0;
    virtual ULONGLONG GetAudioDataSize() const = 0;
    /// Sets the block's data to the audio from `offset` on, or to nothing when the source ends early. Its failure is
    /// recorded by the caller, once the writer has ended.
    virtual void FillBlock(SMemoryBlock& block, ULONGLONG offset) = 0;
    virtual void EndCopyAudioData() {}
    virtual void CloseTransferFile() = 0;

    /// The open's result. A file that the open made, even one that it then failed, is this job's to delete.
    [[nodiscard]] HRESULT CreateDestination();
    void MergeAdditionalFringe();
    /// Declares the destination complete and closes it, which writes its last bytes.
    void CompleteDestination();
    void NormalizeToGrouping();

    const CBstr m_sourcePath;
    const ComPtr<IKivTvrPropertyPack> m_pAdditionalFringe; // the host's; may be null
    std::wstring m_destinationPath;
    WORD m_fileNumber = MAXWORD;
    CQadTransferTvaFile m_DestFile;

private:
    void TransferFileThreadExecute();
    void TransferFileExecute();
    void CheckFreeSpace(ULONGLONG audioSize);
    void CopyAudioData(ULONGLONG total);
    void DeleteDstFile();

    const SFamily& m_family;
    CQadTransfer_FreeSpaceInfo* m_pFreeSpaceInfo = nullptr;
    bool m_createdDestination = false;
    CItemPropertyList m_registerBefore;
    CItemPropertyList m_registerAfter;
    std::atomic<bool> m_cancelled = false;
    std::atomic<ULONG> m_progress = 0;
    std::atomic<HRESULT> m_result = E_FAIL;
    CKivCriticalSection m_lock; // guards the start of the thread, and the flag
    bool m_threadCancelled = false;
    CThread m_thread; // its handle stays until the job goes, because two threads may wait on it
};

using TransferJob = std::unique_ptr<CQadTransfer, CQadTransfer::SDeleter>;

template <class Job, class... Arguments>
TransferJob MakeTransferJob(Arguments&&... arguments) {
    return TransferJob(std::make_unique<Job>(std::forward<Arguments>(arguments)...).release());
}

/// A traced step of a job. The traces of every kind of job are turned on together, by the name of the base class.
constexpr SMethod TransferMethod(const char* qualifiedName) {
    return {qualifiedName, SMethod::kUsualLevel, "CQadTransfer"};
}

/// 999 minutes and 59 seconds. A longer track is refused with E_INVALIDARG.
inline constexpr ULONG kLongestTrackMs = (999 * 60 + 59) * 1000;
