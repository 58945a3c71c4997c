#include "platform/Variant.h"
#include "sim/converters/components/Components.h"

#include <map>

namespace sim {
namespace {

/// Both interfaces reach the same attributes.
class CBinaryProp final : public CComObject<ITvrBinaryProp, ITvrBinaryProp2> {
public:
    STDMETHODIMP GetProperty(ULONG attributeId, VARIANT* value) override {
        const auto found = m_attributes.find(attributeId);
        return found == m_attributes.end() ? E_FAIL : VariantCopy(value, &found->second);
    }

    STDMETHODIMP PutProperty(ULONG attributeId, VARIANT value) override {
        return Guarded([&] { m_attributes[attributeId] = CVariant(value); });
    }

    STDMETHODIMP GetData(ULONG* size, BYTE** data) override {
        return Guarded([&] { CTaskArray<BYTE>::CopyOf(m_data).ReleaseTo(size, data); });
    }

    STDMETHODIMP SetData(ULONG size, const BYTE* data) override {
        return Guarded([&] { m_data.assign(data, data + size); });
    }

    STDMETHODIMP Slot3() override { return E_NOTIMPL; }
    STDMETHODIMP Slot4() override { return E_NOTIMPL; }
    STDMETHODIMP Slot5() override { return E_NOTIMPL; }
    STDMETHODIMP Slot6() override { return E_NOTIMPL; }
    STDMETHODIMP Slot7() override { return E_NOTIMPL; }
    STDMETHODIMP Slot8() override { return E_NOTIMPL; }

private:
    std::map<ULONG, CVariant> m_attributes;
    Bytes m_data;
};

} // namespace

ComPtr<IUnknown> CreateBinaryProp() {
    return ComPtr<ITvrBinaryProp>(MakeComObject<CBinaryProp>());
}

} // namespace sim
