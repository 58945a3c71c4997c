// The lists overlap, but neither their members nor their orders follow one rule.
#include "engine/ListAnswer.h"
#include "engine/dispatcher/FamilyAnswers.h"
#include "platform/Table.h"

namespace family {
namespace {

template <std::size_t... Sizes>
consteval auto Join(const std::array<EKivItemProperty, Sizes>&... parts) {
    std::array<EKivItemProperty, (Sizes + ...)> whole{};
    auto next = whole.begin();
    ((next = std::ranges::copy(parts, next).out), ...);
    return whole;
}

constexpr std::array kMainFringes{
    e_lItemFringe_Title,       e_lItemFringe_AlbumTitle,  e_lItemFringe_Artist,
    e_lItemFringe_Genre,       e_lItemFringe_Era,         e_lItemFringe_OriginalTrackNumber,
    e_lItemInfo_CdTrackNumber, e_lItemFringe_Sort_Artist, e_lItemFringe_CoverArtThumbnailData,
};
constexpr std::array kCredits{e_lItemFringe_Composer, e_lItemFringe_Lyricist, e_lItemFringe_Publisher,
                              e_lItemFringe_ReleaseDate};
constexpr std::array kLaterFringes{
    e_lItemFringe_MoodLogic,          e_lItemFringe_MusicId, e_lItemFringe_SoundProfile, e_lItemFringe_AlbumArtist,
    e_lItemFringe_AlbumArtistInitial,
};
constexpr std::array kFileAndAudio{
    e_lItemInfo_FileName,
    e_lItemInfo_FilePath,
    e_lItemAudio_Codec,
    e_lItemAudio_BitRate,
    e_lItemAudio_SamplingRate,
    e_lItemAudio_NumberOfChannelsx100,
    e_lItemAudio_StereoCompression,
    e_lItemAudio_QuantizationBitLength,
    e_lItemAudio_Emphasis,
    e_lItemAudio_Duration,
    e_lItemAudio_FrameLengthForQUBRA3,
    e_lItemAudio_FrameLengthForQUBRAX,
};
constexpr std::array kOnMedium{e_lItemAudio_DataSizeOnMedium, e_lItemRight_TrackDescriptorNumber};
constexpr std::array kPlaylistInfo{e_lItemInfo_PlaylistSyncId, e_lItemInfo_PlaylistRevision, e_lItemInfo_PlaylistType};
constexpr std::array kRightsAndLinks{
    e_lItemFringe_TrackCopyright,   e_lItemFringe_ISRC, e_lItemFringe_Url_Publisher, e_lItemFringe_Url_Artist,
    e_lItemFringe_Sort_AlbumArtist,
};
constexpr std::array kPicture{e_lItemFringe_ImageFilePath};
constexpr std::array kVolume{e_lItemAudio_RelativeVolume};

constexpr auto kFringes = Join(kMainFringes, kPicture, kCredits, kVolume, kLaterFringes);
constexpr auto kItemProperties = Join(kMainFringes, kPicture, kCredits, kFileAndAudio, kVolume, kOnMedium,
                                      std::array{e_lItemRight_E_ID}, kPlaylistInfo, kLaterFringes);
constexpr std::array kMediumProperties{e_lMediumProperty_MediumName, e_lMediumProperty_ExpectedTrackDescriptorNumber,
                                       e_lMediumProperty_State};

constexpr auto kAnyTrack =
    Join(kMainFringes, kFileAndAudio, kOnMedium, kCredits, kVolume, kLaterFringes, kRightsAndLinks);
constexpr auto kTrack = Join(kAnyTrack, std::array{e_lItemAudio_FileFormat});
constexpr auto kPlaylistTrack = Join(kAnyTrack, std::array{e_lItemInfo_PlaylistType, e_lItemAudio_FileFormat});
constexpr std::array kGroup{
    e_lItemFringe_Title,       e_lItemFringe_Artist,        e_lItemFringe_Genre,
    e_lItemFringe_Sort_Artist, e_lItemFringe_ImageFilePath, e_lItemAudio_Duration,
};
constexpr std::array kTitleAndDuration{e_lItemFringe_Title, e_lItemAudio_Duration};
constexpr auto kPlaylist = Join(kTitleAndDuration, kPlaylistInfo, kPicture);
constexpr auto kBrowseGroup = Join(kTitleAndDuration, kPicture);

struct STreeProperties {
    EKivItemTree tree;
    std::span<const EKivItemProperty> ofComponent;
    std::span<const EKivItemProperty> ofContainer;
};

constexpr STreeProperties kTreeProperties[] = {
    {e_lItemTree_Group, kTrack, kGroup},
    {e_lItemTree_PlayList, kPlaylistTrack, kPlaylist},
    {e_lItemTree_DataBase, kTrack, kBrowseGroup},
};

} // namespace

HRESULT GetSupportedFringes(ULONG* count, EKivItemProperty** ids) {
    return AnswerList(kFringes, count, ids);
}

HRESULT GetSupportedItemProperties(ULONG* count, EKivItemProperty** ids) {
    return AnswerList(kItemProperties, count, ids);
}

HRESULT GetSupportedMediumProperties(ULONG* count, EKivMediumProperty** ids) {
    return AnswerList(kMediumProperties, count, ids);
}

std::span<const EKivItemProperty> PropertiesOfItem(EKivItemTree tree, EKivItem type) {
    const STreeProperties* row = FindRow(kTreeProperties, tree, &STreeProperties::tree);
    const bool isContainer = type == e_lItem_Container || type == e_lItem_Root || type == e_lItem_DefaultContainer;
    if (!row || (!isContainer && type != e_lItem_Component)) {
        return {};
    }
    return isContainer ? row->ofContainer : row->ofComponent;
}

HRESULT GetItemSupportedProperties(EKivItemTree tree, EKivItem type, ULONG* count, EKivItemProperty** ids) {
    const std::span<const EKivItemProperty> list = PropertiesOfItem(tree, type);
    return list.empty() ? E_INVALIDARG : AnswerList(list, count, ids);
}

} // namespace family
