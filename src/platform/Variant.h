#pragma once

#include "platform/Bytes.h"
#include "platform/TaskMemory.h"

#include <span>
#include <string_view>
#include <utility>

/// Owns one VARIANT and adds no field to it. Whatever fails here throws its HRESULT.
class CVariant : public VARIANT {
public:
    CVariant() : VARIANT{} {}
    explicit CVariant(const VARIANT& source);
    CVariant(const CVariant& source) : CVariant(static_cast<const VARIANT&>(source)) {}
    CVariant(CVariant&& source) noexcept : VARIANT(source.Release()) {}
    CVariant& operator=(CVariant source) noexcept {
        std::swap<VARIANT>(*this, source);
        return *this;
    }
    ~CVariant() { VariantClear(this); }

    static CVariant FromBool(bool value);
    static CVariant FromLong(LONG value);
    static CVariant FromUlong(ULONG value);
    /// VT_CY holding the plain number, unscaled: that is how 64-bit values cross the interface.
    static CVariant FromHyper(LONGLONG value);
    static CVariant FromDate(DATE value);
    static CVariant FromText(std::wstring_view text);
    /// VT_ARRAY | VT_UI1.
    static CVariant FromBytes(ByteView bytes);
    static CVariant FromObject(IUnknown* object);
    /// `source` coerced to `type` by the system's rules.
    static CVariant Converted(const VARIANT& source, VARTYPE type);

    /// For a call that writes a VARIANT through a pointer.
    VARIANT* Put() {
        VariantClear(this);
        return this;
    }
    [[nodiscard]] VARIANT Release() { return std::exchange<VARIANT>(*this, VARIANT{}); }
};

/// The values of one property, as they cross the interface.
using CKivVariantArray = CTaskArray<VARIANT>;

/// Deep copies of `values`.
CKivVariantArray CopyVariantArray(std::span<const VARIANT> values);

/// An array of the one value.
CKivVariantArray MakeVariantArray(CVariant value);

/// The values of an SKivItemPropertyInfo_ or SKivMediumPropertyInfo_; none when its pointer is null.
template <class PropertyInfo>
std::span<const VARIANT> ValuesOf(const PropertyInfo& property) {
    return {property.m_pvaValue, property.m_pvaValue ? property.m_ulCount : 0};
}

/// Gives such a record `values` in place of those it held.
template <class PropertyInfo>
void SetValues(PropertyInfo& property, CKivVariantArray values) {
    FreeContents(property);
    values.ReleaseTo(&property.m_ulCount, &property.m_pvaValue);
}

using VariantList = std::vector<CVariant>;

inline std::span<const VARIANT> AsVariants(const VariantList& values) {
    static_assert(sizeof(CVariant) == sizeof(VARIANT));
    return {static_cast<const VARIANT*>(values.data()), values.size()};
}
