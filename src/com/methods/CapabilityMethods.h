#pragma once

#include "com/methods/DeviceMethods.h"
#include "engine/dispatcher/FamilyAnswers.h"

/// The manager's methods about what the family and each player can do, and about a medium's properties.
class CCapabilityMethods : public CDeviceMethods {
public:
    // The family
    STDMETHODIMP GetSupportedInfo(SKivSupportedInfo_** info) override {
        return ToFamily(family::GetSupportedInfo, info);
    }
    STDMETHODIMP GetSupportedCaps(SKivSupportedCaps_** caps) override {
        return ToFamily(family::GetSupportedCaps, caps);
    }
    STDMETHODIMP GetSupportedAudioTypes(ULONG* count, SKivAudioType_** types) override {
        return ToFamily(family::GetSupportedAudioTypes, count, types);
    }
    STDMETHODIMP GetExpectedAudioTypes(ULONG* count, SKivAudioType_** types) override {
        return ToFamily(family::GetSupportedAudioTypes, count, types);
    }
    STDMETHODIMP GetSupportedFringes(ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedFringes, count, ids);
    }
    STDMETHODIMP GetSupportedItemProperties(ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedItemProperties, count, ids);
    }
    STDMETHODIMP GetSupportedMediumProperties(ULONG* count, EKivMediumProperty** ids) override {
        return ToFamily(family::GetSupportedMediumProperties, count, ids);
    }
    STDMETHODIMP GetExpectedCharacterSet(ULONG* count, EKivArea** areas, EKivCharacterSet** sets) override {
        return ToFamily(family::GetExpectedCharacterSet, count, areas, sets);
    }
    STDMETHODIMP GetCharacterSet(EKivCharacterSet* set) override { return ToFamily(family::GetCharacterSet, set); }
    STDMETHODIMP SetCharacterSet(EKivCharacterSet set) override { return ToFamily(family::SetCharacterSet, set); }
    STDMETHODIMP EstimateIncreaseSize(BSTR, ULONG count, SKivAudioFileInfo_* files, LONGLONG* increase) override {
        return ToFamily(family::EstimateIncreaseSize, count, files, increase);
    }

    // A player
    STDMETHODIMP GetDeviceCaps(BSTR id, SKivDeviceCaps_** caps) override {
        return ToEngine(id, &Engine::GetDeviceCaps, caps);
    }
    STDMETHODIMP GetDeviceSupportedMediums(BSTR, ULONG* count, EKivMedium** mediums) override {
        return ToFamily(family::GetDeviceSupportedMediums, count, mediums);
    }
    STDMETHODIMP GetDeviceSupportedAudioTypes(BSTR id, ULONG* count, SKivAudioType_** types) override {
        return ToEngine(id, &Engine::GetDeviceSupportedAudioTypes, count, types);
    }
    STDMETHODIMP GetDeviceExpectedAudioTypes(BSTR id, ULONG* count, SKivAudioType_** types) override {
        return ToEngine(id, &Engine::GetDeviceExpectedAudioTypes, count, types);
    }
    STDMETHODIMP GetDeviceSupportedFringes(BSTR, ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedFringes, count, ids);
    }
    STDMETHODIMP GetDeviceSupportedItemProperties(BSTR, ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedItemProperties, count, ids);
    }
    STDMETHODIMP GetSupportedFunctions(BSTR id, ULONG* count, ULONG** functionIds) override {
        return ToEngine(id, &Engine::GetSupportedFunctions, count, functionIds);
    }
    STDMETHODIMP GetFunctionStatus(BSTR id, ULONG count, SKivMediumPropertyInfo_* statuses) override {
        return ToEngine(id, &Engine::GetFunctionStatus, count, statuses);
    }
    STDMETHODIMP GetDeviceInfoStrings(BSTR id, ULONG count, const ULONG* functionIds,
                                      SKivMediumPropertyInfo_** results) override {
        return ToEngine(id, &Engine::GetDeviceInfoStrings, count, functionIds, results);
    }

    // Its medium
    STDMETHODIMP GetMediumCaps(BSTR, SKivMediumCaps_** caps) override { return ToFamily(family::GetMediumCaps, caps); }
    STDMETHODIMP GetMediumSupportedAudioTypes(BSTR id, ULONG* count, SKivAudioType_** types) override {
        return ToEngine(id, &Engine::GetMediumSupportedAudioTypes, count, types);
    }
    STDMETHODIMP GetMediumExpectedAudioTypes(BSTR id, ULONG* count, SKivAudioType_** types) override {
        return ToEngine(id, &Engine::GetMediumExpectedAudioTypes, count, types);
    }
    STDMETHODIMP GetMediumSupportedFringes(BSTR, ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedFringes, count, ids);
    }
    STDMETHODIMP GetMediumSupportedItemProperties(BSTR, ULONG* count, EKivItemProperty** ids) override {
        return ToFamily(family::GetSupportedItemProperties, count, ids);
    }
    STDMETHODIMP GetMediumSupportedMediumProperties(BSTR id, ULONG* count, EKivMediumProperty** ids) override {
        return ToEngine(id, &Engine::GetMediumSupportedMediumProperties, count, ids);
    }
    STDMETHODIMP GetMediumProperty(BSTR id, ULONG count, EKivMediumProperty* ids,
                                   SKivMediumPropertyInfo_** properties) override {
        return ToEngine(id, &Engine::GetMediumProperty, count, ids, properties);
    }
    STDMETHODIMP SetMediumProperty(BSTR id, ULONG count, SKivMediumPropertyInfo_* properties) override {
        return ToEngine(id, &Engine::SetMediumProperty, count, properties);
    }
    STDMETHODIMP GetMediumCapacity(BSTR id, LONGLONG* usedSize, LONGLONG* freeSize, LONGLONG* totalSize) override {
        return ToEngine(id, &Engine::GetMediumCapacity, usedSize, freeSize, totalSize);
    }
    STDMETHODIMP GetMediumCapacity2(BSTR id, LONG a, LONG b, LONG c, LONG d) override {
        return ToEngine(id, &Engine::GetMediumCapacity2, a, b, c, d);
    }
};
