#include "engine/edit/ItemPropertyReads.h"

#include "engine/dispatcher/FamilyAnswers.h"
#include "engine/edit/PropertyTables.h"
#include "engine/edit/TextLimits.h"
#include "engine/library/TrackFiles.h"
#include "engine/load/InfoRecords.h"
#include "platform/Text.h"

namespace {

bool IsSupportedItemProperty(const CLibrary& library, ItemId item, EKivItemProperty id) {
    if (!library.contents.HasItem(item)) {
        return false;
    }
    const EKivItemTree tree = library.contents.GetItemTreeType(item);
    const EKivItem type = library.contents.GetItemType(item);
    if (type == e_lItem_Component) {
        return id == e_lItemRight_E_ID || IsAmong(id, family::PropertiesOfItem(tree, type));
    }
    if (type != e_lItem_Container || !IsAmong(id, family::PropertiesOfItem(tree, type))) {
        return false;
    }
    return tree != e_lItemTree_DataBase || id != e_lItemFringe_ImageFilePath ||
           library.trees.TreeOf(item).SupportsGroupPictures();
}

/// A sound profile is not kept in memory, except between its edit and the commit.
bool ReadSoundProfileFromFile(const CLibrary& library, ItemId track, SKivItemPropertyInfo_& record) {
    return SUCCEEDED(Guarded([&] {
        CQadTvaFile file;
        OpenTrackFile(library, track, kOpenForReading, file);
        return file.GetKivProperty(record);
    }));
}

/// The number that each text begins with: "07/12" is 7, and "-1" and " 5" are 0.
HRESULT ConvertCdTrackNumber(ValueView texts, SKivItemPropertyInfo_& record) {
    VariantList numbers;
    for (const CKivBaseType& value : texts) {
        const std::wstring text = value.GetText();
        if (text.empty()) {
            return E_KIV_NOVALUE;
        }
        numbers.push_back(CVariant::FromUlong(std::wcstoul(std::wstring(LeadingDigits(text)).c_str(), nullptr, 10)));
    }
    SetValues(record, CopyVariantArray(AsVariants(numbers)));
    return S_OK;
}

HRESULT ReadPicturePaths(CLibrary& library, ItemId group, SKivItemPropertyInfo_& record) {
    VariantList paths;
    std::ranges::transform(library.FindItemTree(group).ResolvePicturePaths(group), std::back_inserter(paths),
                           CVariant::FromText);
    if (!paths.empty()) {
        SetValues(record, CopyVariantArray(AsVariants(paths)));
    }
    return S_OK;
}

/// The everyday failures are answered, not thrown: a host asks for thousands of properties that are not there.
HRESULT ReadItemProperty(CLibrary& library, ItemId item, SKivItemPropertyInfo_& record, bool& fileTried) {
    const EKivItemProperty asked = record.m_eProperty;
    if (!IsSupportedItemProperty(library, item, asked)) {
        return E_KIV_NOTSUPPORTED;
    }
    if (asked == e_lItemInfo_PlaylistType) {
        SetValues(record, MakeVariantArray(CVariant::FromLong(library.trees.IsUserPlaylistItem(item) ? 1 : 0)));
        return S_OK;
    }
    if ((asked == e_lItemInfo_PlaylistSyncId || asked == e_lItemInfo_PlaylistRevision) &&
        library.FindItemTree(item).GetRootItemId() == item) {
        return E_KIV_NOTSUPPORTED;
    }
    if (asked == e_lItemFringe_SoundProfile && !library.properties.Has(item, asked) &&
        ReadSoundProfileFromFile(library, item, record)) {
        return S_OK;
    }

    const EKivItemProperty id = asked == e_lItemInfo_CdTrackNumber ? e_lItemFringe_OriginalTrackNumber : asked;
    CompleteTrackInfo(library, item);
    if (library.contents.GetItemType(item) == e_lItem_Component && !HasItemProperties(library.properties, item, id) &&
        !std::exchange(fileTried, true)) {
        MakeADFFringeToMediumContents(library, item);
    }
    const ValueView values = library.contents.FindItemProperty(item, id);
    if (values.empty()) {
        return E_KIV_NOVALUE;
    }
    if (asked == e_lItemInfo_CdTrackNumber) {
        return ConvertCdTrackNumber(values, record);
    }
    if (asked == e_lItemFringe_ImageFilePath) {
        return ReadPicturePaths(library, item, record);
    }
    SetValues(record, VariantsForHost(values, TextLimitOf(id)));
    return S_OK;
}

} // namespace

HRESULT ReadItemProperties(CLibrary& library, ItemId item, std::span<const EKivItemProperty> ids,
                           std::span<SKivItemPropertyInfo_> records) {
    HRESULT overall = S_OK;
    bool fileTried = false;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        records[i].m_eProperty = ids[i];
        records[i].m_hrResult = Guarded([&] { return ReadItemProperty(library, item, records[i], fileTried); });
        overall = FAILED(records[i].m_hrResult) ? S_FALSE : overall;
    }
    return overall;
}
