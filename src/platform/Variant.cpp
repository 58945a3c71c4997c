/*
 * Builds VARIANTs that own their contents, and task-memory arrays of them. The factories fill the
 * value first and set vt afterwards, so a failure in between leaves an empty VARIANT for the
 * destructor to clear. Ownership moves into an array through Release, which empties the CVariant
 * so that the contents have one owner.
 */
#include "platform/Variant.h"

#include "platform/Bstr.h"
#include "platform/Failure.h"

CVariant::CVariant(const VARIANT& source) : VARIANT{} {
    Check(VariantCopy(this, const_cast<VARIANT*>(&source)));
}

CVariant CVariant::FromBool(bool value) {
    CVariant result;
    // VARIANT_TRUE is -1, not 1, so the bool cannot be stored as it is.
    result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    result.vt = VT_BOOL;
    return result;
}

CVariant CVariant::FromLong(LONG value) {
    CVariant result;
    result.lVal = value;
    result.vt = VT_I4;
    return result;
}

CVariant CVariant::FromUlong(ULONG value) {
    CVariant result;
    result.ulVal = value;
    result.vt = VT_UI4;
    return result;
}

CVariant CVariant::FromHyper(LONGLONG value) {
    CVariant result;
    result.cyVal.int64 = value;
    result.vt = VT_CY;
    return result;
}

CVariant CVariant::FromDate(DATE value) {
    CVariant result;
    result.date = value;
    result.vt = VT_DATE;
    return result;
}

CVariant CVariant::FromText(std::wstring_view text) {
    CVariant result;
    result.bstrVal = CBstr(text).Release();
    result.vt = VT_BSTR;
    return result;
}

CVariant CVariant::FromBytes(ByteView bytes) {
    CVariant result;
    result.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    // Must precede setting vt and the copy, which reads the array's data pointer.
    Require(result.parray, E_OUTOFMEMORY);
    result.vt = VT_ARRAY | VT_UI1;
    std::ranges::copy(bytes, static_cast<BYTE*>(result.parray->pvData));
    return result;
}

CVariant CVariant::FromObject(IUnknown* object) {
    // A plain VARIANT has no destructor, so the caller's reference is not released here; the copy
    // returned below adds its own.
    VARIANT borrowed{};
    borrowed.punkVal = object;
    borrowed.vt = VT_UNKNOWN;
    return CVariant(borrowed);
}

CVariant CVariant::Converted(const VARIANT& source, VARTYPE type) {
    CVariant result;
    Check(VariantChangeType(&result, const_cast<VARIANT*>(&source), 0, type));
    return result;
}

CKivVariantArray CopyVariantArray(std::span<const VARIANT> values) {
    CKivVariantArray copies(values.size());
    // Should a copy throw midway, the array frees the values already stored, and the rest are
    // still VT_EMPTY.
    std::ranges::transform(values, copies.begin(), [](const VARIANT& value) { return CVariant(value).Release(); });
    return copies;
}

CKivVariantArray MakeVariantArray(CVariant value) {
    CKivVariantArray values(1);
    values[0] = value.Release();
    return values;
}
