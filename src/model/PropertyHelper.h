#pragma once

#include "model/MediumContents.h"

#include <functional>

/// Turns the interface's VARIANTs into typed values and back. Whatever fails here throws its HRESULT.
class CKivPropertyHelper {
public:
    CKivPropertyHelper(CQadMediumContents& contents, EKivCharacterSet set)
        : m_contents(contents), m_characterSet(set) {}

    static CKivVariantArray ValuesToVariants(ValueView values);
    ValueList ItemVariantsToValues(EKivItemProperty id, std::span<const VARIANT> values) const;
    ValueList MediumVariantsToValues(EKivMediumProperty id, std::span<const VARIANT> values) const;

    void SetItemPropertyValue(ItemId item, EKivItemProperty id, const VARIANT& value) const;
    void SetMediumPropertyValue(EKivMediumProperty id, const VARIANT& value) const;

protected:
    CQadMediumContents& m_contents;
    EKivCharacterSet m_characterSet; // of new text values
};

/// Adds the database's fixed-size text fields, and short ways to read and write a property's one value.
class CQadPropertyHelper : public CKivPropertyHelper {
public:
    using CKivPropertyHelper::CKivPropertyHelper;

    /// A text field: at most 60 units, in the helper's character set.
    std::wstring DecodeText(ByteView field) const;
    /// The text field of a 128-byte tag frame, which must say that it holds big-endian UTF-16.
    std::wstring DecodeFrameText(ByteView frame) const;
    void SetItemRawText(ItemId item, EKivItemProperty id, ByteView field) const;
    void SetMediumRawText(EKivMediumProperty id, ByteView field) const;

    void SetItemText(ItemId item, EKivItemProperty id, std::wstring_view text) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromText(text));
    }
    void SetItemUlong(ItemId item, EKivItemProperty id, ULONG value) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromUlong(value));
    }
    void SetItemLong(ItemId item, EKivItemProperty id, LONG value) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromLong(value));
    }
    void SetItemHyper(ItemId item, EKivItemProperty id, LONGLONG value) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromHyper(value));
    }
    void SetItemBool(ItemId item, EKivItemProperty id, bool value) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromBool(value));
    }
    void SetItemPropertyBytes(ItemId item, EKivItemProperty id, ByteView bytes) const {
        m_contents.SetItemValue(item, id, CKivBaseType::FromBytes(bytes));
    }
    void SetMediumText(EKivMediumProperty id, std::wstring_view text) const;

    // The first value. Without one, these throw E_KIV_NOVALUE.
    ULONG GetOneItemProperty(ItemId item, EKivItemProperty id) const { return First(item, id).GetUlong(); }
    LONG GetOneItemPropertyLong(ItemId item, EKivItemProperty id) const { return First(item, id).GetLong(); }
    LONGLONG GetOneItemPropertyHyper(ItemId item, EKivItemProperty id) const { return First(item, id).GetHyper(); }
    bool GetOneItemPropertyBool(ItemId item, EKivItemProperty id) const { return First(item, id).GetBool(); }
    ByteView GetOneItemPropertyBytes(ItemId item, EKivItemProperty id) const { return First(item, id).GetBytes(); }
    std::wstring GetOneItemPropertyText(ItemId item, EKivItemProperty id) const { return First(item, id).GetText(); }
    CVariant GetOneItemPropertyVariant(ItemId item, EKivItemProperty id) const { return First(item, id).GetVariant(); }
    std::wstring GetOneMediumPropertyText(EKivMediumProperty id) const {
        return m_contents.GetMediumProperty(id).front().GetText();
    }

    // The same where it is ordinary to have none.
    bool Has(ItemId item, EKivItemProperty id) const { return !m_contents.FindItemProperty(item, id).empty(); }
    bool IsSet(ItemId item, EKivItemProperty flag) const { return FirstOr(item, flag, &CKivBaseType::GetBool, false); }
    ULONG UlongOr(ItemId item, EKivItemProperty id, ULONG otherwise) const {
        return FirstOr(item, id, &CKivBaseType::GetUlong, otherwise);
    }
    LONGLONG HyperOr(ItemId item, EKivItemProperty id, LONGLONG otherwise) const {
        return FirstOr(item, id, &CKivBaseType::GetHyper, otherwise);
    }
    std::wstring TextOrEmpty(ItemId item, EKivItemProperty id) const {
        return FirstOr(item, id, &CKivBaseType::GetText, std::wstring());
    }
    /// Of a text property only, and lent until the item is next changed: for sorting, where a copy would cost most.
    std::wstring_view TextViewOrEmpty(ItemId item, EKivItemProperty id) const {
        const auto view = [](const CKivBaseType& value) { return value.AsText().GetTextString(); };
        return FirstOr(item, id, view, std::wstring_view());
    }

private:
    const CKivBaseType& First(ItemId item, EKivItemProperty id) const {
        return m_contents.GetItemProperty(item, id).front();
    }
    template <class Getter, class Value>
    Value FirstOr(ItemId item, EKivItemProperty id, Getter getter, Value otherwise) const {
        const ValueView values = m_contents.FindItemProperty(item, id);
        return values.empty() ? otherwise : std::invoke(getter, values.front());
    }
    CKivTextFringeType TextOfField(ByteView field) const;
};
