#include "engine/operations/OperationRunner.h"

#include "engine/load/InfoRecords.h"
#include "engine/operations/OpCommit.h"
#include "engine/operations/OpDelete.h"
#include "engine/operations/OpErase.h"
#include "engine/operations/OpTransfer.h"
#include "platform/ScopeExit.h"

namespace {

constexpr const char* kBadHandle = "OperationHandle が不正";
constexpr const char* kBadHandleGiven = "OperationHandle が不正 [in] %d";
constexpr const char* kNotErasing = "Operation オブジェクトが Erasing でない。";
constexpr const char* kStatusFailed = "m_pclOperation->GetModifyingStatus () hr = %08x";
constexpr const char* kEndFailed = "m_pclOperation->End() hr = 0x%08X";

/// Runs a step of an operation. Its own failure goes to the log; the host is told E_FAIL.
template <class Step>
void RunStep(Step&& step, SLogText whenFailed) {
    Require(SUCCEEDED(LogIfFailed(Guarded(step), whenFailed)), E_FAIL);
}

} // namespace

HRESULT COperationRunner::StartDeleteOperation(ItemId track, LONG* handle) {
    return Traced("CkoDeviceFormatTolvo::StartDeleteOperation", [&] {
        AdmitStart(handle);
        const CKivAutoLock lock(m_state.databaseLock);
        CLibrary& library = LibraryForStart();
        if (library.contents.HasItem(track)) {
            // Deleting through a reference would take the audio file and leave the track.
            Require(library.contents.GetOriginalItem(track) == track, E_INVALIDARG);
            CompleteTrackInfo(library, track);
        }
        auto operation = std::make_unique<COpDelete>(m_state);
        operation->AssignHandle();
        RunStep([&] { operation->SetDeleteData(track); }, "pclOpExport->SetDeleteData() hr = 0x%08X");
        Register(std::move(operation), handle);
    });
}

HRESULT COperationRunner::EndDeleteOperation(LONG handle) {
    return Traced("CkoDeviceFormatTolvo::EndDeleteOperation", [&] {
        auto& operation = Running<COpDelete>(EOperationType::Delete, "Operation オブジェクトが Delete でない。");
        RequireHandle(handle, kBadHandle);
        RequireComplete();
        RunStep([&] { operation.End(); }, kEndFailed);
        Discard();
    });
}

HRESULT COperationRunner::StartErasingMedium(EKivEraseMethod method, LONG* handle) {
    return Traced("CkoDeviceFormatTolvo::StartErasingMedium", [&] {
        AdmitStart(handle);
        const CKivAutoLock lock(m_state.databaseLock);
        Require(m_state.library, E_KIV_MEDIUMNOTFOUND, "MediumContents が存在しない。");
        auto operation = std::make_unique<COpErase>(m_state, m_loader);
        operation->AssignHandle();
        RunStep([&] { operation->SetEraseData(method); }, "pclOpExport->SetEraseData() hr = 0x%08X");
        Register(std::move(operation), handle);
    });
}

HRESULT COperationRunner::StopErasingMedium(LONG handle) {
    return Traced("CkoDeviceFormatTolvo::StopErasingMedium", [&] {
        auto& operation = Running<COpErase>(EOperationType::Erase, kNotErasing);
        RequireHandle(handle, kBadHandle);
        RunStep([&] { operation.Cancel(); }, "m_pclOperation->Cancel() hr = 0x%08X");
        Discard();
    });
}

HRESULT COperationRunner::EndErasingMedium(LONG handle) {
    return Traced("CkoDeviceFormatTolvo::EndErasingMedium", [&] {
        auto& operation = Running<COpErase>(EOperationType::Erase, kNotErasing);
        RequireHandle(handle, kBadHandleGiven);
        RequireComplete();
        RunStep([&] { operation.End(); }, kEndFailed);
        // The device's job is gone, so the operation could not be ended a second time.
        const CScopeExit discard([&] { Discard(); });
        operation.FormatErasedMedium();
    });
}

HRESULT COperationRunner::CommitAllOperations(LONG* handle) {
    return Traced("CkoDeviceFormatTolvo::CommitAllOperations", [&] {
        AdmitStart(handle);
        const CKivAutoLock lock(m_state.databaseLock);
        LibraryForStart();
        auto operation = std::make_unique<COpCommit>(m_state, m_loader);
        operation->AssignHandle();
        RunStep([&] { operation->SetCommitData(); }, "pclOpCommit->SetCommitData() hr = 0x%08X");
        Register(std::move(operation), handle);
    });
}

HRESULT COperationRunner::EndCommitAllOperations() {
    return Traced("CkoDeviceFormatTolvo::EndCommitAllOperations", [&] {
        auto& operation = Running<COpCommit>(EOperationType::Commit, "Operation オブジェクトが Commit でない。");
        SProgress progress;
        const bool failed = FAILED(Guarded([&] { progress = operation.GetModifyingStatus(); }));
        Require(failed || progress.IsComplete(), E_PENDING, "E_PENDING");
        Discard();
    });
}

HRESULT COperationRunner::StartTransferOperation(const SKivTransferRequest_* request, LONG* handle) {
    return Traced("CkoDeviceFormatTolvo::StartTransferOperation", [&] {
        Require(handle, E_INVALIDARG, "plOperationHandle is NULL");
        Check(m_state.CanGetContentsInfo(), "CanGetContentsInfo() = %08X");
        Require(!m_pclOperation, E_KIV_INVALIDSTATE, "既に他のオペレーションが開始されている");
        Require(m_state.inTransaction, E_KIV_INVALIDSTATE, "トランザクション中ではない");
        const CKivAutoLock lock(m_state.databaseLock);
        Require(m_state.library, E_KIV_MEDIUMNOTFOUND, "MediumContents が存在しない");
        const CLibrary& library = m_state.LoadedLibrary("キャッシュ処理が完了していない。キャッシュ処理の結果 = %08X");
        m_state.mode.RequireEditAllowed();
        // A medium that loaded malformed is shown empty, so the number pool would hand out a number that its files
        // still give another track; and its commit is refused, so the audio file would stay behind. Erasing starts
        // anew.
        Require(library.IsFormatLegal(), E_KIV_BADFORMAT,
                "#ERROR# The database files are malformed; no track is transferred. [0x%08X]");
        Require(request, E_INVALIDARG);
        auto operation = std::make_unique<COpTransfer>(m_state);
        Logged([&] { operation->Initialize(library, *request); }, "COpTransfer::Initialize() に失敗 hr = %08X");
        Logged([&] { operation->Start(); }, "COpTransfer::Start() に失敗 hr = %08X");
        Register(std::move(operation), handle);
    });
}

HRESULT COperationRunner::WaitEndForTransferOperation(LONG handle, ULONG timeoutMs) {
    return Traced("CkoDeviceFormatTolvo::WaitEndForTransferOperation", [&] {
        Require(m_state.inTransaction, E_KIV_INVALIDSTATE, "トランザクション中ではない。");
        Require(m_pclOperation, E_KIV_INVALIDSTATE, "オペレーション中ではない。");
        return RunningTransfer(handle).WaitEnd(timeoutMs) ? S_OK : E_PENDING;
    });
}

HRESULT COperationRunner::EndTransferOperation(LONG handle, HRESULT* transferResult) {
    return Traced("CkoDeviceFormatTolvo::EndTransferOperation", [&] {
        Require(m_state.inTransaction, E_KIV_INVALIDSTATE, "トランザクション中ではない。");
        Require(m_pclOperation, m_state.mediumInserted ? E_KIV_INVALIDSTATE : E_KIV_DEVICENOTFOUND,
                "オペレーションオブジェクトが無い。");
        COpTransfer& operation = RunningTransfer(handle);
        Require(operation.GetModifyingStatus().IsComplete(), E_PENDING, "オペレーションが完了していない。");
        const HRESULT result = Logged([&] { return operation.End(); }, "オペレーションの終了に失敗。");
        if (transferResult) {
            *transferResult = result;
        }
        Discard();
    });
}

HRESULT COperationRunner::CancelOperation(LONG handle) {
    return Traced("CkoDeviceFormatTolvo::CancelOperation", [&] {
        const EOperationType type = Running().GetOperationType();
        Require(type == EOperationType::Transfer || type == EOperationType::Delete, E_KIV_INVALIDSTATE,
                "キャンセルできない Operation である。(OpType = 0x%08X", type);
        RequireHandle(handle, kBadHandleGiven);
        // A transfer that had already ended refuses, and stays for EndTransferOperation.
        Logged([&] { m_pclOperation->Cancel(); }, "m_pclOperation->Cancel () hr = %08x but continue...");
        Discard();
    });
}

HRESULT COperationRunner::GetRunningStatus(LONG handle, LONGLONG* current, LONGLONG* total) {
    return Traced("CkoDeviceFormatTolvo::GetRunningStatus", [&] {
        Require(current, E_INVALIDARG, "phyCurrentSize is NULL");
        Require(total, E_INVALIDARG, "phyTotalSize is NULL");
        COperation& operation = Running();
        RequireHandle(handle, kBadHandleGiven);
        const SProgress progress = Logged([&] { return operation.GetModifyingStatus(); }, kStatusFailed);
        *current = progress.current;
        *total = progress.total;
    });
}

void COperationRunner::Abandon() {
    if (m_pclOperation) {
        Guarded([&] { m_pclOperation->Cancel(); });
        Discard();
    }
}

void COperationRunner::AdmitStart(const LONG* handle) const {
    Require(handle, E_INVALIDARG, "plOperationHandle is NULL");
    Check(m_state.CanGetContentsInfo(), "CanGetContentsInfo() hr = 0x%08X");
    Require(!m_pclOperation, E_KIV_INVALIDSTATE, "すでにオペレーションが実行されている。");
    Require(m_state.inTransaction, E_KIV_INVALIDSTATE, "Transaction 中でない。");
}

CLibrary& COperationRunner::LibraryForStart() const {
    Require(m_state.library, E_KIV_MEDIUMNOTFOUND, "MediumContents が存在しない。");
    return m_state.LoadedLibrary("キャッシュ処理が完了していない。キャッシュ処理の結果 = %08x");
}

void COperationRunner::Register(std::unique_ptr<COperation> operation, LONG* handle) {
    m_pclOperation = std::move(operation);
    m_state.operation = m_pclOperation->GetOperationType();
    *handle = m_pclOperation->Handle();
}

void COperationRunner::Discard() {
    m_pclOperation.reset();
    m_state.operation = EOperationType::None;
}

COperation& COperationRunner::Running() const {
    Require(m_state.inTransaction, E_KIV_INVALIDSTATE, "Transaction 中でない。");
    Require(m_pclOperation, E_KIV_INVALIDSTATE, "Operation 中でない。");
    return *m_pclOperation;
}

template <class Operation>
Operation& COperationRunner::Running(EOperationType type, SLogText whenOther) const {
    Require(Running().GetOperationType() == type, E_KIV_INVALIDSTATE, whenOther);
    return static_cast<Operation&>(*m_pclOperation);
}

void COperationRunner::RequireHandle(LONG handle, SLogText whenOther) const {
    Require(handle == m_pclOperation->Handle(), E_INVALIDARG, whenOther, handle);
}

void COperationRunner::RequireComplete() const {
    SProgress progress;
    const HRESULT status = Guarded([&] { progress = m_pclOperation->GetModifyingStatus(); });
    // After a failure `progress` is no answer: an optimised build lets the call fill it in before it throws.
    Require(FAILED(status) ? status != E_PENDING : progress.IsComplete(), E_PENDING, "E_PENDING");
    Require(SUCCEEDED(status), E_FAIL, kStatusFailed, status);
}

COpTransfer& COperationRunner::RunningTransfer(LONG handle) const {
    auto& operation = Running<COpTransfer>(EOperationType::Transfer, "転送オペレーションではない。");
    RequireHandle(handle, "オペレーションハンドルが不正。");
    return operation;
}
