/*
 * Holds fixed tables of item properties and answers from them whether an item has a property,
 * whether a track's tag carries it, and how long its text may be. For the first question the
 * tables are combined with the property lists that the family answers to the host. The functions
 * keep no state and depend only on their arguments.
 */
#include "engine/edit/PropertyTables.h"

#include "database/FringeItem.h"
#include "engine/dispatcher/FamilyAnswers.h"
#include "platform/Table.h"

namespace {

constexpr std::array kTrackTagProperties{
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

/// The host can read these of a track, yet they do not count as known.
constexpr std::array kRightsAndLinks{e_lItemFringe_TrackCopyright, e_lItemFringe_ISRC, e_lItemFringe_Url_Publisher,
                                     e_lItemFringe_Url_Artist, e_lItemFringe_Sort_AlbumArtist};

struct STextSize {
    EKivItemProperty id;
    std::size_t size;
};

constexpr STextSize kTextSizes[] = {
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

// For these the frame limit replaces the one derived from the field size.
constexpr std::array kLimitedByFrame{
    e_lItemFringe_Title,       e_lItemFringe_AlbumTitle,
    e_lItemFringe_Artist,      e_lItemFringe_Genre,
    e_lItemFringe_Sort_Title,  e_lItemFringe_Sort_AlbumTitle,
    e_lItemFringe_Sort_Artist, e_lItemFringe_CoverArtThumbnailData,
};

} // namespace

bool IsKnownItemProperty(EKivItemProperty id, EKivItem type, EKivItemTree tree) {
    if (type == e_lItem_Component) {
        // For a track the tree plays no part: the list of the group tree is used throughout. The
        // first id is accepted without being looked up there.
        return id == e_lItemRight_E_ID ||
               (IsAmong(id, family::PropertiesOfItem(e_lItemTree_Group, type)) && !IsAmong(id, kRightsAndLinks));
    }
    // Group and playlist trees have lists of their own; groups in all other trees share that of
    // the database tree.
    const bool hasOwnList = tree == e_lItemTree_Group || tree == e_lItemTree_PlayList;
    return IsAmong(id, family::PropertiesOfItem(hasOwnList ? tree : e_lItemTree_DataBase, e_lItem_Container));
}

bool IsTrackTagProperty(EKivItemProperty id) {
    return IsAmong(id, kTrackTagProperties);
}

// Empty for a property without a row, which means no known size and not a size of zero.
std::optional<std::size_t> GetItemPropertyTextSize(EKivItemProperty id) {
    return LookUp(kTextSizes, id, &STextSize::id, &STextSize::size);
}

std::optional<std::size_t> TextLimitOf(EKivItemProperty id) {
    // Tested first, because some of these have a field size too: the title's 512 bytes would
    // otherwise give 255 units.
    if (IsAmong(id, kLimitedByFrame)) {
        return CFringeItem::kMaxTextLength;
    }
    const std::optional<std::size_t> size = GetItemPropertyTextSize(id);
    // Converts bytes to UTF-16 units and leaves out the terminator: 10 bytes for the era give 10 /
    // 2 - 1 = 4 units. The ISRC has a field size but gets no limit here.
    return size && id != e_lItemFringe_ISRC ? std::optional(*size / sizeof(wchar_t) - 1) : std::nullopt;
}
