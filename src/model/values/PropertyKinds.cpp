/*
 * Tells from a property's number whether it is valid and which kind of value it holds, and makes
 * such a value from a VARIANT. Validity and kind come from separate sources that do not consult
 * each other, so a valid id may still have no kind. The kind found for an id is meant to be handed
 * on to `CreatePropertyValue`, which accepts an empty one and then returns nothing.
 */
#include "model/values/PropertyKinds.h"

#include "model/values/Range.h"

namespace {

using enum EValueKind;

// The Start and End markers only fence a block and are no properties themselves, so each range
// begins one after the first and ends one before the last. With markers at 100 and 200 it would
// run from 101 to 199.
constexpr SRange<LONG> kItemPropertyRanges[] = {
    {e_lTextFringe_Normal_Start + 1, e_lTextFringe_Normal_End - 1},
    {e_lTextFringe_Sort_Start + 1, e_lTextFringe_Sort_End - 1},
    {e_lTextFringe_Url_Start + 1, e_lTextFringe_Url_End - 1},
    {e_lTextFringe_Kana_Start + 1, e_lTextFringe_Kana_End - 1},
    {e_lBinaryFringe_Start + 1, e_lBinaryFringe_End - 1},
    {e_lItemInfo_Start + 1, e_lItemInfo_End - 1},
    {e_lAudioInfo_Start + 1, e_lAudioInfo_End - 1},
    {e_lRightInfo_Start + 1, e_lRightInfo_End - 1},
};

// Both ends belong to the row, so a row for a single id names it twice.
struct SKindRow {
    SRange<LONG> ids;
    EValueKind kind;
};

// A row covers all numbers between its ends, so an id added to the enumeration inside a row takes
// that row's kind unasked, and one added between rows has no kind until it gets a row. Check the
// ids in between before joining two neighbouring rows of one kind, as they would get that kind
// too. Items and media share the table, so their numbers must not overlap.
constexpr SKindRow kKinds[] = {
    {{e_lItemFringe_Unknown, e_lItemFringe_Unknown}, Bool},
    {{e_lItemFringe_Title, e_lItemFringe_RecordingDate}, Text},
    {{e_lItemFringe_ReleaseDate, e_lItemFringe_ReleaseDate}, Date},
    {{e_lItemFringe_Era, e_lItemFringe_BackupArtist}, Text},
    {{e_lItemFringe_Sort_Title, e_lItemFringe_Sort_AlbumArtist}, Text},
    {{e_lItemFringe_Url_Title, e_lItemFringe_Url_AlbumPhonogramRight}, Text},
    {{e_lItemFringe_Kana_Title, e_lItemFringe_Kana_AlbumPhonogramRight}, Text},
    {{e_lItemFringe_CoverArtData, e_lItemFringe_E_OPFFile}, Byte},
    {{e_lItemFringe_CoverArtFilePath, e_lItemFringe_ImageFilePath0}, Text},
    {{e_lItemFringe_MoodLogic, e_lItemFringe_SoundProfile}, Byte},
    {{e_lItemInfo_TrackNumber, e_lItemInfo_CdPreGap}, Ulong},
    {{e_lItemInfo_FileName, e_lItemInfo_TmpFilePath}, Text},
    {{e_lItemInfo_TrackWriteProtected, e_lItemInfo_LoadCompleted}, Bool},
    {{e_lItemInfo_ThumbnailRevision, e_lItemInfo_ThumbnailRevision}, Ulong},
    {{e_lItemInfo_IsTempThumbnail, e_lItemInfo_IsTempThumbnail}, Bool},
    {{e_lItemInfo_UniqueIdOnMedium, e_lItemInfo_UniqueIdOnMedium}, Byte},
    {{e_lItemInfo_PlaylistSyncId, e_lItemInfo_PlaylistRevision}, Ulong},
    {{e_lItemInfo_FileFormatId, e_lItemInfo_FileFormatId}, Ulong},
    {{e_lItemInfo_SortKey_Value, e_lItemInfo_SortKey_Value}, Text},
    {{e_lItemInfo_AutoRate, e_lItemInfo_PlayCount}, Ulong},
    {{e_lItemInfo_SecondTreeType, e_lItemInfo_SecondItemType}, Long},
    {{e_lItemInfo_LoadCompletedFromAudioFile, e_lItemInfo_LoadCompletedFromAudioFile}, Bool},
    {{e_lItemAudio_FileFormat, e_lItemAudio_Codec}, Long},
    {{e_lItemAudio_BitRate, e_lItemAudio_BitRate}, Ulong},
    {{e_lItemAudio_SamplingRate, e_lItemAudio_SamplingRate}, Long},
    {{e_lItemAudio_NumberOfChannelsx100, e_lItemAudio_NumberOfChannelsx100}, Ulong},
    {{e_lItemAudio_StereoCompression, e_lItemAudio_StereoCompression}, Long},
    {{e_lItemAudio_QuantizationBitLength, e_lItemAudio_QuantizationBitLength}, Ulong},
    {{e_lItemAudio_Emphasis, e_lItemAudio_Emphasis}, Bool},
    {{e_lItemAudio_Duration, e_lItemAudio_Duration}, Hyper},
    {{e_lItemAudio_SoundFrames, e_lItemAudio_FrameLengthForPCM}, Ulong},
    {{e_lItemAudio_DataSize, e_lItemAudio_EntryTime}, Hyper},
    {{e_lItemAudio_MaxAbsLevel, e_lItemAudio_TvaCodecInfo}, Ulong},
    {{e_lItemAudio_RelativeVolume, e_lItemAudio_AncestorFileFormat}, Long},
    {{e_lItemRight_TrackDescriptorNumber, e_lItemRight_GroupDescriptorNumber}, Ulong},
    {{e_lItemRight_E_ID, e_lItemRight_E_ID}, Ulong},
    {{e_lMediumProperty_MediumId, e_lMediumProperty_MediumId}, Byte},
    {{e_lMediumProperty_MediumName, e_lMediumProperty_MediumVolumeName}, Text},
    {{e_lMediumProperty_WriteProtect, e_lMediumProperty_WriteProtect}, Bool},
    {{e_lMediumProperty_CharSet, e_lMediumProperty_CharSet}, Long},
    {{e_lMediumProperty_NumberOfTracks, e_lMediumProperty_NextRevision}, Ulong},
    {{e_lMediumProperty_ExpectedTrackDescriptorNumber, e_lMediumProperty_ExpectedTrackDescriptorNumber}, Ulong},
    {{e_lMediumProperty_FormatLegal, e_lMediumProperty_FormatLegal}, Bool},
    {{e_lMediumProperty_FreeSize, e_lMediumProperty_TotalSize}, Hyper},
    {{e_lMediumProperty_GeneralInfoBlock, e_lMediumProperty_ReservedBlock}, Byte},
    {{e_lMediumProperty_BehaviorType, e_lMediumProperty_BehaviorType}, Long},
    {{e_lMediumProperty_ThumbnailCacheRevision, e_lMediumProperty_ThumbnailCacheRevision}, Ulong},
};

// The first row that holds the id decides, so a row that overlaps an earlier one has no effect on
// the ids they share. An id in no row gives an empty result, not an error.
std::optional<EValueKind> KindOf(LONG id) {
    const auto* row = std::ranges::find_if(kKinds, [&](const SKindRow& candidate) { return candidate.ids.Holds(id); });
    return row == std::end(kKinds) ? std::nullopt : std::optional(row->kind);
}

} // namespace

// Says only that the id lies inside one of the blocks; `KindOf` may still find no kind for it.
bool IsValidItemPropertyId(LONG id) {
    return std::ranges::any_of(kItemPropertyRanges, [&](const SRange<LONG>& range) { return range.Holds(id); });
}

// The strict comparisons leave out both markers, as the item ranges do with their + 1 and - 1.
bool IsValidMediumPropertyId(LONG id) {
    return e_lMediumProperty_Start < id && id < e_lMediumProperty_End;
}

// The id is not checked for validity first; one that no row holds simply comes back without a
// kind.
std::optional<EValueKind> GetItemPropertyValueType(EKivItemProperty id) {
    return KindOf(id);
}

std::optional<EValueKind> GetMediumPropertyValueType(EKivMediumProperty id) {
    return KindOf(id);
}

// The result is empty both when there is no kind and when the conversion fails, so a caller who
// must tell these apart has to look at `kind` first.
std::optional<CKivBaseType> CreatePropertyValue(std::optional<EValueKind> kind, const VARIANT& value,
                                                EKivCharacterSet set) {
    std::optional<CKivBaseType> created;
    if (kind) {
        // The error code of `Guarded` is dropped on purpose: `created` is assigned only after
        // `FromVariant` has returned, so a throw leaves it empty, and that is the answer.
        Guarded([&] { created = CKivBaseType::FromVariant(*kind, value, set); });
    }
    return created;
}
