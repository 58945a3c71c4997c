#pragma once

#include "engine/edit/Placement.h"
#include "engine/operations/FreeSpaceInfo.h"
#include "engine/operations/Operation.h"
#include "transfer/Transfer.h"

/// Copies one file to the player and enters its track into the database, on a thread of its own. When that has ended,
/// either the track and its file are both there, or neither is.
class COpTransfer final : public COperation {
public:
    explicit COpTransfer(CEngineState& state) : COperation(state), m_freeSpace(state.player) {}

    /// Checks the request and chooses its job. The caller holds the database lock.
    void Initialize(const CLibrary& library, const SKivTransferRequest_& request);
    void Start();
    /// False when the time ran out.
    bool WaitEnd(ULONG timeoutMs) const { return m_thread.Wait(timeoutMs); }
    /// Waits, and leaves a track that has arrived to the next commit. Answers the transfer's result.
    HRESULT End();

    EOperationType GetOperationType() const override { return EOperationType::Transfer; }
    /// Complete also after a failure.
    SProgress GetModifyingStatus() override;
    /// Throws E_FAIL when the transfer had ended before the cancel took effect.
    void Cancel() override;

private:
    void TransferThreadExecute();
    void Transfer();
    WORD GetExpectedFileNumber();
    void PrepareTransferItem(const std::wstring& path, WORD number);
    void RegisterDatabase(const CItemPropertyList& properties);
    void DeleteTransferItem();

    CFreeSpaceInfo m_freeSpace;
    SPlace m_place{};
    TransferJob m_pQadTransfer;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_finished = false;
    // The thread's own until it has ended.
    std::optional<ItemId> m_track;
    HRESULT m_result = E_FAIL;
    CThread m_thread;
};
