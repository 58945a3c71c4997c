#include "engine/player/PlayerAnswers.h"

#include "api/ResultCodes.h"
#include "engine/AudioTypes.h"
#include "engine/ListAnswer.h"
#include "engine/dispatcher/FamilyAnswers.h"
#include "platform/Text.h"
#include "platform/Variant.h"
#include "transfer/Capabilities.h"

namespace {

constexpr LONG kDeviceFeatures = 0x1D400C03;
constexpr LONG kFeatureOfQal = 0x40000000;
constexpr LONG kFeatureOfTvaWma = 0x20000000;
constexpr LONG kMediumFeatures = 0x3F00D;
constexpr LONG kDeviceCharSets = 16384;

constexpr std::array<ULONG, 6> kFunctionIds{0xF0001, 0xF0002, 0xF0003, 0xF0004, 0xF0005, 0xF0006};

bool IsFunctionId(ULONG id) {
    return id >= kFunctionIds.front() && id <= kFunctionIds.back();
}

} // namespace

HRESULT AnswerDeviceCaps(const CPlayer& player, SKivDeviceCaps_** caps) {
    return Guarded([&] {
        Require(caps, E_INVALIDARG);
        Require(player.IsInitialized(), E_KIV_NOTINITIALIZED);
        auto record = CTaskRecord<SKivDeviceCaps_>::Make();
        record->m_lDeviceFeatures = kDeviceFeatures | (player.Capabilities() & e_Capability_Qal ? kFeatureOfQal : 0) |
                                    (player.Capabilities() & e_Capability_TvaWma ? kFeatureOfTvaWma : 0);
        record->m_lMediumFeatures = kMediumFeatures;
        record->m_lDeviceCharSets = kDeviceCharSets;
        *caps = record.Release();
    });
}

HRESULT AnswerAudioTypes(const CPlayer& player, ULONG* count, SKivAudioType_** types) {
    return Guarded([&] {
        Require(player.IsInitialized(), E_KIV_NOTINITIALIZED);
        return AnswerList(AudioTypesOfPlayer(player.Capabilities()), count, types);
    });
}

HRESULT AnswerMediumPropertyIds(const CPlayer& player, ULONG* count, EKivMediumProperty** ids) {
    return player.IsInitialized() ? family::GetSupportedMediumProperties(count, ids) : E_KIV_NOTINITIALIZED;
}

HRESULT AnswerSupportedFunctions(const CPlayer& player, ULONG* count, ULONG** functionIds) {
    return Guarded([&] {
        Require(count && functionIds, E_INVALIDARG);
        const auto ids = std::span(kFunctionIds).first(player.DeviceInfo() ? kFunctionIds.size() : 0);
        CTaskArray<ULONG>::CopyOf(ids).ReleaseTo(count, functionIds);
    });
}

HRESULT AnswerFunctionStatus(ULONG count, SKivMediumPropertyInfo_* statuses) {
    if (!statuses) {
        return E_INVALIDARG;
    }
    for (SKivMediumPropertyInfo_& status : std::span(statuses, count)) {
        status.m_hrResult = IsFunctionId(status.m_eProperty) ? E_KIV_NOTCHANGEABLE : E_KIV_NOTSUPPORTED;
    }
    return count == 0 ? S_OK : S_FALSE;
}

HRESULT AnswerDeviceInfoStrings(const CPlayer& player, ULONG count, const ULONG* functionIds,
                                SKivMediumPropertyInfo_** results) {
    return Guarded([&] {
        Require(count != 0 && functionIds && results, E_INVALIDARG);
        CTaskArray<SKivMediumPropertyInfo_> records(count);
        HRESULT overall = S_OK;
        for (ULONG i = 0; i < count; ++i) {
            const ULONG id = functionIds[i];
            records[i].m_eProperty = static_cast<EKivMediumProperty>(id);
            if (IsFunctionId(id) && player.DeviceInfo()) {
                const std::string& text = player.DeviceInfo()->texts[id - kFunctionIds.front()];
                SetValues(records[i], MakeVariantArray(CVariant::FromText(ToWide(text, CP_ACP))));
            } else {
                records[i].m_hrResult = IsFunctionId(id) ? E_KIV_NODEVICEINFO : E_UNEXPECTED;
                overall = S_FALSE;
            }
        }
        *results = records.Release();
        return overall;
    });
}
