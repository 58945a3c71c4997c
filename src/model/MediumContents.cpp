#include "model/MediumContents.h"

#include "model/values/Range.h"

namespace {

constexpr std::size_t kIsrcLength = 12;
constexpr std::size_t kEraLength = 4;
constexpr SRange<ULONG> kAutoRates{10, 50};
constexpr SRange<ULONG> kManualRates{1, 5};
constexpr SRange<LONG> kRelativeVolumes{-127, 127};
constexpr ULONG kNotRated = 255;

bool IsText(const CKivBaseType& value) {
    return value.GetTypeId() == EValueKind::Text;
}

bool IsEmptyOrOfLength(const CKivBaseType& value, std::size_t length) {
    const std::size_t actual = value.GetText().size();
    return (!IsText(value) || value.AsText().HasText()) && (actual == 0 || actual == length);
}

} // namespace

void CKivApiBaseMediumContents::RequireDevice(std::wstring_view deviceId) const {
    Require(m_deviceId.empty() || m_deviceId == deviceId, E_INVALIDARG);
}

HRESULT CKivApiBaseMediumContents::Open(std::wstring_view deviceId) {
    return Guarded([&] {
        Require(!m_open, E_KIV_ALREADYINITIALIZED);
        RequireDevice(deviceId);
        m_deviceId = deviceId;
        m_open = true;
    });
}

HRESULT CKivApiBaseMediumContents::OpenItemTree(std::wstring_view deviceId,
                                                std::span<const SItemTreeDescriptor> descriptors) {
    return Guarded([&] {
        Require(!IsInitialized(), E_KIV_ALREADYINITIALIZED);
        RequireDevice(deviceId);
        for (const SItemTreeDescriptor& descriptor : descriptors) {
            const EKivItemTree tree = descriptor.treeType;
            Require(tree == e_lItemTree_Group || tree == e_lItemTree_PlayList || tree == e_lItemTree_DataBase,
                    E_KIV_NOTSUPPORTED);
        }
        m_deviceId = deviceId;
        return descriptors.empty() ? S_FALSE : Initialize(descriptors);
    });
}

const std::wstring& CKivApiBaseMediumContents::GetDeviceId() const {
    Require(m_open, E_KIV_NOTINITIALIZED);
    return m_deviceId;
}

ValueView CKivApiBaseMediumContents::FindMediumProperty(EKivMediumProperty id) const {
    Require(m_open, E_KIV_NOTINITIALIZED);
    return m_properties.Find(id);
}

ValueView CKivApiBaseMediumContents::GetMediumProperty(EKivMediumProperty id) const {
    const ValueView values = FindMediumProperty(id);
    Require(!values.empty(), E_KIV_NOVALUE);
    return values;
}

HRESULT CKivApiBaseMediumContents::SetMediumProperty(EKivMediumProperty id, ValueView values) {
    return m_open ? Guarded([&] { m_properties.Set(id, values); }) : E_KIV_NOTINITIALIZED;
}

// A value that cannot be read as the check wants it throws E_KIV_INVALIDVALUE itself.
bool CQadMediumContents::AreAcceptable(EKivItemProperty id, ValueView values) const {
    const bool single = values.size() == 1;
    switch (id) {
    case e_lItemFringe_Title:
    case e_lItemFringe_AlbumTitle:
    case e_lItemFringe_Artist:
    case e_lItemFringe_Genre:
    case e_lItemFringe_Composer:
    case e_lItemFringe_Lyricist:
    case e_lItemFringe_Lyrics:
    case e_lItemFringe_LinerNotes:
    case e_lItemFringe_Publisher:
    case e_lItemFringe_TrackCopyright:
    case e_lItemFringe_AlbumArtist:
    case e_lItemFringe_Sort_Title:
    case e_lItemFringe_Sort_AlbumTitle:
    case e_lItemFringe_Sort_Artist:
    case e_lItemFringe_Sort_AlbumArtist:
    case e_lItemFringe_Url_Publisher:
        return single && IsText(values[0]);
    case e_lItemFringe_Url_Artist:
        return std::ranges::all_of(values, IsText);
    case e_lItemFringe_ISRC:
        return single && IsEmptyOrOfLength(values[0], kIsrcLength);
    case e_lItemFringe_Era:
        return single && IsEmptyOrOfLength(values[0], kEraLength) &&
               values[0].GetText().find_first_not_of(L"0123456789") == std::wstring::npos;
    case e_lItemFringe_AlbumArtistInitial:
        return single && IsEmptyOrOfLength(values[0], 1);
    case e_lItemInfo_AutoRate:
        return single && kAutoRates.Holds(values[0].GetUlong());
    case e_lItemInfo_ManualRate:
        return single && (kManualRates.Holds(values[0].GetUlong()) || values[0].GetUlong() == kNotRated);
    case e_lItemAudio_RelativeVolume:
        return single && kRelativeVolumes.Holds(values[0].GetLong());
    default:
        return true;
    }
}
