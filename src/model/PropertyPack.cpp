#include "model/PropertyPack.h"

HRESULT CKivTvrPropertyPack::GetPropertyIds(ULONG* count, LONG** ids) {
    return Guarded([&] {
        Require(count && ids, E_POINTER);
        CTaskArray<LONG> keys(m_properties.size());
        std::ranges::transform(m_properties, keys.begin(), [](const auto& property) { return property.first; });
        keys.ReleaseTo(count, ids);
    });
}

HRESULT CKivTvrPropertyPack::GetPropertyValues(LONG id, ULONG* count, VARIANT** values) {
    return Guarded([&] {
        Require(count && values, E_POINTER);
        const auto property = m_properties.find(id);
        if (property == m_properties.end()) {
            return E_FAIL;
        }
        CopyVariantArray(property->second).ReleaseTo(count, values);
        return S_OK;
    });
}

HRESULT CKivTvrPropertyPack::SetPropertyValues(LONG id, ULONG count, const VARIANT* values) {
    return Guarded([&] {
        Require(values || count == 0, E_POINTER);
        m_properties.insert_or_assign(id, CopyVariantArray({values, count}));
    });
}
