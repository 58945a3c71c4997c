/*
 * Reads and writes properties of the medium in batches, with a result in each record. A read first
 * refreshes the values that have to be worked out, stores them in the library and then fetches
 * them like the rest. A write converts the host's variants, stores them and raises a change. An
 * error in one record is caught there, so the records after it are still handled.
 */
#include "engine/edit/MediumProperties.h"

#include "engine/edit/TextLimits.h"
#include "foundation/Trace.h"

namespace {

/// Works out the values that are not simply stored. Throws for an id that is not answered.
void PrepareGetMediumProperty(CLibrary& library, EKivMediumProperty id) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::PrepareGetMediumProperty");
    if (id == e_lMediumProperty_ExpectedTrackDescriptorNumber) {
        TakeExpectedTrackDescriptorNumber(library);
    } else if (id == e_lMediumProperty_BehaviorType) {
        library.properties.SetMediumPropertyValue(id, CVariant::FromLong(library.mode.JudgeBehaviorType()));
    } else {
        // These two need no preparation and are read as they are stored; other ids are refused.
        Require(id == e_lMediumProperty_MediumName || id == e_lMediumProperty_FormatLegal, E_KIV_NOTSUPPORTED);
    }
}

CKivVariantArray ReadMediumProperty(CLibrary& library, EKivMediumProperty id) {
    // Answered before the preparation, which would refuse this id.
    if (id == e_lMediumProperty_State) {
        return MakeVariantArray(CVariant::FromLong(0));
    }
    PrepareGetMediumProperty(library, id);
    return VariantsForHost(library.contents.GetMediumProperty(id), CFringeItem::kMaxTextLength);
}

HRESULT WriteMediumProperty(CLibrary& library, EKivMediumProperty id, std::span<const VARIANT> variants) {
    Require(id == e_lMediumProperty_MediumName, E_INVALIDARG);
    ValueList values;
    // Whatever made the conversion fail, the caller sees E_INVALIDARG, and nothing has been stored
    // yet.
    Require(SUCCEEDED(Guarded([&] { values = library.properties.MediumVariantsToValues(id, variants); })),
            E_INVALIDARG);
    Check(library.contents.SetMediumProperty(id, values));
    library.changes.Raise(e_Change_MediumProperty);
    const bool anyNull = std::ranges::any_of(variants, [](const VARIANT& v) { return v.vt == VT_BSTR && !v.bstrVal; });
    // By now the values are stored and the change is raised, so E_INVALIDARG for a null string
    // does not mean that the medium is unchanged.
    return anyNull ? E_INVALIDARG : StoredResult(values, CFringeItem::kMaxTextLength);
}

HRESULT OverallResultOf(std::span<const SKivMediumPropertyInfo_> records) {
    // FAILED is false for S_FALSE, so a record with that result does not turn the overall answer
    // into S_FALSE.
    return std::ranges::any_of(records, [](const auto& record) { return FAILED(record.m_hrResult); }) ? S_FALSE : S_OK;
}

} // namespace

ULONG TakeExpectedTrackDescriptorNumber(CLibrary& library) {
    const std::optional<ULONG> number = library.trackNumbers.Take();
    // When the numbers have run out this throws before the property is touched, which keeps its
    // last value.
    Require(number, E_KIV_TRACKLIMIT);
    TraceLine("#INFO# Next CFID %08x", *number);
    library.properties.SetMediumPropertyValue(e_lMediumProperty_ExpectedTrackDescriptorNumber,
                                              CVariant::FromUlong(*number));
    return *number;
}

HRESULT ReadMediumProperties(CLibrary& library, std::span<const EKivMediumProperty> ids,
                             std::span<SKivMediumPropertyInfo_> records) {
    // The records are indexed by the ids, so there must be at least as many records as ids.
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records[i].m_eProperty = ids[i];
        records[i].m_hrResult = Guarded([&] { SetValues(records[i], ReadMediumProperty(library, ids[i])); });
    }
    return OverallResultOf(records);
}

HRESULT WriteMediumProperties(CLibrary& library, std::span<SKivMediumPropertyInfo_> records) {
    for (SKivMediumPropertyInfo_& record : records) {
        record.m_hrResult = Guarded([&] { return WriteMediumProperty(library, record.m_eProperty, ValuesOf(record)); });
    }
    return OverallResultOf(records);
}
