#pragma once

#include "platform/ComObject.h"
#include "platform/Variant.h"

#include <map>

/// Carries properties from one party to another, knowing nothing of what they mean. For one thread at a time.
class CKivTvrPropertyPack final : public CComObject<IKivTvrPropertyPack> {
public:
    /// In ascending order.
    STDMETHODIMP GetPropertyIds(ULONG* count, LONG** ids) override;
    /// E_FAIL for an id that was never set.
    STDMETHODIMP GetPropertyValues(LONG id, ULONG* count, VARIANT** values) override;
    STDMETHODIMP SetPropertyValues(LONG id, ULONG count, const VARIANT* values) override;

private:
    std::map<LONG, CKivVariantArray> m_properties;
};
