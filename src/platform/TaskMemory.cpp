/*
 * Allocates the zeroed blocks behind CTaskArray and frees what each kind of element owns.
 * CTaskArray calls FreeContents for every element before it frees the block, and the property
 * records go back through CTaskArray to free their nested values. Each pointer freed here is set
 * to null, so freeing a record twice does no harm.
 */
#include "platform/TaskMemory.h"

#include "platform/Failure.h"

#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

void FreeStrings(std::initializer_list<BSTR*> strings) {
    for (BSTR* text : strings) {
        FreeContents(*text);
    }
}

template <class PropertyInfo>
void FreeValues(PropertyInfo& property) {
    // Pointer and count leave the record first; the temporary array then clears each VARIANT and
    // frees the block.
    CTaskArray<VARIANT>::Adopt(std::exchange(property.m_pvaValue, nullptr), std::exchange(property.m_ulCount, 0))
        .Reset();
}

} // namespace

void* AllocateTaskMemory(std::size_t count, std::size_t elementSize) {
    // Dividing avoids the overflow that multiplying could cause: with 16-byte elements the highest
    // count is 268435455.
    Require(count <= std::numeric_limits<ULONG>::max() / elementSize, E_OUTOFMEMORY);
    const std::size_t size = count * elementSize;
    void* block = CoTaskMemAlloc(std::max<std::size_t>(size, 1));
    Require(block, E_OUTOFMEMORY);
    // Zeroes make a new element valid for FreeContents before it is filled: null strings and
    // VT_EMPTY.
    return std::memset(block, 0, size);
}

void FreeContents(BSTR& text) {
    SysFreeString(std::exchange(text, nullptr));
}

void FreeContents(VARIANT& value) {
    VariantClear(&value);
}

void FreeContents(SKivDeviceInfo_& info) {
    FreeStrings({&info.m_bstrDeviceId, &info.m_bstrDeviceName, &info.m_bstrDeviceFriendlyName, &info.m_bstrVendorName,
                 &info.m_bstrProductName, &info.m_bstrFirmwareVersion});
}

void FreeContents(SKivMediumInfo_& info) {
    FreeStrings({&info.m_bstrDeviceId, &info.m_bstrMediumName, &info.m_bstrVendorName, &info.m_bstrProductName,
                 &info.m_bstrFirmwareVersion});
}

void FreeContents(SKivSupportedInfo_& info) {
    FreeStrings({&info.m_bstrCategory, &info.m_bstrVersion});
}

void FreeContents(SKivItemPropertyInfo_& property) {
    FreeValues(property);
}

void FreeContents(SKivMediumPropertyInfo_& property) {
    FreeValues(property);
}
