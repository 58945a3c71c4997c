#pragma once

#include "platform/ComObject.h"
#include "platform/Variant.h"
#include "tva/property/FileProperty.h"

namespace Tpd::TVA {

/// A binary value of a file property: a block of bytes with attributes (`eProp_Binary_...`). It travels in a
/// VT_UNKNOWN VARIANT, and never leaves the DLL.
struct ITvaFileBinaryProperty : IUnknown {
    /// Null when there is no such attribute.
    virtual const VARIANT* GetProperty(EPropertyId attribute) const = 0;
    virtual void PutProperty(EPropertyId attribute, CVariant value) = 0;

    virtual bool HasData() const = 0;
    /// Valid until the next `SetData`. Throws E_FAIL when there is no data.
    virtual ByteView GetData() const = 0;
    /// Throws E_POINTER for a block that is not there, as opposed to an empty one.
    virtual void SetData(ByteView data) = 0;
};

/// Without any bytes, the new object has no data.
ComPtr<ITvaFileBinaryProperty> CreateBinaryProperty(ByteView data = {});

} // namespace Tpd::TVA

KIV_DECLARE_UUID(Tpd::TVA::ITvaFileBinaryProperty, "B63BDE39-4CCD-462D-8384-88B25C0FA9AF")

/// The object in a VT_UNKNOWN value as an `Interface`; null for anything else.
template <class Interface>
ComPtr<Interface> ObjectOf(const VARIANT& value) {
    ComPtr<Interface> object;
    if (value.vt == VT_UNKNOWN && value.punkVal) {
        value.punkVal->QueryInterface(IID_PPV_ARGS(object.GetAddressOf()));
    }
    return object;
}
