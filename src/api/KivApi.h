// All that a host needs: the published interface, the methods and records that the type library leaves out, and the
// result codes.
#pragma once

#include "api/ResultCodes.h"
#include "api/Uuid.h"
#include "api/Win32.h"

#include <TolvoKIVAPI.h>

/// Names one item of a player's trees. Never 0, and never reused within a process.
using ItemId = LONG;

/// A set of properties, each an id with an array of values. Values go in and come out as copies.
struct IKivTvrPropertyPack : IUnknown {
    STDMETHOD(GetPropertyIds)(ULONG* count, LONG** ids) = 0;
    STDMETHOD(GetPropertyValues)(LONG id, ULONG* count, VARIANT** values) = 0;
    STDMETHOD(SetPropertyValues)(LONG id, ULONG count, const VARIANT* values) = 0;
};
KIV_DECLARE_UUID(IKivTvrPropertyPack, "7042B42E-4995-42E2-A8A9-56ACEF4A6747")

enum EKivConversionMode : ULONG {
    e_lConversion_KeepCodec = 0,
    e_lConversion_Convert = 1, // re-encode a source that is in the player's own format
};

/// One file to copy to a player, and where its track goes in the group tree.
struct SKivTransferRequest_ {
    const wchar_t* m_pszSrcFilePath; // its extension picks the converter
    ItemId m_lDstItemId;
    EKivPutPosition m_ePutPosition;
    ULONG m_ulConversionMode; // an EKivConversionMode
    ULONG m_ulMode;
    IKivTvrPropertyPack* m_pAdditionalProperties; // may be null; fills gaps in the source's own tags
    ULONG m_ulReserved;
    BYTE m_abyteBrokerBlock[16]; // handed to the converter unread
};

/// The only option that `CommitAllOperations2` and `CommitModification2` accept.
inline constexpr LONG e_lCommitOption_Normal = 1;

// Each interface continues the method table of the one before. Unnamed arguments are not read, but a 32-bit host
// pushes them, so their number is binary interface.

struct IKivManager2 : IKivManager {
    STDMETHOD(SendDataBlock2)(BSTR deviceId, LONG, LONG, LONG) = 0;
    STDMETHOD(EndExportOperation2)(BSTR deviceId, LONG) = 0;
    STDMETHOD(GetMediumCapacity2)(BSTR deviceId, LONG, LONG, LONG, LONG) = 0;
    STDMETHOD(CommitAllOperations2)(BSTR deviceId, LONG commitOption, LONG* operationHandle) = 0;
    STDMETHOD(CommitModification2)(BSTR deviceId, LONG commitOption, LONG* modifyHandle) = 0;
};
KIV_DECLARE_UUID(IKivManager2, "5D6ACC7C-553C-4600-8237-D49F6476E6F6")

struct IKivManager3 : IKivManager2 {
    /// Deletes the audio and picture files that no item of the database names.
    STDMETHOD(DeleteDeviceFileList)(BSTR deviceId) = 0;
    STDMETHOD(GetDeviceFileList)(BSTR deviceId, ULONG* count, BSTR** paths) = 0;
    /// Starts the manager. Until then nearly every method answers E_KIV_NOTINITIALIZED.
    STDMETHOD(Initialize2)(LONG initOption, LONG, LONG, LONG) = 0;
};
KIV_DECLARE_UUID(IKivManager3, "C12F44CA-F5DD-4567-87A8-AA9FBD5A0B27")

struct IKivManager4 : IKivManager3 {
    STDMETHOD(ReceiveDataBlock2)(BSTR deviceId, LONG, LONG, LONG, LONG) = 0;
    STDMETHOD(ReservedOperationA)(BSTR deviceId, LONG) = 0;
    STDMETHOD(ReservedOperationB)(BSTR deviceId, LONG) = 0;
    STDMETHOD(CreateItemWithTitle)(BSTR deviceId, BSTR title, EKivItem itemType, ItemId dstItemId,
                                   EKivPutPosition putPosition, ItemId* createdItemId) = 0;
};
KIV_DECLARE_UUID(IKivManager4, "11BD0530-1862-43F7-938F-71C1C6C708BB")

struct IKivManager5 : IKivManager4 {
    STDMETHOD(CreatePropertyPack)(IKivTvrPropertyPack** pack) = 0;
    STDMETHOD(StartTransferOperation)(BSTR deviceId, const SKivTransferRequest_* request, LONG* operationHandle) = 0;
    /// Answers whether the operation could be ended; whether the track arrived is in `transferResult`.
    STDMETHOD(EndTransferOperation)(BSTR deviceId, LONG operationHandle, HRESULT* transferResult) = 0;
    STDMETHOD(WaitEndForTransferOperation)(BSTR deviceId, LONG operationHandle, ULONG timeoutMs) = 0;
};
KIV_DECLARE_UUID(IKivManager5, "8CD5726C-3AC0-49FA-9A88-4119043369B2")

struct IKivManager6 : IKivManager5 {
    STDMETHOD(GetDeviceInfoStrings)(BSTR deviceId, ULONG count, const ULONG* functionIds,
                                    SKivMediumPropertyInfo_** results) = 0;
    STDMETHOD(GetFunctionStatus)(BSTR deviceId, ULONG count, SKivMediumPropertyInfo_* statuses) = 0;
    STDMETHOD(GetSupportedFunctions)(BSTR deviceId, ULONG* count, ULONG** functionIds) = 0;
};
KIV_DECLARE_UUID(IKivManager6, "42D4D2DE-B919-4566-ACD6-CC7F0E3A031C")
