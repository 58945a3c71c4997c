#pragma once

#include "device/ProtocolInterfaces.h"

#include <memory>

class CEngineState;

/// The part of an engine that knows nothing of the database's format: the questions that go straight to the item
/// trees, and the operations that no player supports.
class CkoDeviceFormat {
public:
    CkoDeviceFormat(const CkoDeviceFormat&) = delete;
    CkoDeviceFormat& operator=(const CkoDeviceFormat&) = delete;

    bool IsMediumLoaded() const;
    HRESULT CheckTransactionStatus(LONG* inTransaction);

    HRESULT GetParentItem(ItemId item, ItemId* parent);
    HRESULT GetOriginalItem(ItemId item, ItemId* original);
    HRESULT GetReferenceItems(ItemId item, ULONG* count, ItemId** references);
    HRESULT GetChildItemCount(ItemId parent, ULONG* count);
    HRESULT GetChildItems(ItemId parent, ULONG count, const ULONG* indexes, ItemId** children);
    HRESULT GetItemTreeType(ItemId item, EKivItemTree* tree);

    HRESULT GetMediumCapacity2(LONG, LONG, LONG, LONG) { return E_NOTIMPL; }
    HRESULT StartExportOperation(SKivExportInfo_*, LONG*) { return E_NOTIMPL; }
    HRESULT SendDataBlock(LONG, ULONG, const BYTE*) { return E_NOTIMPL; }
    HRESULT SendDataBlock2(LONG, LONG, LONG) { return E_NOTIMPL; }
    HRESULT EndExportOperation(LONG) { return E_NOTIMPL; }
    HRESULT EndExportOperation2(LONG) { return E_NOTIMPL; }
    HRESULT ReceiveDataBlock(LONG, ULONG, ULONG*, BYTE**) { return E_NOTIMPL; }
    HRESULT ReceiveDataBlock2(LONG, LONG, LONG, LONG) { return E_NOTIMPL; }
    HRESULT ReservedOperationA(LONG) { return E_NOTIMPL; }
    HRESULT ReservedOperationB(LONG) { return E_NOTIMPL; }

protected:
    CkoDeviceFormat();
    ~CkoDeviceFormat();

    CEngineState& State() const { return *m_state; }

private:
    std::unique_ptr<CEngineState> m_state;
};
