#include "tva/conversion/BinaryConversion.h"

#include "api/PcFileProperties.h"
#include "foundation/Trace.h"

namespace Tpd::TVA {
namespace {

struct SAttributePair {
    EPropertyId tva;
    ULONG tpc;
};

constexpr SAttributePair kMainAttributes[] = {
    {eProp_Binary_Mime, tpcBinary_mime},
    {eProp_Binary_FileName, tpcBinary_fileName},
    {eProp_Binary_FirstNote, tpcBinary_firstNote},
    {eProp_Binary_SecondNote, tpcBinary_secondNote},
};
constexpr SAttributePair kFurtherAttributes[] = {
    {eProp_Binary_FirstText, tpcBinary_firstText},
    {eProp_Binary_SecondText, tpcBinary_secondText},
};

/// Calls `visit` for each attribute that the component can hold, with the interface through which it does.
template <class Visit>
void ForEachAttribute(ITvrBinaryProp& component, Visit visit) {
    for (const SAttributePair& pair : kMainAttributes) {
        visit(component, pair);
    }
    ComPtr<ITvrBinaryProp2> further;
    if (SUCCEEDED(component.QueryInterface(IID_PPV_ARGS(further.GetAddressOf())))) {
        for (const SAttributePair& pair : kFurtherAttributes) {
            visit(*further.Get(), pair);
        }
    }
}

CVariant CopyOfOtherValue(const VARIANT& value) {
    if (value.vt == VT_UNKNOWN) {
        AppendLogText("invalid variant value.");
    }
    return CVariant(value);
}

} // namespace

void ConvertBinaryToTpc(const ITvaFileBinaryProperty& source, ITvrBinaryProp& target) {
    const ByteView data = source.GetData();
    Check(target.SetData(static_cast<ULONG>(data.size()), data.data()));
    ForEachAttribute(target, [&](auto& component, SAttributePair pair) {
        if (const VARIANT* value = source.GetProperty(pair.tva)) {
            component.PutProperty(pair.tpc, *value);
        }
    });
}

void ConvertBinaryFromTpc(ITvrBinaryProp& source, ITvaFileBinaryProperty& target) {
    CTaskArray<BYTE> data;
    Check(source.GetData(data.PutCount(), data.Put()));
    target.SetData(data);
    ForEachAttribute(source, [&](auto& component, SAttributePair pair) {
        CVariant value;
        if (SUCCEEDED(component.GetProperty(pair.tpc, value.Put()))) {
            target.PutProperty(pair.tva, std::move(value));
        }
    });
}

CVariant BinaryValueToTpc(const VARIANT& value) {
    const auto source = ObjectOf<ITvaFileBinaryProperty>(value);
    if (!source) {
        return CopyOfOtherValue(value);
    }
    ComPtr<ITvrBinaryProp> target;
    Check(CoCreateInstance(__uuidof(TvrBinaryProp), nullptr, CLSCTX_ALL, IID_PPV_ARGS(target.GetAddressOf())),
          "pTvrBinaryProp.CoCreateInstance() failed.[0x%08X]");
    Logged([&] { ConvertBinaryToTpc(*source.Get(), *target.Get()); }, "CTvaToTpc::Convert() failed.[0x%08X]");
    return CVariant::FromObject(target.Get());
}

CVariant BinaryValueFromTpc(const VARIANT& value) {
    const auto source = ObjectOf<ITvrBinaryProp>(value);
    if (!source) {
        return CopyOfOtherValue(value);
    }
    const auto target = CreateBinaryProperty();
    Logged([&] { ConvertBinaryFromTpc(*source.Get(), *target.Get()); }, "CTpcToTva::Convert() failed.[0x%08X]");
    return CVariant::FromObject(target.Get());
}

CVariant SoundProfileToBytes(const VARIANT& value) {
    Require(value.vt == VT_UNKNOWN, E_UNEXPECTED, "invalid variant type.");
    const auto profile = ObjectOf<ITvaFileBinaryProperty>(value);
    Require(profile, E_UNEXPECTED, "invalid variant value.");
    const ByteView data = Logged([&] { return profile->GetData(); }, "pTvaBinaryProp->GetData() failed.[0x%08X]");
    return Logged([&] { return CVariant::FromBytes(data); }, "sa.Create() failed.[0x%08X]");
}

CVariant SoundProfileFromBytes(const VARIANT& value) {
    Require(value.vt == (VT_ARRAY | VT_UI1), E_UNEXPECTED, "invalid variant type.");
    ByteView data;
    if (const SAFEARRAY* array = value.parray) {
        data = {static_cast<const BYTE*>(array->pvData), array->rgsabound[0].cElements};
    }
    const auto profile = CreateBinaryProperty(data);
    profile->PutProperty(eProp_Binary_Mime, CVariant::FromText(kSoundProfileMime));
    return CVariant::FromObject(profile.Get());
}

} // namespace Tpd::TVA
