// A text over its limit is stored whole, and cut when the host reads it.
#pragma once

#include "api/ResultCodes.h"
#include "model/PropertyHelper.h"
#include "platform/Bstr.h"
#include "platform/Text.h"

/// The result of having stored the values.
inline HRESULT StoredResult(ValueView values, std::optional<std::size_t> limit) {
    const auto tooLong = [&](const CKivBaseType& value) {
        return limit && value.GetTypeId() == EValueKind::Text && value.GetText().size() > *limit;
    };
    return std::ranges::any_of(values, tooLong) ? S_KIV_TEXTTOOLONG : S_OK;
}

inline CKivVariantArray VariantsForHost(ValueView values, std::optional<std::size_t> limit) {
    CKivVariantArray variants = CKivPropertyHelper::ValuesToVariants(values);
    for (VARIANT& value : variants) {
        if (limit && value.vt == VT_BSTR && SysStringLen(value.bstrVal) > *limit) {
            CVariant cut = CVariant::FromText(CutToLength(BstrView(value.bstrVal), *limit));
            std::swap<VARIANT>(value, cut);
        }
    }
    return variants;
}
