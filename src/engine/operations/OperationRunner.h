#pragma once

#include "engine/load/DatabaseLoader.h"
#include "engine/operations/Operation.h"

#include <memory>

class COpTransfer;

/// Keeps an engine's one operation, and checks each call against it: a start needs none, every other call one of the
/// right kind and handle. The dispatcher makes these calls one at a time, so they need no lock among themselves.
class COperationRunner {
public:
    COperationRunner(CEngineState& state, CDatabaseLoader& loader) : m_state(state), m_loader(loader) {}

    HRESULT StartDeleteOperation(ItemId track, LONG* handle);
    HRESULT EndDeleteOperation(LONG handle);

    HRESULT StartErasingMedium(EKivEraseMethod method, LONG* handle);
    HRESULT StopErasingMedium(LONG handle);
    HRESULT EndErasingMedium(LONG handle);

    HRESULT CommitAllOperations(LONG* handle);
    /// S_OK also for a commit that failed: it is the only way to close one. `GetRunningStatus` reports the failure.
    HRESULT EndCommitAllOperations();

    HRESULT StartTransferOperation(const SKivTransferRequest_* request, LONG* handle);
    HRESULT WaitEndForTransferOperation(LONG handle, ULONG timeoutMs);
    HRESULT EndTransferOperation(LONG handle, HRESULT* transferResult);

    HRESULT CancelOperation(LONG handle);
    HRESULT GetRunningStatus(LONG handle, LONGLONG* current, LONGLONG* total);

    /// For a medium that is going away: cancels the operation, or waits for one that cannot be cancelled.
    void Abandon();

private:
    void AdmitStart(const LONG* handle) const;
    CLibrary& LibraryForStart() const;
    void Register(std::unique_ptr<COperation> operation, LONG* handle);
    void Discard();

    COperation& Running() const;
    template <class Operation>
    Operation& Running(EOperationType type, SLogText whenOther) const;
    void RequireHandle(LONG handle, SLogText whenOther) const;
    void RequireComplete() const;
    COpTransfer& RunningTransfer(LONG handle) const;

    CEngineState& m_state;
    CDatabaseLoader& m_loader;
    std::unique_ptr<COperation> m_pclOperation;
};
