#include "engine/AudioTypes.h"
#include "engine/CharacterSet.h"
#include "engine/ListAnswer.h"
#include "engine/dispatcher/FamilyAnswers.h"
#include "platform/Bstr.h"

namespace family {
namespace {

constexpr LONG kDeviceFeatures = 0x7D400C03;
constexpr LONG kMediumFeatures = 0x3F00D;
constexpr ULONG kMaxTracks = 65535;
constexpr ULONG kMaxGroups = 4096;
constexpr EKivCharacterSet kCharacterSet = e_lCharSet_UTF_16_BE;
constexpr EKivMedium kMedium = e_lMedium_HD;

/// Hands the host a record that `fill` has written.
template <class Record, class Fill>
HRESULT AnswerRecord(Record** answer, Fill fill) {
    return Guarded([&] {
        Require(answer, E_INVALIDARG);
        auto record = CTaskRecord<Record>::Make();
        fill(*record);
        *answer = record.Release();
    });
}

/// The fields that both kinds of capability record have. Playlists work, although their maximum stays 0.
template <class Caps>
void FillMediumCaps(Caps& caps) {
    caps.m_lMediumFeatures = kMediumFeatures;
    caps.m_lMediumCharSets = kCharacterSet;
    caps.m_lContentsCharSets = kCharacterSet;
    caps.m_ulMaxTracks = kMaxTracks;
    caps.m_ulMaxGroups = kMaxGroups;
}

} // namespace

HRESULT GetSupportedInfo(SKivSupportedInfo_** info) {
    return AnswerRecord(info, [](SKivSupportedInfo_& record) {
        record.m_bstrCategory = CBstr(L"QUBRA Audio Device").Release();
        record.m_bstrVersion = CBstr(L"v1.0").Release();
        record.m_lDevice = e_lDevice_Tolvo;
        record.m_lDeviceInterface = e_lDeviceInterface_USB;
        record.m_lAuthentication = e_lAuth_Bilateral;
        record.m_lDeviceClock = e_lDeviceClock_InternetClock | e_lDeviceClock_PdClock;
        record.m_lMedium = kMedium;
        record.m_lMediumFormat = e_lMediumFormat_FAT32;
    });
}

HRESULT GetSupportedCaps(SKivSupportedCaps_** caps) {
    return AnswerRecord(caps, [](SKivSupportedCaps_& record) {
        record.m_lDeviceFeatures = kDeviceFeatures;
        record.m_lDeviceCharSets = kCharacterSet;
        FillMediumCaps(record);
    });
}

HRESULT GetMediumCaps(SKivMediumCaps_** caps) {
    return AnswerRecord(caps, FillMediumCaps<SKivMediumCaps_>);
}

HRESULT GetDeviceSupportedMediums(ULONG* count, EKivMedium** mediums) {
    return AnswerList(std::array{kMedium}, count, mediums);
}

HRESULT GetSupportedAudioTypes(ULONG* count, SKivAudioType_** types) {
    return Guarded([&] { return AnswerList(AudioTypesOfFamily(), count, types); });
}

HRESULT GetExpectedCharacterSet(ULONG* count, EKivArea** areas, EKivCharacterSet** sets) {
    return AnswerTwoLists(std::array{e_lArea_All}, std::array{kCharacterSet}, count, areas, sets);
}

HRESULT GetCharacterSet(EKivCharacterSet* set) {
    if (!set) {
        return E_INVALIDARG;
    }
    *set = g_characterSet;
    return S_OK;
}

HRESULT SetCharacterSet(EKivCharacterSet set) {
    if (set != kCharacterSet) {
        return E_INVALIDARG;
    }
    g_characterSet = set;
    return S_OK;
}

} // namespace family
