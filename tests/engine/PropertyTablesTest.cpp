// The three tables of what the engine knows of each item property, each against its literal list, for every valid id.
#include "engine/edit/PropertyTables.h"

#include <map>
#include <set>

namespace {

constexpr std::array kTrack{
    e_lItemFringe_Title,
    e_lItemFringe_AlbumTitle,
    e_lItemFringe_Artist,
    e_lItemFringe_Genre,
    e_lItemFringe_Composer,
    e_lItemFringe_Lyricist,
    e_lItemFringe_ReleaseDate,
    e_lItemFringe_Era,
    e_lItemFringe_OriginalTrackNumber,
    e_lItemFringe_Publisher,
    e_lItemFringe_AlbumArtist,
    e_lItemFringe_AlbumArtistInitial,
    e_lItemFringe_Sort_Artist,
    e_lItemFringe_CoverArtThumbnailData,
    e_lItemFringe_MoodLogic,
    e_lItemFringe_MusicId,
    e_lItemFringe_SoundProfile,
    e_lItemInfo_CdTrackNumber,
    e_lItemInfo_FileName,
    e_lItemInfo_FilePath,
    e_lItemAudio_FileFormat,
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
    e_lItemAudio_DataSizeOnMedium,
    e_lItemAudio_RelativeVolume,
    e_lItemRight_TrackDescriptorNumber,
    e_lItemRight_E_ID,
};
constexpr std::array kGroup{e_lItemFringe_Title,       e_lItemFringe_Artist,        e_lItemFringe_Genre,
                            e_lItemFringe_Sort_Artist, e_lItemFringe_ImageFilePath, e_lItemAudio_Duration};
constexpr std::array kPlaylist{e_lItemFringe_Title,          e_lItemFringe_ImageFilePath, e_lItemInfo_PlaylistSyncId,
                               e_lItemInfo_PlaylistRevision, e_lItemInfo_PlaylistType,    e_lItemAudio_Duration};
constexpr std::array kOtherGroup{e_lItemFringe_Title, e_lItemFringe_ImageFilePath, e_lItemAudio_Duration};

constexpr std::array kTag{
    e_lItemFringe_Title,
    e_lItemFringe_AlbumTitle,
    e_lItemFringe_Artist,
    e_lItemFringe_Genre,
    e_lItemFringe_Composer,
    e_lItemFringe_Lyricist,
    e_lItemFringe_ISRC,
    e_lItemFringe_Era,
    e_lItemFringe_OriginalTrackNumber,
    e_lItemFringe_Publisher,
    e_lItemFringe_TrackCopyright,
    e_lItemFringe_AlbumArtist,
    e_lItemFringe_AlbumArtistInitial,
    e_lItemFringe_Sort_Title,
    e_lItemFringe_Sort_AlbumTitle,
    e_lItemFringe_Sort_Artist,
    e_lItemFringe_Sort_AlbumArtist,
    e_lItemFringe_Url_Artist,
    e_lItemFringe_Url_Publisher,
    e_lItemFringe_CoverArtThumbnailData,
    e_lItemFringe_MoodLogic,
    e_lItemFringe_MusicId,
    e_lItemFringe_SoundProfile,
    e_lItemAudio_RelativeVolume,
};

const std::map<EKivItemProperty, std::size_t> kTextSizes{
    {e_lItemFringe_Title, 512},
    {e_lItemFringe_AlbumTitle, 512},
    {e_lItemFringe_Artist, 512},
    {e_lItemFringe_Genre, 512},
    {e_lItemFringe_ISRC, 26},
    {e_lItemFringe_Era, 10},
    {e_lItemFringe_OriginalTrackNumber, 512},
    {e_lItemFringe_AlbumArtistInitial, 4},
    {e_lItemFringe_Sort_Artist, 512},
    {e_lItemFringe_CoverArtThumbnailData, 512},
};

/// Every valid id, and the ids just outside each range.
std::vector<EKivItemProperty> AllIds() {
    constexpr std::pair<LONG, LONG> kRanges[] = {{0x10001, 0x10068}, {0x11001, 0x1104F}, {0x12001, 0x1204C},
                                                 {0x13001, 0x1303F}, {0x20001, 0x20028}, {0x30001, 0x3001D},
                                                 {0x40001, 0x40019}, {0x50001, 0x5002D}};
    std::vector<EKivItemProperty> ids;
    for (const auto& [first, last] : kRanges) {
        for (LONG id = first - 1; id <= last + 1; ++id) {
            ids.push_back(static_cast<EKivItemProperty>(id));
        }
    }
    return ids;
}

template <class List>
std::set<EKivItemProperty> SetOf(const List& list) {
    return {std::ranges::begin(list), std::ranges::end(list)};
}

std::set<EKivItemProperty> KnownOf(EKivItem type, EKivItemTree tree) {
    std::set<EKivItemProperty> known;
    for (const EKivItemProperty id : AllIds()) {
        if (IsKnownItemProperty(id, type, tree)) {
            known.insert(id);
        }
    }
    return known;
}

TEST(PropertyTables, ATrackKnowsItsPropertiesInEveryTree) {
    for (const EKivItemTree tree : {e_lItemTree_Group, e_lItemTree_PlayList, e_lItemTree_DataBase,
                                    e_lItemTree_ArtistLink, static_cast<EKivItemTree>(0)}) {
        EXPECT_EQ(KnownOf(e_lItem_Component, tree), SetOf(kTrack)) << "tree " << tree;
    }
}

TEST(PropertyTables, EveryOtherItemKnowsThePropertiesOfItsTree) {
    const std::pair<EKivItemTree, std::set<EKivItemProperty>> kByTree[] = {
        {e_lItemTree_Group, SetOf(kGroup)},
        {e_lItemTree_PlayList, SetOf(kPlaylist)},
        {e_lItemTree_DataBase, SetOf(kOtherGroup)},
        {e_lItemTree_ArtistLink, SetOf(kOtherGroup)},
        {static_cast<EKivItemTree>(0), SetOf(kOtherGroup)},
    };
    for (const EKivItem type : {e_lItem_Root, e_lItem_Container, e_lItem_Mark, e_lItem_DefaultContainer}) {
        for (const auto& [tree, expected] : kByTree) {
            EXPECT_EQ(KnownOf(type, tree), expected) << "item kind " << type << ", tree " << tree;
        }
    }
}

TEST(PropertyTables, TextSizesAndTagPropertiesAreListedAlone) {
    std::map<EKivItemProperty, std::size_t> sizes;
    std::set<EKivItemProperty> tagged;
    for (const EKivItemProperty id : AllIds()) {
        if (const std::optional<std::size_t> size = GetItemPropertyTextSize(id)) {
            sizes[id] = *size;
        }
        if (IsTrackTagProperty(id)) {
            tagged.insert(id);
        }
    }
    EXPECT_EQ(sizes, kTextSizes);
    EXPECT_EQ(tagged, SetOf(kTag));
}

} // namespace
