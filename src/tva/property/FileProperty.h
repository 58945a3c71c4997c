// The numbers under which a track file offers its properties. They overlap with those of EKivItemProperty and of the
// PC-side file components without meaning the same; tva/conversion maps between the three.
#pragma once

#include "api/Win32.h"

#include <string_view>

namespace Tpd::TVA {

// The upper 16 bits pick the range and the lower 16 bits the entry: 0x10003 is entry 3 of range 1,
// the track. IsTagProperty compares ids against the first and last name of a range, so a name
// added past the end of one needs a new bound there.
enum EPropertyId : LONG {
    // Lies below every range, so IsTagProperty refuses it. CreateFramesForFrameGroup passes it
    // along with a value that belongs to a group member and not to a property of its own.
    eProp_None = -1,

    // Album and track entries do not run in parallel: adding 0x10000 to eProp_Album_Title, 0x2,
    // gives 0x10002, which is eProp_Track_Number and not the track's title.
    eProp_Album_ProductId = 0x1,
    eProp_Album_Title = 0x2,
    eProp_Album_SortTitle = 0x3,
    eProp_Album_SortSubTitle = 0x4,
    eProp_Album_SubTitle = 0x5,
    eProp_Album_TotalTime = 0x6,
    eProp_Album_Copyright = 0x7,
    eProp_Album_Publisher = 0x8,
    eProp_Album_PublisherUrl = 0x9,
    eProp_Album_RecordCompany = 0xA,
    eProp_Album_RecordCompanyUrl = 0xB,
    eProp_Album_Isrc = 0xC,
    eProp_Album_Artist = 0xD,
    eProp_Album_SortArtist = 0xE,
    eProp_Album_Lyricist = 0xF,
    eProp_Album_SortLyricist = 0x10,
    eProp_Album_Composer = 0x11,
    eProp_Album_SortComposer = 0x12,
    eProp_Album_Arranger = 0x13,
    eProp_Album_SortArranger = 0x14,
    eProp_Album_Producer = 0x15,
    eProp_Album_SortProducer = 0x16,
    eProp_Album_CatalogCode = 0x17,
    eProp_Album_UpcEan = 0x18,
    eProp_Album_Genre = 0x19,
    eProp_Album_ArtistInitial = 0x1A,
    // From here to the end of the range each property is a list, kept in frame groups 1 to 4 and
    // not in a single frame.
    eProp_Album_ArtistUrls = 0x1B,
    eProp_Album_Thumbnails = 0x1C,
    eProp_Album_E_CoverArt = 0x1D,
    eProp_Album_CoverArt = 0x1E,

    eProp_Track_ProductId = 0x10001,
    eProp_Track_Number = 0x10002,
    eProp_Track_Title = 0x10003,
    eProp_Track_SortTitle = 0x10004,
    eProp_Track_SubTitle = 0x10005,
    eProp_Track_SortSubTitle = 0x10006,
    eProp_Track_Length = 0x10007,
    eProp_Track_Year = 0x10008,
    eProp_Track_Genre = 0x10009,
    eProp_Track_Copyright = 0x1000A,
    eProp_Track_Publisher = 0x1000B,
    eProp_Track_PublisherUrl = 0x1000C,
    eProp_Track_RecordCompany = 0x1000D,
    eProp_Track_RecordCompanyUrl = 0x1000E,
    eProp_Track_Isrc = 0x1000F,
    eProp_Track_Artist = 0x10010,
    eProp_Track_SortArtist = 0x10011,
    eProp_Track_ArtistUrl = 0x10012,
    eProp_Track_Lyricist = 0x10013,
    eProp_Track_SortLyricist = 0x10014,
    eProp_Track_LyricistUrl = 0x10015,
    eProp_Track_Composer = 0x10016,
    eProp_Track_SortComposer = 0x10017,
    eProp_Track_ComposerUrl = 0x10018,
    eProp_Track_Arranger = 0x10019,
    eProp_Track_SortArranger = 0x1001A,
    eProp_Track_ArrangerUrl = 0x1001B,
    eProp_Track_Producer = 0x1001C,
    eProp_Track_SortProducer = 0x1001D,
    eProp_Track_ProducerUrl = 0x1001E,
    eProp_Track_Director = 0x1001F,
    eProp_Track_SortDirector = 0x10020,
    eProp_Track_DirectorUrl = 0x10021,
    eProp_Track_Singer = 0x10022,
    eProp_Track_SortSinger = 0x10023,
    eProp_Track_SingerUrl = 0x10024,
    eProp_Track_Mixer = 0x10025,
    eProp_Track_SortMixer = 0x10026,
    eProp_Track_MixerUrl = 0x10027,
    eProp_Track_StarringRole = 0x10028,
    eProp_Track_SortStarringRole = 0x10029,
    eProp_Track_StarringRoleUrl = 0x1002A,
    eProp_Track_Performer = 0x1002B,
    eProp_Track_SortPerformer = 0x1002C,
    eProp_Track_PerformerUrl = 0x1002D,
    eProp_Track_Conductor = 0x1002E,
    eProp_Track_SortConductor = 0x1002F,
    eProp_Track_ConductorUrl = 0x10030,
    eProp_Track_Orchestra = 0x10031,
    eProp_Track_SortOrchestra = 0x10032,
    eProp_Track_OrchestraUrl = 0x10033,
    eProp_Track_CatalogCode = 0x10034,
    eProp_Track_UpcEan = 0x10035,
    eProp_Track_ReleaseDate = 0x10036,
    eProp_Track_DefaultCoverArt = 0x10037,
    eProp_Track_Lyrics = 0x10038,
    eProp_Track_LinerNotes = 0x10039,
    // List properties again, down to the end of the range; they use frame groups 5 to 12.
    eProp_Track_Thumbnails = 0x1003A,
    eProp_Track_E_CoverArt = 0x1003B,
    eProp_Track_E_LyricsData = 0x1003C,
    eProp_Track_CoverArt = 0x1003D,
    eProp_Track_LyricsData = 0x1003E,
    eProp_Track_Flash = 0x1003F,
    eProp_Track_LinerNotesData = 0x10040,
    eProp_Track_CreditsData = 0x10041,

    eProp_Extra_CommercialUrl = 0x20001,
    eProp_Extra_PaymentUrl = 0x20002,
    eProp_Extra_ServiceInfo = 0x20003,
    eProp_Extra_ContentGroup = 0x20004,
    // May take several frames, told apart by the number at the end of their descriptions, while
    // the row of eProp_Extra_CommercialUrl has no description.
    eProp_Extra_InfoUrl = 0x20005,
    eProp_Extra_CopyrightUrl = 0x20006,
    eProp_Extra_PackageInfo = 0x20007,
    eProp_Extra_PackageAnimation = 0x20008,
    eProp_Extra_MoodLogic = 0x20009,
    eProp_Extra_MusicId = 0x2000A,
    // The numbers jump here from 0x2000A to 0x20011. The six between have no name, yet they lie
    // within the bounds that IsTagProperty tests; ConvertPropIdToFrameId gives null for them.
    eProp_Extra_SoundProfile = 0x20011,

    // The members of a frame group, and the attributes of a binary property.
    eProp_Binary_Data = 0x30001,
    // Takes the place of eProp_Binary_Data as the main member in groups 3, 6 and 7; no group has
    // both.
    eProp_Binary_E_Data = 0x30002,
    // The MIME type and the file name are stored inside the object frame itself, whereas the first
    // and second text have frames of their own.
    eProp_Binary_Mime = 0x30003,
    eProp_Binary_FileName = 0x30004,
    eProp_Binary_FirstNote = 0x30005,
    eProp_Binary_SecondNote = 0x30006,
    eProp_Binary_FirstText = 0x30007,
    eProp_Binary_SecondText = 0x30008,

    // Worked out from the audio header: one VT_UI4 each, but the content id is a text.
    eProp_Audio_FileFormat = 0x40001,
    eProp_Audio_CodecId = 0x40002,
    eProp_Audio_Bitrate = 0x40003,
    eProp_Audio_FileSize = 0x40004,
    // The one id of this range that IsWritableProperty lets through.
    eProp_Audio_RelativeVolume = 0x40005,
    eProp_Audio_Duration = 0x40006,
    eProp_Audio_ContentId = 0x40007,
    eProp_Audio_Channels = 0x40009,
    eProp_Audio_Frequency = 0x4000A,
    eProp_Audio_BitLength = 0x4000B,
};

/// The values of `eProp_Audio_FileFormat`.
enum EFileFormat : LONG { eFileFormat_Tva = 0, eFileFormat_Tvb = 1 };

/// The `eProp_Binary_Mime` of an `eProp_Extra_SoundProfile`.
inline constexpr std::wstring_view kSoundProfileMime = L"application/PRLXQ";

/// Whether the id lies in one of the ranges that are kept in tag frames.
constexpr bool IsTagProperty(EPropertyId id) {
    // Both ends of each range count, so 0x1 and 0x1E pass while 0x0 and 0x1F do not. The list
    // properties pass too, although their frames are found through a group.
    return (id >= eProp_Album_ProductId && id <= eProp_Album_CoverArt) ||
           (id >= eProp_Track_ProductId && id <= eProp_Track_CreditsData) ||
           (id >= eProp_Extra_CommercialUrl && id <= eProp_Extra_SoundProfile);
}

// The remaining audio ids and the binary member ids give false: 0x40005 passes, 0x40006 does not.
constexpr bool IsWritableProperty(EPropertyId id) {
    return IsTagProperty(id) || id == eProp_Audio_RelativeVolume;
}

} // namespace Tpd::TVA
