#pragma once

#include "model/values/DateValue.h"
#include "model/values/TextValue.h"
#include "platform/Variant.h"

#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

enum class EValueKind { Bool, Byte, Date, Hyper, Long, Ulong, Text };

/// One value of a property, of one of seven kinds. A getter of another kind throws E_KIV_INVALIDVALUE.
class CKivBaseType {
public:
    static CKivBaseType FromBool(bool value) { return CKivBaseType(value); }
    static CKivBaseType FromBytes(ByteView bytes) {
        return CKivBaseType(std::make_shared<const Bytes>(bytes.begin(), bytes.end()));
    }
    static CKivBaseType FromDate(DATE date) { return CKivBaseType(CKivDateType(date)); }
    static CKivBaseType FromHyper(LONGLONG value) { return CKivBaseType(value); }
    static CKivBaseType FromLong(LONG value) { return CKivBaseType(value); }
    static CKivBaseType FromUlong(ULONG value) { return CKivBaseType(value); }
    static CKivBaseType FromText(std::wstring_view text);
    static CKivBaseType FromText(CKivTextFringeType text) { return CKivBaseType(std::move(text)); }
    /// Types are never coerced: one that the kind does not take throws E_KIV_INVALIDVALUE.
    static CKivBaseType FromVariant(EValueKind kind, const VARIANT& value, EKivCharacterSet set);

    EValueKind GetTypeId() const { return static_cast<EValueKind>(m_value.index()); }
    /// Throws E_KIV_NOVALUE for a text value that holds no text.
    CVariant GetVariant() const;
    bool GetBool() const { return As<CKivBoolType>(); }
    ByteView GetBytes() const { return *As<CKivByteType>(); }
    DATE GetDate() const { return As<CKivDateType>().GetDate(); }
    LONGLONG GetHyper() const { return As<CKivHyperType>(); }
    LONG GetLong() const { return As<CKivLongType>(); }
    /// Also of a date.
    ULONG GetUlong() const;
    /// Also of a date and of an unsigned value.
    std::wstring GetText() const;
    const CKivTextFringeType& AsText() const { return As<CKivTextFringeType>(); }

private:
    using CKivBoolType = bool;
    using CKivByteType = std::shared_ptr<const Bytes>; // never changed, so copies share it
    using CKivHyperType = LONGLONG;
    using CKivLongType = LONG;
    using CKivUlongType = ULONG;

    template <class Kind>
    explicit CKivBaseType(Kind value) : m_value(std::in_place_type<Kind>, std::move(value)) {}

    template <class Kind>
    const Kind& As() const {
        const Kind* value = std::get_if<Kind>(&m_value);
        Require(value, E_KIV_INVALIDVALUE);
        return *value;
    }

    // In the order of EValueKind.
    std::variant<CKivBoolType, CKivByteType, CKivDateType, CKivHyperType, CKivLongType, CKivUlongType,
                 CKivTextFringeType>
        m_value;
};

using ValueList = std::vector<CKivBaseType>;
/// Stored values, lent until their item is next changed.
using ValueView = std::span<const CKivBaseType>;
