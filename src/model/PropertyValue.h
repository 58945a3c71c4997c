#pragma once

#include "api/KivApi.h"
#include "platform/Variant.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class EValueKind { Bool, Byte, Date, Hyper, Long, Ulong, Text };

/// One value of a property, of one of seven kinds. A getter of another kind throws E_KIV_INVALIDVALUE.
class CKivBaseType {
public:
    static CKivBaseType FromBool(bool value);
    static CKivBaseType FromBytes(ByteView bytes);
    static CKivBaseType FromDate(DATE date);
    static CKivBaseType FromHyper(LONGLONG value);
    static CKivBaseType FromLong(LONG value);
    static CKivBaseType FromUlong(ULONG value);
    static CKivBaseType FromText(std::wstring_view text);

    EValueKind GetTypeId() const;
    CVariant GetVariant() const;
    bool GetBool() const;
    ByteView GetBytes() const;
    DATE GetDate() const;
    LONGLONG GetHyper() const;
    LONG GetLong() const;
    /// Also of a date: its DOS word, byte-reversed.
    ULONG GetUlong() const;
    /// Also of a date and of an unsigned value.
    std::wstring GetText() const;
};

using ValueList = std::vector<CKivBaseType>;
/// Stored values, lent until their item is next changed.
using ValueView = std::span<const CKivBaseType>;

std::optional<EValueKind> GetItemPropertyValueType(EKivItemProperty id);
std::optional<EValueKind> GetMediumPropertyValueType(EKivMediumProperty id);

/// None for an id without a kind, or a VARIANT of another type: types are never coerced.
std::optional<CKivBaseType> CreateItemPropertyValue(EKivItemProperty id, const VARIANT& value, EKivCharacterSet set);
std::optional<CKivBaseType> CreateMediumPropertyValue(EKivMediumProperty id, const VARIANT& value,
                                                      EKivCharacterSet set);
