/*
 * Keeps a block of bytes and its attributes in one COM object, so that both can travel in a single
 * VARIANT. The bytes are optional, which keeps an empty block apart from no block, and GetData
 * serves a view of the object's own copy.
 */
#include "tva/property/BinaryProperty.h"

#include "tva/LibraryCall.h"

#include <map>
#include <optional>

namespace Tpd::TVA {
namespace {

class CTvaFileBinaryProperty final : public CComObject<ITvaFileBinaryProperty> {
public:
    const VARIANT* GetProperty(EPropertyId attribute) const override {
        const auto found = m_Attributes.find(attribute);
        return found == m_Attributes.end() ? nullptr : &found->second;
    }

    void PutProperty(EPropertyId attribute, CVariant value) override { m_Attributes[attribute] = std::move(value); }

    bool HasData() const override { return m_data.has_value(); }

    ByteView GetData() const override {
        if (!m_data) {
            const CTpdLogScope scope("Tpd::TVA::CTvaFileBinaryProperty::GetData");
            AppendLogTextAndThrow(E_FAIL, "No data.");
        }
        return *m_data;
    }

    void SetData(ByteView data) override {
        if (!data.data()) {
            const CTpdLogScope scope("Tpd::TVA::CTvaFileBinaryProperty::SetData");
            AppendLogTextAndThrow(E_POINTER, "pData is null.");
        }
        // The bytes are copied, so the caller's block may go away afterwards; replacing the old
        // copy ends earlier views from GetData.
        m_data = Bytes(data.begin(), data.end());
    }

private:
    std::map<EPropertyId, CVariant> m_Attributes;
    std::optional<Bytes> m_data;
};

} // namespace

ComPtr<ITvaFileBinaryProperty> CreateBinaryProperty(ByteView data) {
    const auto property = MakeComObject<CTvaFileBinaryProperty>();
    // SetData is skipped for an empty view, whose pointer may be null and would raise E_POINTER;
    // HasData then stays false.
    if (!data.empty()) {
        property->SetData(data);
    }
    return property;
}

} // namespace Tpd::TVA
