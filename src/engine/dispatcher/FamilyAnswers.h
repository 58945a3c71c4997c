// What is said of the whole device family, whichever player the host asks about. Pointers come straight from the host.
#pragma once

#include "api/KivApi.h"

#include <span>

namespace family {

// Capabilities.cpp
HRESULT GetSupportedInfo(SKivSupportedInfo_** info);
HRESULT GetSupportedCaps(SKivSupportedCaps_** caps);
HRESULT GetMediumCaps(SKivMediumCaps_** caps);
HRESULT GetDeviceSupportedMediums(ULONG* count, EKivMedium** mediums);
HRESULT GetSupportedAudioTypes(ULONG* count, SKivAudioType_** types);
HRESULT GetExpectedCharacterSet(ULONG* count, EKivArea** areas, EKivCharacterSet** sets);
HRESULT GetCharacterSet(EKivCharacterSet* set);
HRESULT SetCharacterSet(EKivCharacterSet set);

// PropertyLists.cpp
/// Empty for a kind of tree or item that does not exist.
std::span<const EKivItemProperty> PropertiesOfItem(EKivItemTree tree, EKivItem type);
HRESULT GetSupportedFringes(ULONG* count, EKivItemProperty** ids);
HRESULT GetSupportedItemProperties(ULONG* count, EKivItemProperty** ids);
HRESULT GetSupportedMediumProperties(ULONG* count, EKivMediumProperty** ids);
HRESULT GetItemSupportedProperties(EKivItemTree tree, EKivItem type, ULONG* count, EKivItemProperty** ids);

// TreeShapes.cpp
HRESULT GetAvailableTreeTypes(ULONG* count, EKivItemTree** trees, LONG** maxDepths);
HRESULT GetAvailableItemTypes(EKivItemTree tree, ULONG* count, EKivItem** types);
HRESULT GetSupportedItemDepth(EKivItemTree tree, EKivItem type, ULONG* count, LONG** depths);
HRESULT GetItemTreeCaps(EKivItemTree tree, EKivItem type, LONG* caps);

// SizeEstimate.cpp
HRESULT EstimateIncreaseSize(ULONG count, const SKivAudioFileInfo_* files, LONGLONG* increase);

/// Importing and upstreaming: no player gives its tracks back.
inline HRESULT NotImplemented() {
    return E_NOTIMPL;
}

inline HRESULT ReservedOperationC() {
    return S_OK;
}

} // namespace family
