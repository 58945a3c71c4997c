#include "model/values/PropertyValue.h"

#include "platform/Bstr.h"
#include "platform/Text.h"

namespace {

/// Addresses of this process must not reach the player, whether the VARIANT or the array itself owns up to them.
bool HoldsPointers(VARTYPE element, const SAFEARRAY& array) {
    constexpr VARTYPE kPointerTypes[] = {VT_BSTR, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT, VT_RECORD};
    constexpr USHORT kPointerFeatures = FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT | FADF_RECORD;
    return std::ranges::count(kPointerTypes, element) != 0 || (array.fFeatures & kPointerFeatures) != 0;
}

/// An array of plain numbers, byte for byte, or a narrow text with its terminator.
Bytes BytesOf(const VARIANT& value) {
    if (value.vt == VT_BSTR && value.bstrVal) {
        const std::string text = ToNarrow(TextView(value.bstrVal)) + '\0';
        return {text.begin(), text.end()};
    }
    Require(value.vt & VT_ARRAY, E_KIV_INVALIDVALUE);
    SAFEARRAY* array = (value.vt & VT_BYREF) == 0 ? value.parray : value.pparray ? *value.pparray : nullptr;
    Require(array && array->cDims != 0 && !HoldsPointers(value.vt & VT_TYPEMASK, *array), E_KIV_INVALIDVALUE);
    const ULONG elements = array->rgsabound[array->cDims - 1].cElements; // the first dimension is stored last
    const auto* data = static_cast<const BYTE*>(array->pvData);
    return data ? Bytes(data, data + std::size_t{elements} * array->cbElements) : Bytes();
}

CVariant VariantOf(ByteView bytes) {
    CVariant array;
    Require(SUCCEEDED(Guarded([&] { array = CVariant::FromBytes(bytes); })), E_UNEXPECTED);
    return array;
}

} // namespace

CKivBaseType CKivBaseType::FromText(std::wstring_view text) {
    CKivTextFringeType value;
    value.SetText(text);
    return FromText(std::move(value));
}

CKivBaseType CKivBaseType::FromVariant(EValueKind kind, const VARIANT& value, EKivCharacterSet set) {
    const auto as = [&](VARTYPE type) -> const VARIANT& {
        Require(value.vt == type, E_KIV_INVALIDVALUE);
        return value;
    };
    switch (kind) {
    case EValueKind::Bool:
        return FromBool(as(VT_BOOL).boolVal != VARIANT_FALSE);
    case EValueKind::Byte:
        return FromBytes(BytesOf(value));
    case EValueKind::Date:
        return FromDate(as(VT_DATE).date);
    case EValueKind::Hyper:
        return FromHyper(as(VT_CY).cyVal.int64);
    case EValueKind::Long:
        return FromLong(as(VT_I4).lVal);
    case EValueKind::Ulong:
        return FromUlong(as(VT_UI4).ulVal);
    case EValueKind::Text:
        break;
    }
    CKivTextFringeType text;
    if (set != 0) {
        text.SetFromVariant(value, set);
    }
    return FromText(std::move(text));
}

CVariant CKivBaseType::GetVariant() const {
    switch (GetTypeId()) {
    case EValueKind::Bool:
        return CVariant::FromBool(GetBool());
    case EValueKind::Byte:
        return VariantOf(GetBytes());
    case EValueKind::Date:
        return CVariant::FromDate(GetDate());
    case EValueKind::Hyper:
        return CVariant::FromHyper(GetHyper());
    case EValueKind::Long:
        return CVariant::FromLong(GetLong());
    case EValueKind::Ulong:
        return CVariant::FromUlong(GetUlong());
    case EValueKind::Text:
        break;
    }
    Require(AsText().HasText(), E_KIV_NOVALUE);
    return CVariant::FromText(AsText().GetTextString());
}

ULONG CKivBaseType::GetUlong() const {
    return GetTypeId() == EValueKind::Date ? As<CKivDateType>().GetUlong() : As<CKivUlongType>();
}

std::wstring CKivBaseType::GetText() const {
    if (GetTypeId() == EValueKind::Date) {
        return As<CKivDateType>().GetText();
    }
    return GetTypeId() == EValueKind::Ulong ? std::to_wstring(GetUlong()) : std::wstring(AsText().GetTextString());
}
