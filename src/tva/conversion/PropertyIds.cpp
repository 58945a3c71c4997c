// Which file properties stand behind the ids of the published interface and of the PC-side file components.
#include "platform/Table.h"
#include "tva/conversion/QadTvaFilePropConv.h"
#include "tva/facade/QadTvaFile.h"

using namespace Tpd::TVA;

namespace {

template <class Id>
struct SIdRow {
    Id id;
    EPropertyId fileProperty;
};
using SKivRow = SIdRow<EKivItemProperty>;
using STpcRow = SIdRow<ULONG>;

constexpr SKivRow kKivProperties[] = {
    {e_lItemFringe_Title, eProp_Track_Title},
    {e_lItemFringe_Artist, eProp_Track_Artist},
    {e_lItemFringe_AlbumTitle, eProp_Album_Title},
    {e_lItemFringe_Genre, eProp_Track_Genre},
    {e_lItemFringe_Era, eProp_Track_Year},
    {e_lItemFringe_Composer, eProp_Track_Composer},
    {e_lItemFringe_Lyricist, eProp_Track_Lyricist},
    {e_lItemFringe_Publisher, eProp_Track_Publisher},
    {e_lItemFringe_ISRC, eProp_Track_Isrc},
    {e_lItemFringe_Sort_Artist, eProp_Track_SortArtist},
    {e_lItemFringe_OriginalTrackNumber, eProp_Track_Number},
    {e_lItemFringe_AlbumArtist, eProp_Album_Artist},
    {e_lItemFringe_AlbumArtistInitial, eProp_Album_ArtistInitial},
    {e_lItemFringe_Sort_Title, eProp_Track_SortTitle},
    {e_lItemFringe_Sort_AlbumTitle, eProp_Album_SortTitle},
    {e_lItemFringe_TrackCopyright, eProp_Track_Copyright},
    {e_lItemFringe_Sort_AlbumArtist, eProp_Album_SortArtist},
    {e_lItemFringe_Url_Publisher, eProp_Track_PublisherUrl},
    {e_lItemFringe_Url_Artist, eProp_Track_ArtistUrl},
    {e_lItemFringe_CoverArtThumbnailData, eProp_Track_Thumbnails},
    {e_lItemFringe_MoodLogic, eProp_Extra_MoodLogic},
    {e_lItemFringe_MusicId, eProp_Extra_MusicId},
    {e_lItemFringe_SoundProfile, eProp_Extra_SoundProfile},
    {e_lItemAudio_Duration, eProp_Audio_Duration},
    {e_lItemAudio_Codec, eProp_Audio_CodecId},
    {e_lItemAudio_BitRate, eProp_Audio_Bitrate},
    {e_lItemRight_ContentsId_24, eProp_Audio_ContentId},
    {e_lItemRight_ContentID, eProp_Audio_ContentId},
    {e_lItemFringe_ReleaseDate, eProp_Track_ReleaseDate},
    {e_lItemAudio_RelativeVolume, eProp_Audio_RelativeVolume},
    {e_lItemAudio_DataSizeOnMedium, eProp_Audio_FileSize},
    {e_lItemAudio_SamplingRate, eProp_Audio_Frequency},
    {e_lItemAudio_NumberOfChannelsx100, eProp_Audio_Channels},
};

// An id that stands twice is written into both of its file properties, and read from both.
constexpr STpcRow kTpcProperties[] = {
    {0x201, eProp_Album_ProductId},
    {0x207, eProp_Album_Title},
    {0x120C, eProp_Album_Title},
    {0x160C, eProp_Album_SortTitle},
    {0x1631, eProp_Album_SortSubTitle},
    {0x230, eProp_Album_SubTitle},
    {0x1231, eProp_Album_SubTitle},
    {0x100, eProp_Album_TotalTime},
    {0x209, eProp_Album_Copyright},
    {0x20A, eProp_Album_Publisher},
    {0x260, eProp_Album_PublisherUrl},
    {0x232, eProp_Album_RecordCompany},
    {0x261, eProp_Album_RecordCompanyUrl},
    {0x202, eProp_Album_Isrc},
    {0x210, eProp_Album_Artist},
    {0x251, eProp_Album_SortArtist},
    {0x212, eProp_Album_Lyricist},
    {0x252, eProp_Album_SortLyricist},
    {0x213, eProp_Album_Composer},
    {0x253, eProp_Album_SortComposer},
    {0x214, eProp_Album_Arranger},
    {0x254, eProp_Album_SortArranger},
    {0x216, eProp_Album_Producer},
    {0x255, eProp_Album_SortProducer},
    {0x200, eProp_Album_CatalogCode},
    {0x203, eProp_Album_UpcEan},
    {0x208, eProp_Album_Genre},
    {0x21C, eProp_Album_ArtistInitial},
    {0x270, eProp_Album_ArtistUrls},
    {0x227, eProp_Album_Thumbnails},
    {0x220, eProp_Album_E_CoverArt},
    {0x220, eProp_Album_CoverArt},
    {0x1201, eProp_Track_ProductId},
    {0x1105, eProp_Track_Number},
    {0x1207, eProp_Track_Title},
    {0x1607, eProp_Track_SortTitle},
    {0x1230, eProp_Track_SubTitle},
    {0x1630, eProp_Track_SortSubTitle},
    {0x1100, eProp_Track_Length},
    {0x1236, eProp_Track_Year},
    {0x1208, eProp_Track_Genre},
    {0x1209, eProp_Track_Copyright},
    {0x120A, eProp_Track_Publisher},
    {0x150A, eProp_Track_PublisherUrl},
    {0x1232, eProp_Track_RecordCompany},
    {0x1532, eProp_Track_RecordCompanyUrl},
    {0x1202, eProp_Track_Isrc},
    {0x1210, eProp_Track_Artist},
    {0x1610, eProp_Track_SortArtist},
    {0x1510, eProp_Track_ArtistUrl},
    {0x1212, eProp_Track_Lyricist},
    {0x1612, eProp_Track_SortLyricist},
    {0x1512, eProp_Track_LyricistUrl},
    {0x1213, eProp_Track_Composer},
    {0x1613, eProp_Track_SortComposer},
    {0x1513, eProp_Track_ComposerUrl},
    {0x1214, eProp_Track_Arranger},
    {0x1614, eProp_Track_SortArranger},
    {0x1514, eProp_Track_ArrangerUrl},
    {0x1216, eProp_Track_Producer},
    {0x1616, eProp_Track_SortProducer},
    {0x1516, eProp_Track_ProducerUrl},
    {0x1218, eProp_Track_Director},
    {0x1618, eProp_Track_SortDirector},
    {0x1518, eProp_Track_DirectorUrl},
    {0x1211, eProp_Track_Singer},
    {0x1611, eProp_Track_SortSinger},
    {0x1511, eProp_Track_SingerUrl},
    {0x1215, eProp_Track_Mixer},
    {0x1615, eProp_Track_SortMixer},
    {0x1515, eProp_Track_MixerUrl},
    {0x1217, eProp_Track_StarringRole},
    {0x1617, eProp_Track_SortStarringRole},
    {0x1517, eProp_Track_StarringRoleUrl},
    {0x1219, eProp_Track_Performer},
    {0x1619, eProp_Track_SortPerformer},
    {0x1519, eProp_Track_PerformerUrl},
    {0x121A, eProp_Track_Conductor},
    {0x161A, eProp_Track_SortConductor},
    {0x151A, eProp_Track_ConductorUrl},
    {0x121B, eProp_Track_Orchestra},
    {0x161B, eProp_Track_SortOrchestra},
    {0x151B, eProp_Track_OrchestraUrl},
    {0x1200, eProp_Track_CatalogCode},
    {0x1203, eProp_Track_UpcEan},
    {0x1400, eProp_Track_ReleaseDate},
    {0x122A, eProp_Track_DefaultCoverArt},
    {0x122C, eProp_Track_Lyrics},
    {0x122D, eProp_Track_LinerNotes},
    {0x1227, eProp_Track_Thumbnails},
    {0x1220, eProp_Track_E_CoverArt},
    {0x1220, eProp_Track_CoverArt},
    {0x1224, eProp_Track_E_LyricsData},
    {0x1224, eProp_Track_LyricsData},
    {0x1223, eProp_Track_LinerNotesData},
    {0x1225, eProp_Track_CreditsData},
    {0x1707, eProp_Extra_SoundProfile},
    {0x1246, eProp_Extra_CommercialUrl},
    {0x150D, eProp_Extra_PaymentUrl},
    {0x1248, eProp_Extra_ServiceInfo},
    {0x1234, eProp_Extra_ContentGroup},
    {0x1226, eProp_Extra_InfoUrl},
    {0x1509, eProp_Extra_CopyrightUrl},
    {0x124A, eProp_Extra_PackageInfo},
    {0x124B, eProp_Extra_PackageAnimation},
    {0x1702, eProp_Extra_MoodLogic},
    {0x1703, eProp_Extra_MusicId},
    {0x1101, eProp_Audio_FileFormat},
    {0x1102, eProp_Audio_CodecId},
    {0x1103, eProp_Audio_Bitrate},
    {0x1104, eProp_Audio_FileSize},
    {0x1126, eProp_Audio_RelativeVolume},
    {0x111A, eProp_Audio_Duration},
    {0x1206, eProp_Audio_ContentId},
    {0x110C, eProp_Audio_Channels},
    {0x1110, eProp_Audio_Frequency},
    {0x111C, eProp_Audio_BitLength},
};

} // namespace

EPropertyId CQadTvaFile::ConvertKivPropIdToTvaPropId(EKivItemProperty id) {
    return LookUp(kKivProperties, id, &SKivRow::id, &SKivRow::fileProperty).value_or(eProp_None);
}

std::vector<EPropertyId> CQadTvaFilePropConv::ConvertTpcPropIdToTvaPropIds(ULONG tpcId) {
    std::vector<EPropertyId> ids;
    for (const STpcRow& row : kTpcProperties) {
        if (row.id == tpcId) {
            ids.push_back(row.fileProperty);
        }
    }
    return ids;
}
