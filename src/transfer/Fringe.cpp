#include "transfer/Fringe.h"

#include "api/PcFileProperties.h"
#include "platform/Bstr.h"
#include "platform/Text.h"

namespace {

/// An empty text is no value.
bool HasValue(const CKivVariantArray& values) {
    return !values.empty() && (values[0].vt != VT_BSTR || !BstrView(values[0].bstrVal).empty());
}

void SetValuesIn(IKivTvrPropertyPack& pack, ULONG id, std::span<const VARIANT> values) {
    pack.SetPropertyValues(static_cast<LONG>(id), static_cast<ULONG>(values.size()), values.data());
}

void SetLengthFromSeconds(IKivTvrPropertyPack& pack, const VARIANT& seconds) {
    constexpr LONGLONG kMillisecondsPerSecond = 1000;
    Guarded([&] {
        const LONGLONG milliseconds = CVariant::Converted(seconds, VT_I4).lVal * kMillisecondsPerSecond;
        Require(std::in_range<LONG>(milliseconds), DISP_E_OVERFLOW);
        SetValuesIn(pack, tpcTrack_length, MakeVariantArray(CVariant::FromLong(static_cast<LONG>(milliseconds))));
    });
}

/// A track number such as "07/12", track 7 of 12, keeps the digits that it begins with: the player's audio file holds
/// digits alone, and would refuse the whole text.
CKivVariantArray TrackNumberOf(CKivVariantArray values) {
    if (values.size() != 1 || values[0].vt != VT_BSTR) {
        return values;
    }
    const std::wstring_view text = BstrView(values[0].bstrVal);
    const std::wstring_view digits = LeadingDigits(text);
    return digits.empty() || digits.size() == text.size() ? std::move(values)
                                                          : MakeVariantArray(CVariant::FromText(digits));
}

} // namespace

CKivVariantArray ValuesIn(IKivTvrPropertyPack& pack, ULONG id) {
    CKivVariantArray values;
    if (FAILED(pack.GetPropertyValues(static_cast<LONG>(id), values.PutCount(), values.Put()))) {
        values.Reset();
    }
    return values;
}

HRESULT CopyPcFileFringe(IKivTvrPropertyPack& pack, ITvrPcFile& source) {
    LONG count = 0;
    if (const HRESULT counted = source.GetPropertyCount(&count); FAILED(counted)) {
        return counted;
    }
    for (LONG index = 0; index < count; ++index) {
        ULONG id = 0;
        CKivVariantArray values;
        if (FAILED(source.GetPropertyByIndex(index, &id, values.PutCount(), values.Put())) || !HasValue(values)) {
            continue;
        }
        if (id == tpcTrack_number) {
            SetValuesIn(pack, id, TrackNumberOf(std::move(values)));
        } else if (id != tpcTrack_length) {
            SetValuesIn(pack, id == tpcTrack_duration ? tpcTrack_length : id, values);
        } else if (ValuesIn(pack, tpcTrack_length).empty()) {
            SetLengthFromSeconds(pack, values[0]);
        }
    }
    return S_OK;
}

HRESULT CopyFringe(CQadTvaFile& file, IKivTvrPropertyPack& pack) {
    CTaskArray<LONG> ids;
    if (const HRESULT listed = pack.GetPropertyIds(ids.PutCount(), ids.Put()); FAILED(listed)) {
        return listed;
    }
    for (const LONG id : ids) {
        if (const CKivVariantArray values = ValuesIn(pack, id); !values.empty()) {
            file.PutTpcProperty(id, values);
        }
    }
    return S_OK;
}

void MergeFringe(CQadTvaFile& file, IKivTvrPropertyPack& pack) {
    CTaskArray<LONG> ids;
    if (FAILED(pack.GetPropertyIds(ids.PutCount(), ids.Put()))) {
        return;
    }
    for (const LONG id : ids) {
        if (CKivVariantArray present; SUCCEEDED(file.GetTpcProperty(id, present)) && HasValue(present)) {
            continue;
        }
        if (const CKivVariantArray values = ValuesIn(pack, id); !values.empty()) {
            file.PutTpcProperty(id, values);
        }
    }
}
