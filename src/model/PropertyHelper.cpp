#include "model/PropertyHelper.h"

#include "model/values/PropertyKinds.h"

namespace {

constexpr std::size_t kLongestText = 120;
constexpr SField<BYTE> kFrameEncoding{5};
constexpr SBytesField kFrameText{6, kLongestText};
constexpr BYTE kBigEndianUtf16 = 2;
constexpr LONG kFromDatabase = 1;

ValueList ToValues(std::optional<EValueKind> kind, std::span<const VARIANT> variants, EKivCharacterSet set,
                   HRESULT whenRefused) {
    Require(!variants.empty(), E_FAIL);
    ValueList values;
    for (const VARIANT& variant : variants) {
        std::optional<CKivBaseType> value = CreatePropertyValue(kind, variant, set);
        Require(value, whenRefused);
        values.push_back(std::move(*value));
    }
    return values;
}

} // namespace

CKivVariantArray CKivPropertyHelper::ValuesToVariants(ValueView values) {
    Require(!values.empty(), E_INVALIDARG);
    CKivVariantArray variants(values.size());
    std::ranges::transform(values, variants.begin(),
                           [](const CKivBaseType& value) { return value.GetVariant().Release(); });
    return variants;
}

ValueList CKivPropertyHelper::ItemVariantsToValues(EKivItemProperty id, std::span<const VARIANT> values) const {
    return ToValues(GetItemPropertyValueType(id), values, m_characterSet, E_OUTOFMEMORY);
}

ValueList CKivPropertyHelper::MediumVariantsToValues(EKivMediumProperty id, std::span<const VARIANT> values) const {
    return ToValues(GetMediumPropertyValueType(id), values, m_characterSet, E_OUTOFMEMORY);
}

void CKivPropertyHelper::SetItemPropertyValue(ItemId item, EKivItemProperty id, const VARIANT& value) const {
    Check(m_contents.SetItemProperty(
        item, id, ToValues(GetItemPropertyValueType(id), {&value, 1}, m_characterSet, E_UNEXPECTED)));
}

void CKivPropertyHelper::SetMediumPropertyValue(EKivMediumProperty id, const VARIANT& value) const {
    Check(m_contents.SetMediumProperty(id, MediumVariantsToValues(id, {&value, 1})));
}

CKivTextFringeType CQadPropertyHelper::TextOfField(ByteView field) const {
    CKivTextFringeType text;
    text.SetData(m_characterSet, field.first(std::min(field.size(), kLongestText)), kFromDatabase);
    return text;
}

std::wstring CQadPropertyHelper::DecodeText(ByteView field) const {
    return std::wstring(TextOfField(field).GetTextString());
}

std::wstring CQadPropertyHelper::DecodeFrameText(ByteView frame) const {
    const CByteReader reader(frame, E_INVALIDARG);
    Require(reader.Get(kFrameEncoding) == kBigEndianUtf16, E_INVALIDARG);
    return DecodeText(reader.Get(kFrameText));
}

void CQadPropertyHelper::SetItemRawText(ItemId item, EKivItemProperty id, ByteView field) const {
    m_contents.SetItemValue(item, id, CKivBaseType::FromText(TextOfField(field)));
}

void CQadPropertyHelper::SetMediumRawText(EKivMediumProperty id, ByteView field) const {
    Check(m_contents.SetMediumProperty(id, ValueList{CKivBaseType::FromText(TextOfField(field))}));
}

void CQadPropertyHelper::SetMediumText(EKivMediumProperty id, std::wstring_view text) const {
    Check(m_contents.SetMediumProperty(id, ValueList{CKivBaseType::FromText(text)}));
}
