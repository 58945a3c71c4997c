#pragma once

#include "com/methods/ItemMethods.h"

/// The manager's methods about transactions, and the long operations that run inside them.
class COperationMethods : public CItemMethods {
public:
    STDMETHODIMP StartTransaction(BSTR id) override { return ToEngine(id, &Engine::StartTransaction); }
    STDMETHODIMP EndTransaction(BSTR id) override { return ToEngine(id, &Engine::EndTransaction); }
    STDMETHODIMP CheckTransactionStatus(BSTR id, LONG* inTransaction) override {
        return ToEngine(id, &Engine::CheckTransactionStatus, inTransaction);
    }

    STDMETHODIMP StartTransferOperation(BSTR id, const SKivTransferRequest_* request, LONG* handle) override {
        return ToEngine(id, &Engine::StartTransferOperation, request, handle);
    }
    STDMETHODIMP WaitEndForTransferOperation(BSTR id, LONG handle, ULONG timeoutMs) override {
        return ToEngine(id, &Engine::WaitEndForTransferOperation, handle, timeoutMs);
    }
    STDMETHODIMP EndTransferOperation(BSTR id, LONG handle, HRESULT* transferResult) override {
        return ToEngine(id, &Engine::EndTransferOperation, handle, transferResult);
    }
    STDMETHODIMP StartDeleteOperation(BSTR id, ItemId track, LONG* handle) override {
        return ToEngine(id, &Engine::StartDeleteOperation, track, handle);
    }
    STDMETHODIMP EndDeleteOperation(BSTR id, LONG handle) override {
        return ToEngine(id, &Engine::EndDeleteOperation, handle);
    }
    STDMETHODIMP StartErasingMedium(BSTR id, EKivEraseMethod method, LONG* handle) override {
        return ToEngine(id, &Engine::StartErasingMedium, method, handle);
    }
    STDMETHODIMP StopErasingMedium(BSTR id, LONG handle) override {
        return ToEngine(id, &Engine::StopErasingMedium, handle);
    }
    STDMETHODIMP EndErasingMedium(BSTR id, LONG handle) override {
        return ToEngine(id, &Engine::EndErasingMedium, handle);
    }
    STDMETHODIMP CommitAllOperations(BSTR id, LONG* handle) override {
        return ToEngine(id, &Engine::CommitAllOperations, handle);
    }
    STDMETHODIMP CommitAllOperations2(BSTR id, LONG commitOption, LONG* handle) override {
        return ToEngine(id, &Engine::CommitAllOperations2, commitOption, handle);
    }
    STDMETHODIMP CancelOperation(BSTR id, LONG handle) override {
        return ToEngine(id, &Engine::CancelOperation, handle);
    }
    STDMETHODIMP GetRunningStatus(BSTR id, LONG handle, LONGLONG* current, LONGLONG* total) override {
        return ToEngine(id, &Engine::GetRunningStatus, handle, current, total);
    }
    STDMETHODIMP GetDeviceFileList(BSTR id, ULONG* count, BSTR** paths) override {
        return ToEngine(id, &Engine::GetDeviceFileList, count, paths);
    }
    STDMETHODIMP DeleteDeviceFileList(BSTR id) override { return ToEngine(id, &Engine::DeleteDeviceFileList); }

    // Not implemented, which is said only of a known player
    STDMETHODIMP StartExportOperation(BSTR id, SKivExportInfo_* info, LONG* handle) override {
        return ToEngine(id, &Engine::StartExportOperation, info, handle);
    }
    STDMETHODIMP SendDataBlock(BSTR id, LONG handle, ULONG size, BYTE* block) override {
        return ToEngine(id, &Engine::SendDataBlock, handle, size, block);
    }
    STDMETHODIMP SendDataBlock2(BSTR id, LONG a, LONG b, LONG c) override {
        return ToEngine(id, &Engine::SendDataBlock2, a, b, c);
    }
    STDMETHODIMP EndExportOperation(BSTR id, LONG handle) override {
        return ToEngine(id, &Engine::EndExportOperation, handle);
    }
    STDMETHODIMP EndExportOperation2(BSTR id, LONG a) override { return ToEngine(id, &Engine::EndExportOperation2, a); }
    STDMETHODIMP ReceiveDataBlock2(BSTR id, LONG a, LONG b, LONG c, LONG d) override {
        return ToEngine(id, &Engine::ReceiveDataBlock2, a, b, c, d);
    }
    STDMETHODIMP ReservedOperationA(BSTR id, LONG a) override { return ToEngine(id, &Engine::ReservedOperationA, a); }
    STDMETHODIMP ReservedOperationB(BSTR id, LONG a) override { return ToEngine(id, &Engine::ReservedOperationB, a); }

    // Not implemented, whatever the device id
    STDMETHODIMP StartImportOperation(BSTR, ItemId, LONGLONG*, LONG*) override {
        return ToFamily(family::NotImplemented);
    }
    STDMETHODIMP ReceiveDataBlock(BSTR, LONG, ULONG, ULONG*, BYTE**) override {
        return ToFamily(family::NotImplemented);
    }
    STDMETHODIMP EndImportOperation(BSTR, LONG) override { return ToFamily(family::NotImplemented); }
    STDMETHODIMP StartUpstreamOperation(BSTR, LONG*) override { return ToFamily(family::NotImplemented); }
    STDMETHODIMP SetReceiveDataPosition(BSTR, LONG, ItemId, LONGLONG, EKivFileOrigin) override {
        return ToFamily(family::NotImplemented);
    }
    STDMETHODIMP EndUpstreamOperation(BSTR, LONG) override { return ToFamily(family::NotImplemented); }
};
