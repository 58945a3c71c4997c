#pragma once

#include "device/DeviceEvent.h"
#include "engine/DeviceFormat.h"

#include <memory>
#include <span>
#include <string_view>

class CDatabaseLoader;
class COperationRunner;

/// The database engine of one player: a front that makes each call's entry checks and hands the work to load/, edit/,
/// commit/ and operations/. The dispatcher makes one call at a time, `NotifyDeviceChange` included. Pointers come
/// straight from the host.
class CkoDeviceFormatTolvo : public CkoDeviceFormat {
public:
    CkoDeviceFormatTolvo();
    /// Waits for a load or commit, and cancels any other operation.
    ~CkoDeviceFormatTolvo();

    /// Reads which database mode the host expects. Call it before the first engine is made.
    static HRESULT StorePcBehaviorType();

    HRESULT Initialize(std::wstring_view deviceId, IKivProtocolWrapper& protocol);
    HRESULT NotifyDeviceChange(std::span<const EDeviceEvent> events);

    // The player
    HRESULT GetDeviceCaps(SKivDeviceCaps_** caps);
    HRESULT GetDeviceSupportedAudioTypes(ULONG* count, SKivAudioType_** types);
    HRESULT GetDeviceExpectedAudioTypes(ULONG* count, SKivAudioType_** types);
    HRESULT GetMediumSupportedAudioTypes(ULONG* count, SKivAudioType_** types);
    HRESULT GetMediumExpectedAudioTypes(ULONG* count, SKivAudioType_** types);
    HRESULT GetSupportedFunctions(ULONG* count, ULONG** functionIds);
    HRESULT GetFunctionStatus(ULONG count, SKivMediumPropertyInfo_* statuses);
    HRESULT GetDeviceInfoStrings(ULONG count, const ULONG* functionIds, SKivMediumPropertyInfo_** results);

    // Its medium
    HRESULT GetMediumSupportedMediumProperties(ULONG* count, EKivMediumProperty** ids);
    HRESULT GetMediumProperty(ULONG count, const EKivMediumProperty* ids, SKivMediumPropertyInfo_** properties);
    HRESULT SetMediumProperty(ULONG count, SKivMediumPropertyInfo_* properties);
    HRESULT GetMediumCapacity(LONGLONG* usedSize, LONGLONG* freeSize, LONGLONG* totalSize);
    HRESULT GetDeviceFileList(ULONG* count, BSTR** paths);
    HRESULT DeleteDeviceFileList();

    // Items
    HRESULT GetRootItem(EKivItemTree tree, ItemId* root);
    HRESULT GetChildItemMaxCount(ItemId parent, LONG* maxCount);
    HRESULT GetItemType(ItemId item, EKivItem* type);
    HRESULT GetItemProperty(ItemId item, ULONG count, const EKivItemProperty* ids, SKivItemPropertyInfo_** properties);
    HRESULT SetItemProperty(ItemId item, ULONG count, SKivItemPropertyInfo_* properties);
    HRESULT CreateItem(EKivItem type, ItemId destination, EKivPutPosition position, ItemId* created);
    HRESULT CreateItemWithTitle(BSTR title, EKivItem type, ItemId destination, EKivPutPosition position,
                                ItemId* created);
    HRESULT CreateReferenceItem(ItemId source, EKivItem type, ItemId destination, EKivPutPosition position,
                                ItemId* created);
    HRESULT MoveItem(ItemId destination, EKivPutPosition position, ULONG count, const ItemId* sources,
                     HRESULT** results);
    HRESULT DeleteItem(ULONG count, const ItemId* items, HRESULT** results);

    // Transactions and operations
    HRESULT StartTransaction();
    HRESULT EndTransaction();
    HRESULT StartDeleteOperation(ItemId track, LONG* handle);
    HRESULT EndDeleteOperation(LONG handle);
    HRESULT StartErasingMedium(EKivEraseMethod method, LONG* handle);
    HRESULT StopErasingMedium(LONG handle);
    HRESULT EndErasingMedium(LONG handle);
    HRESULT CommitAllOperations(LONG* handle);
    HRESULT CommitAllOperations2(LONG commitOption, LONG* handle);
    HRESULT StartTransferOperation(const SKivTransferRequest_* request, LONG* handle);
    HRESULT WaitEndForTransferOperation(LONG handle, ULONG timeoutMs);
    HRESULT EndTransferOperation(LONG handle, HRESULT* transferResult);
    HRESULT CancelOperation(LONG handle);
    HRESULT GetRunningStatus(LONG handle, LONGLONG* current, LONGLONG* total);

private:
    HRESULT GetSupportedAudioTypeList(ULONG* count, SKivAudioType_** types);
    bool IsCommitPending();
    void Unload();

    std::unique_ptr<CDatabaseLoader> m_loader;
    std::unique_ptr<COperationRunner> m_operations;
};
