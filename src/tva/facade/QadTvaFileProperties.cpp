// Properties by each of the three numberings. What an ordinary track meets (no value, an id that a track file does not
// carry or cannot take) is answered without a throw or an error record.
#include "tva/conversion/QadTvaFilePropConv.h"
#include "tva/facade/QadTvaFile.h"

using namespace Tpd::TVA;

HRESULT CQadTvaFile::GetProperty(EPropertyId id, CKivVariantArray& values) {
    values.Reset();
    return id == eProp_None ? E_FAIL : Guarded([&] { values = File().GetProperty(id); });
}

HRESULT CQadTvaFile::PutProperty(EPropertyId id, std::span<const VARIANT> values) {
    return Guarded([&] {
        CTvaFile& file = File();
        m_changed = true;
        file.PutProperty(id, values);
    });
}

HRESULT CQadTvaFile::GetPropertyByKivId(EKivItemProperty id, CKivVariantArray& values) {
    return GetProperty(ConvertKivPropIdToTvaPropId(id), values);
}

ULONG CQadTvaFile::NumberOrZero(EPropertyId id) {
    CKivVariantArray values;
    return SUCCEEDED(GetProperty(id, values)) ? values[0].ulVal : 0;
}

HRESULT CQadTvaFile::GetKivProperty(SKivItemPropertyInfo_& property) {
    if (!m_file) {
        return E_FAIL;
    }
    property.m_ulCount = 0;
    property.m_pvaValue = nullptr;
    property.m_hrResult = Guarded([&] { return ReadKivProperty(property); });
    return property.m_hrResult;
}

HRESULT CQadTvaFile::ReadKivProperty(SKivItemPropertyInfo_& property) {
    const EKivItemProperty id = property.m_eProperty;
    if (id == e_lItemAudio_TvaCodecInfo || id == e_lItemRight_E_ID) {
        const STvaAudioHead header = GetAudioHeader();
        const ULONG word = id == e_lItemAudio_TvaCodecInfo ? header.Get(STvaAudioHead::kCodecWord)
                                                           : header.Get(STvaAudioHead::kFileFormat);
        SetValues(property, MakeVariantArray(CVariant::FromUlong(word)));
        return S_OK;
    }
    CKivVariantArray values;
    if (const HRESULT result = GetPropertyByKivId(id, values); FAILED(result)) {
        return result;
    }
    if (values.empty()) {
        return E_KIV_NOVALUE;
    }
    SetValues(property, CQadTvaFilePropConv::CTvaToKiv::Convert(id, values));
    return S_OK;
}

HRESULT CQadTvaFile::GetTpcProperty(ULONG tpcId, CKivVariantArray& values) {
    values.Reset();
    return Guarded([&] {
        const std::vector<EPropertyId> ids = CQadTvaFilePropConv::ConvertTpcPropIdToTvaPropIds(tpcId);
        if (ids.empty()) {
            return E_FAIL;
        }
        std::vector<CKivVariantArray> owners;
        std::vector<VARIANT> collected;
        for (const EPropertyId id : ids) {
            std::ranges::copy(owners.emplace_back(File().GetProperty(id)), std::back_inserter(collected));
        }
        values = CQadTvaFilePropConv::CTvaToTpc::Convert(tpcId, collected);
        return S_OK;
    });
}

HRESULT CQadTvaFile::PutTpcProperty(ULONG tpcId, std::span<const VARIANT> values) {
    return Guarded([&] {
        CTvaFile& file = File();
        const std::vector<EPropertyId> ids = CQadTvaFilePropConv::ConvertTpcPropIdToTvaPropIds(tpcId);
        if (ids.empty() || !IsWritableProperty(ids.front())) {
            return E_FAIL;
        }
        const CKivVariantArray converted = CQadTvaFilePropConv::CTpcToTva::Convert(tpcId, values);
        for (const EPropertyId id : ids) {
            file.PutProperty(id, converted);
            m_changed = true;
        }
        return S_OK;
    });
}
