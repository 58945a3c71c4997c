// The engine's life, its transactions and its operations. The item calls are in DeviceFormatTolvoItems.cpp.
#include "engine/DeviceFormatTolvo.h"

#include "engine/EngineState.h"
#include "engine/edit/MediumProperties.h"
#include "engine/edit/StrayFiles.h"
#include "engine/load/DatabaseLoader.h"
#include "engine/operations/OperationRunner.h"
#include "engine/player/PlayerAnswers.h"
#include "platform/Bstr.h"

#include <algorithm>

CkoDeviceFormatTolvo::CkoDeviceFormatTolvo()
    : m_loader(std::make_unique<CDatabaseLoader>(State())),
      m_operations(std::make_unique<COperationRunner>(State(), *m_loader)) {
    const CFunctionLog trace("CkoDeviceFormatTolvo::CkoDeviceFormatTolvo");
}

CkoDeviceFormatTolvo::~CkoDeviceFormatTolvo() {
    const CFunctionLog trace("CkoDeviceFormatTolvo::~CkoDeviceFormatTolvo");
    Unload();
}

HRESULT CkoDeviceFormatTolvo::StorePcBehaviorType() {
    return Guarded(CDatabaseMode::StorePcBehaviorType);
}

HRESULT CkoDeviceFormatTolvo::Initialize(std::wstring_view deviceId, IKivProtocolWrapper& protocol) {
    return Traced("CkoDeviceFormatTolvo::Initialize", [&] { State().player.Initialize(deviceId, protocol); });
}

HRESULT CkoDeviceFormatTolvo::NotifyDeviceChange(std::span<const EDeviceEvent> events) {
    return Traced("CkoDeviceFormatTolvo::NotifyDeviceChange", [&] {
        Require(!events.empty(), E_FAIL);
        const bool ejected = events.back() == e_lDeviceEvent_MediumEjected;
        // A commit that ran out of space reloads, and is without a medium for a moment.
        const bool loaded = IsMediumLoaded() || State().operation != EOperationType::None;
        TraceLine(loaded ? "FALSE != m_bMediumInserted" : "FALSE == m_bMediumInserted");
        if (loaded) {
            Unload();
        } else if (!ejected && std::ranges::count(events, e_lDeviceEvent_MediumInserted) == 0) {
            TraceLine("Not found eMediumInserted");
            AppendLogTextAndThrow(E_FAIL,
                                  "現在メディアが存在しない状態なのに通知されたイベントに MediumIn が無かった。");
        }
        if (ejected) {
            TraceLine(loaded ? "Device Disconnected." : "e_lDeviceEvent_MediumEjected == *(vEventArray.end () - 1)");
        } else {
            m_loader->LoadDatabase();
        }
    });
}

void CkoDeviceFormatTolvo::Unload() {
    // In this order, because a commit may start a load before it ends.
    m_operations->Abandon();
    m_loader->Unload();
}

HRESULT CkoDeviceFormatTolvo::GetDeviceCaps(SKivDeviceCaps_** caps) {
    return AnswerDeviceCaps(State().player, caps);
}

HRESULT CkoDeviceFormatTolvo::GetSupportedAudioTypeList(ULONG* count, SKivAudioType_** types) {
    return AnswerAudioTypes(State().player, count, types);
}

HRESULT CkoDeviceFormatTolvo::GetDeviceSupportedAudioTypes(ULONG* count, SKivAudioType_** types) {
    return GetSupportedAudioTypeList(count, types);
}

HRESULT CkoDeviceFormatTolvo::GetDeviceExpectedAudioTypes(ULONG* count, SKivAudioType_** types) {
    return GetSupportedAudioTypeList(count, types);
}

HRESULT CkoDeviceFormatTolvo::GetMediumSupportedAudioTypes(ULONG* count, SKivAudioType_** types) {
    return GetSupportedAudioTypeList(count, types);
}

HRESULT CkoDeviceFormatTolvo::GetMediumExpectedAudioTypes(ULONG* count, SKivAudioType_** types) {
    return GetSupportedAudioTypeList(count, types);
}

HRESULT CkoDeviceFormatTolvo::GetSupportedFunctions(ULONG* count, ULONG** functionIds) {
    return AnswerSupportedFunctions(State().player, count, functionIds);
}

HRESULT CkoDeviceFormatTolvo::GetFunctionStatus(ULONG count, SKivMediumPropertyInfo_* statuses) {
    return AnswerFunctionStatus(count, statuses);
}

HRESULT CkoDeviceFormatTolvo::GetDeviceInfoStrings(ULONG count, const ULONG* functionIds,
                                                   SKivMediumPropertyInfo_** results) {
    return AnswerDeviceInfoStrings(State().player, count, functionIds, results);
}

HRESULT CkoDeviceFormatTolvo::GetMediumSupportedMediumProperties(ULONG* count, EKivMediumProperty** ids) {
    return AnswerMediumPropertyIds(State().player, count, ids);
}

HRESULT CkoDeviceFormatTolvo::GetMediumProperty(ULONG count, const EKivMediumProperty* ids,
                                                SKivMediumPropertyInfo_** properties) {
    return Traced(Untraced("CkoDeviceFormatTolvo::GetMediumProperty"), [&] {
        Require(count != 0 && ids && properties, E_INVALIDARG);
        *properties = nullptr;
        Require(SUCCEEDED(State().CanGetContentsInfo()) && State().inTransaction, E_KIV_INVALIDSTATE);
        CTaskArray<SKivMediumPropertyInfo_> records(count);
        const HRESULT result = ReadMediumProperties(*CLockedLibrary(State()), {ids, count}, records);
        *properties = records.Release();
        return result;
    });
}

HRESULT CkoDeviceFormatTolvo::SetMediumProperty(ULONG count, SKivMediumPropertyInfo_* properties) {
    return Traced(Untraced("CkoDeviceFormatTolvo::SetMediumProperty"), [&] {
        Require(count != 0 && properties, E_INVALIDARG);
        State().RequireEditableTransaction();
        return WriteMediumProperties(*CEditableLibrary(State()), {properties, count});
    });
}

HRESULT CkoDeviceFormatTolvo::GetMediumCapacity(LONGLONG* usedSize, LONGLONG* freeSize, LONGLONG* totalSize) {
    return Guarded([&] {
        Require(usedSize && freeSize && totalSize, E_INVALIDARG);
        State().RequireTransaction();
        // As the protocol leaves them when the drive cannot tell.
        *usedSize = *freeSize = *totalSize = 0;
        const SMediumCapacity capacity = State().player.QueryMediumCapacity();
        *usedSize = capacity.used;
        *freeSize = capacity.free;
        *totalSize = capacity.total;
    });
}

HRESULT CkoDeviceFormatTolvo::GetDeviceFileList(ULONG* count, BSTR** paths) {
    return Guarded([&] {
        Require(count && paths, E_INVALIDARG);
        *count = 0;
        *paths = nullptr;
        const std::vector<std::wstring> strays = ListStrayDeviceFiles(*CLockedLibrary(State()));
        if (!strays.empty()) {
            CTaskArray<BSTR> list(strays.size());
            std::ranges::transform(strays, list.begin(),
                                   [](const std::wstring& path) { return CBstr(path).Release(); });
            list.ReleaseTo(count, paths);
        }
    });
}

HRESULT CkoDeviceFormatTolvo::DeleteDeviceFileList() {
    return Guarded([&] { return DeleteStrayDeviceFiles(*CLockedLibrary(State())); });
}

HRESULT CkoDeviceFormatTolvo::StartTransaction() {
    return Guarded([&] {
        CEngineState& state = State();
        Check(state.CanGetContentsInfo());
        Require(!state.inTransaction && state.operation == EOperationType::None, E_KIV_INVALIDSTATE);
        const CKivAutoLock lock(state.databaseLock);
        Require(state.library, E_FAIL);
        Require(SUCCEEDED(state.player.StartAccession()), E_FAIL);
        state.library->changes.BeginTransaction();
        state.inTransaction = true;
    });
}

HRESULT CkoDeviceFormatTolvo::EndTransaction() {
    return Guarded([&] {
        CEngineState& state = State();
        state.RequireTransaction();
        if (IsCommitPending()) {
            Require(state.operation == EOperationType::Commit, E_KIV_INVALIDSTATE);
            Check(m_operations->EndCommitAllOperations());
        }
        Require(state.operation == EOperationType::None, E_KIV_INVALIDSTATE);
        state.player.EndAccession();
        state.inTransaction = false;
    });
}

bool CkoDeviceFormatTolvo::IsCommitPending() {
    // Asked first, because a running commit holds the database lock.
    if (State().operation == EOperationType::Commit) {
        return true;
    }
    const CKivAutoLock lock(State().databaseLock);
    return State().library && State().library->changes.IsModified();
}

HRESULT CkoDeviceFormatTolvo::CommitAllOperations2(LONG commitOption, LONG* handle) {
    return Traced("CkoDeviceFormatTolvo::CommitAllOperations2", [&] {
        Require(commitOption == e_lCommitOption_Normal, E_INVALIDARG, "eCommitOption = %d", commitOption);
        return CommitAllOperations(handle);
    });
}

HRESULT CkoDeviceFormatTolvo::StartDeleteOperation(ItemId track, LONG* handle) {
    return m_operations->StartDeleteOperation(track, handle);
}

HRESULT CkoDeviceFormatTolvo::EndDeleteOperation(LONG handle) {
    return m_operations->EndDeleteOperation(handle);
}

HRESULT CkoDeviceFormatTolvo::StartErasingMedium(EKivEraseMethod method, LONG* handle) {
    return m_operations->StartErasingMedium(method, handle);
}

HRESULT CkoDeviceFormatTolvo::StopErasingMedium(LONG handle) {
    return m_operations->StopErasingMedium(handle);
}

HRESULT CkoDeviceFormatTolvo::EndErasingMedium(LONG handle) {
    return m_operations->EndErasingMedium(handle);
}

HRESULT CkoDeviceFormatTolvo::CommitAllOperations(LONG* handle) {
    return m_operations->CommitAllOperations(handle);
}

HRESULT CkoDeviceFormatTolvo::StartTransferOperation(const SKivTransferRequest_* request, LONG* handle) {
    return m_operations->StartTransferOperation(request, handle);
}

HRESULT CkoDeviceFormatTolvo::WaitEndForTransferOperation(LONG handle, ULONG timeoutMs) {
    return m_operations->WaitEndForTransferOperation(handle, timeoutMs);
}

HRESULT CkoDeviceFormatTolvo::EndTransferOperation(LONG handle, HRESULT* transferResult) {
    return m_operations->EndTransferOperation(handle, transferResult);
}

HRESULT CkoDeviceFormatTolvo::CancelOperation(LONG handle) {
    return m_operations->CancelOperation(handle);
}

HRESULT CkoDeviceFormatTolvo::GetRunningStatus(LONG handle, LONGLONG* current, LONGLONG* total) {
    return m_operations->GetRunningStatus(handle, current, total);
}
