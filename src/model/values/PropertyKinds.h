// Which ids are properties, and which kind of value each takes.
#pragma once

#include "model/values/PropertyValue.h"

#include <optional>

bool IsValidItemPropertyId(LONG id);
bool IsValidMediumPropertyId(LONG id);

std::optional<EValueKind> GetItemPropertyValueType(EKivItemProperty id);
std::optional<EValueKind> GetMediumPropertyValueType(EKivMediumProperty id);

/// None without a kind, or for a VARIANT that the kind does not take.
std::optional<CKivBaseType> CreatePropertyValue(std::optional<EValueKind> kind, const VARIANT& value,
                                                EKivCharacterSet set);

inline std::optional<CKivBaseType> CreateItemPropertyValue(EKivItemProperty id, const VARIANT& value,
                                                           EKivCharacterSet set) {
    return CreatePropertyValue(GetItemPropertyValueType(id), value, set);
}

inline std::optional<CKivBaseType> CreateMediumPropertyValue(EKivMediumProperty id, const VARIANT& value,
                                                             EKivCharacterSet set) {
    return CreatePropertyValue(GetMediumPropertyValueType(id), value, set);
}
