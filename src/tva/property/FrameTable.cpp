/*
 * Maps file properties to tag frames and back through constant tables. A property with a row of
 * its own is found by its id, or by its frame id and description. A list property takes two steps:
 * its id gives a group number, and that number with a member id gives the frame id and the
 * description's pattern. Reading goes the other way, from a frame to its group and on to the
 * property. The entry number is cut off a description before a group lookup and put back when a
 * frame is made.
 */
#include "tva/property/FrameTable.h"

#include "platform/Table.h"

namespace Tpd::TVA {
namespace {

// Ties a list property to the number of its frame group; the frames themselves are in
// kGroupMembers under the same number.
struct SGroupRow {
    EPropertyId property;
    GroupId group;
};

constexpr wchar_t kNumberMark = L'#';

// Lookups take the first row that fits, so the order matters.
constexpr SPropertyRow kProperties[] = {
    {eProp_Album_ProductId, "TXXX"_4cc, L"TVR_APRID"},
    {eProp_Album_Title, "TALB"_4cc},
    {eProp_Album_SortTitle, "TXXX"_4cc, L"TVR_ALBMS"},
    {eProp_Album_SortSubTitle, "TXXX"_4cc, L"TVR_ALSTS"},
    {eProp_Album_SubTitle, "TXXX"_4cc, L"TVR_ALMST"},
    {eProp_Album_TotalTime, "TXXX"_4cc, L"TVR_ASGTM"},
    {eProp_Album_Copyright, "TXXX"_4cc, L"TVR_APGMR"},
    {eProp_Album_Publisher, "TXXX"_4cc, L"TVR_ALAPU"},
    {eProp_Album_PublisherUrl, "WXXX"_4cc, L"TVR_AWLPU"},
    {eProp_Album_RecordCompany, "TXXX"_4cc, L"TVR_ARCDC"},
    {eProp_Album_RecordCompanyUrl, "WXXX"_4cc, L"TVR_AWRDC"},
    {eProp_Album_Isrc, "TXXX"_4cc, L"TVR_AISRC"},
    {eProp_Album_Artist, "TXXX"_4cc, L"TVR_ATPE1"},
    {eProp_Album_SortArtist, "TXXX"_4cc, L"TVR_RUZ1S"},
    {eProp_Album_Lyricist, "TXXX"_4cc, L"TVR_ALYRC"},
    {eProp_Album_SortLyricist, "TXXX"_4cc, L"TVR_ALYRS"},
    {eProp_Album_Composer, "TXXX"_4cc, L"TVR_ASGWR"},
    {eProp_Album_SortComposer, "TXXX"_4cc, L"TVR_ASGWS"},
    {eProp_Album_Arranger, "TXXX"_4cc, L"TVR_AARGM"},
    {eProp_Album_SortArranger, "TXXX"_4cc, L"TVR_AARGS"},
    {eProp_Album_Producer, "TXXX"_4cc, L"TVR_APRDC"},
    {eProp_Album_SortProducer, "TXXX"_4cc, L"TVR_APRDS"},
    {eProp_Album_CatalogCode, "TXXX"_4cc, L"TVR_ACTLG"},
    {eProp_Album_UpcEan, "TXXX"_4cc, L"TVR_AUPSN"},
    {eProp_Album_Genre, "TXXX"_4cc, L"TVR_AGENR"},
    {eProp_Album_ArtistInitial, "TXXX"_4cc, L"TVR_RUZ1I"},
    {eProp_Track_ProductId, "TXXX"_4cc, L"TVR_TPRID"},
    {eProp_Track_Number, "TXXX"_4cc, L"TVR_TRACK"},
    {eProp_Track_Title, "TIT2"_4cc},
    {eProp_Track_SortTitle, "TXXX"_4cc, L"TVR_TIT2S"},
    {eProp_Track_SubTitle, "TIT3"_4cc},
    {eProp_Track_SortSubTitle, "TXXX"_4cc, L"TVR_TIT3S"},
    {eProp_Track_Length, "TLEN"_4cc},
    {eProp_Track_Year, "TYER"_4cc, {}, EFrameCount::One, EValueForm::Year},
    {eProp_Track_Genre, "TCON"_4cc},
    {eProp_Track_Copyright, "TXXX"_4cc, L"TVR_TPGMR"},
    {eProp_Track_Publisher, "TPUB"_4cc},
    {eProp_Track_PublisherUrl, "WPUB"_4cc},
    {eProp_Track_RecordCompany, "TXXX"_4cc, L"TVR_TRCDC"},
    {eProp_Track_RecordCompanyUrl, "WXXX"_4cc, L"TVR_WRCDC"},
    {eProp_Track_Isrc, "TSRC"_4cc},
    {eProp_Track_Artist, "TPE1"_4cc},
    {eProp_Track_SortArtist, "TXXX"_4cc, L"TVR_TPE1S"},
    {eProp_Track_ArtistUrl, "WOAR"_4cc, {}, EFrameCount::Several},
    {eProp_Track_Lyricist, "TEXT"_4cc},
    {eProp_Track_SortLyricist, "TXXX"_4cc, L"TVR_TEXTS"},
    {eProp_Track_LyricistUrl, "WXXX"_4cc, L"TVR_WTEXT"},
    {eProp_Track_Composer, "TCOM"_4cc},
    {eProp_Track_SortComposer, "TXXX"_4cc, L"TVR_TCOMS"},
    {eProp_Track_ComposerUrl, "WXXX"_4cc, L"TVR_WCOMS"},
    {eProp_Track_Arranger, "TXXX"_4cc, L"TVR_TARGM"},
    {eProp_Track_SortArranger, "TXXX"_4cc, L"TVR_TARGS"},
    {eProp_Track_ArrangerUrl, "WXXX"_4cc, L"TVR_WARGM"},
    {eProp_Track_Producer, "TXXX"_4cc, L"TVR_TPRDC"},
    {eProp_Track_SortProducer, "TXXX"_4cc, L"TVR_TPRDS"},
    {eProp_Track_ProducerUrl, "WXXX"_4cc, L"TVR_WPRDC"},
    {eProp_Track_Director, "TXXX"_4cc, L"TVR_TDIRC"},
    {eProp_Track_SortDirector, "TXXX"_4cc, L"TVR_TDIRS"},
    {eProp_Track_DirectorUrl, "WXXX"_4cc, L"TVR_WTDIR"},
    {eProp_Track_Singer, "TXXX"_4cc, L"TVR_TSING"},
    {eProp_Track_SortSinger, "TXXX"_4cc, L"TVR_TSNGS"},
    {eProp_Track_SingerUrl, "WXXX"_4cc, L"TVR_WTSNG"},
    {eProp_Track_Mixer, "TXXX"_4cc, L"TVR_TMIXR"},
    {eProp_Track_SortMixer, "TXXX"_4cc, L"TVR_TMIXS"},
    {eProp_Track_MixerUrl, "WXXX"_4cc, L"TVR_WTMIX"},
    {eProp_Track_StarringRole, "TXXX"_4cc, L"TVR_TSTAR"},
    {eProp_Track_SortStarringRole, "TXXX"_4cc, L"TVR_TSTRS"},
    {eProp_Track_StarringRoleUrl, "WXXX"_4cc, L"TVR_WTSTR"},
    {eProp_Track_Performer, "TXXX"_4cc, L"TVR_TPFMR"},
    {eProp_Track_SortPerformer, "TXXX"_4cc, L"TVR_TPFMS"},
    {eProp_Track_PerformerUrl, "WXXX"_4cc, L"TVR_WTPFM"},
    {eProp_Track_Conductor, "TXXX"_4cc, L"TVR_DXCON"},
    {eProp_Track_SortConductor, "TXXX"_4cc, L"TVR_TCONS"},
    {eProp_Track_ConductorUrl, "WXXX"_4cc, L"TVR_WTCON"},
    {eProp_Track_Orchestra, "TXXX"_4cc, L"TVR_TOCST"},
    {eProp_Track_SortOrchestra, "TXXX"_4cc, L"TVR_TOCSS"},
    {eProp_Track_OrchestraUrl, "WXXX"_4cc, L"TVR_WTOCS"},
    {eProp_Track_CatalogCode, "TXXX"_4cc, L"TVR_TCTLG"},
    {eProp_Track_UpcEan, "TXXX"_4cc, L"TVR_TUPSN"},
    {eProp_Track_ReleaseDate, "TXXX"_4cc, L"TVR_TRLDA", EFrameCount::One, EValueForm::Date},
    {eProp_Track_DefaultCoverArt, "GEOB"_4cc, L"TVR_TDFCA", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Track_Lyrics, "TXXX"_4cc, L"TVR_TLYRC"},
    {eProp_Track_LinerNotes, "TXXX"_4cc, L"TVR_TLNNT"},
    {eProp_Extra_CommercialUrl, "WCOM"_4cc, {}, EFrameCount::Several},
    {eProp_Extra_PaymentUrl, "WPAY"_4cc},
    {eProp_Extra_ServiceInfo, "GEOB"_4cc, L"TVR_SINFO", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Extra_ContentGroup, "TXXX"_4cc, L"TVR_TTIT1"},
    {eProp_Extra_InfoUrl, "WXXX"_4cc, L"TVR_WINFO#", EFrameCount::Several},
    {eProp_Extra_CopyrightUrl, "WXXX"_4cc, L"TVR_WCPYR"},
    {eProp_Extra_PackageInfo, "GEOB"_4cc, L"TVR_PKAIF", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Extra_PackageAnimation, "GEOB"_4cc, L"TVR_PKANM", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Extra_MoodLogic, "GEOB"_4cc, L"TVR_MDLID", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Extra_MusicId, "GEOB"_4cc, L"TVR_GNMID", EFrameCount::One, EValueForm::AsGiven},
    {eProp_Extra_SoundProfile, "GEOB"_4cc, L"USR_PRLXQ", EFrameCount::One, EValueForm::AsGiven},
};

// No pair of group and member and no pair of frame id and pattern occurs twice, so either pair
// finds one row. Groups 1, 11 and 12 have a main member alone, and 10 lacks the first text. A
// lookup by member alone stops at the first row, so eProp_Binary_Data gives group 1 and
// eProp_Binary_FirstText gives group 2.
constexpr SGroupMemberRow kGroupMembers[] = {
    {1, eProp_Binary_Data, "WXXX"_4cc, L"TVR_AWMAR#"},
    {2, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FATHL#"},
    {2, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_FAPRT#"},
    {2, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FACPT#"},
    {3, eProp_Binary_E_Data, "GEOB"_4cc, L"TVR_E_FAECA#"},
    {3, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_E_FAPCA#"},
    {3, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_E_FACCA#"},
    {4, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FAECA#"},
    {4, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_FAPCA#"},
    {4, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FACCA#"},
    {5, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FTHBL#"},
    {5, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_FPRTH#"},
    {5, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FCPTH#"},
    {6, eProp_Binary_E_Data, "GEOB"_4cc, L"TVR_E_FENCA#"},
    {6, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_E_FPRCA#"},
    {6, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_E_FCRCA#"},
    {7, eProp_Binary_E_Data, "GEOB"_4cc, L"TVR_E_FENLR#"},
    {7, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_E_FPRLR#"},
    {7, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_E_FCRLR#"},
    {8, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FENCA#"},
    {8, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_FPRCA#"},
    {8, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FCRCA#"},
    {9, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FENLR#"},
    {9, eProp_Binary_FirstText, "TXXX"_4cc, L"TVR_FPRLR#"},
    {9, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FCRLR#"},
    {10, eProp_Binary_Data, "GEOB"_4cc, L"TVR_FLASH#"},
    {10, eProp_Binary_SecondText, "TXXX"_4cc, L"TVR_FCRFL#"},
    {11, eProp_Binary_Data, "GEOB"_4cc, L"TVR_TNOTE#"},
    {12, eProp_Binary_Data, "GEOB"_4cc, L"TVR_TCRDT#"},
};

// Each property and each number stands here once, so the table can be read both ways. A new group
// needs a row here and its main member in kGroupMembers, or CreateFramesForFrameGroup has no main
// row to work with.
constexpr SGroupRow kGroups[] = {
    {eProp_Album_ArtistUrls, 1},   {eProp_Album_Thumbnails, 2},      {eProp_Album_E_CoverArt, 3},
    {eProp_Album_CoverArt, 4},     {eProp_Track_Thumbnails, 5},      {eProp_Track_E_CoverArt, 6},
    {eProp_Track_E_LyricsData, 7}, {eProp_Track_CoverArt, 8},        {eProp_Track_LyricsData, 9},
    {eProp_Track_Flash, 10},       {eProp_Track_LinerNotesData, 11}, {eProp_Track_CreditsData, 12},
};

} // namespace

// Searches the single properties first and then the group members, recast as property rows so that
// callers get one type.
const SPropertyRow* ConvertPropIdToFrameId(EPropertyId id) {
    // Filled once, at the first call, and not changed later, so the pointers into it that callers
    // receive stay valid.
    static const auto memberRows = [] {
        std::vector<SPropertyRow> rows;
        for (const SGroupMemberRow& row : kGroupMembers) {
            // The description is still the pattern with its "#"; NumberDescription has to fill in
            // the number before it can go into a frame.
            rows.push_back({row.member, row.frameId, row.pattern, EFrameCount::Several, EValueForm::AsGiven});
        }
        return rows;
    }();
    const SPropertyRow* row = FindRow(kProperties, id, &SPropertyRow::property);
    return row ? row : FindRow(memberRows, id, &SPropertyRow::property);
}

// Compares the whole description before any number is cut off, because some single properties end
// in a digit too: "TVR_ATPE1" is eProp_Album_Artist, not entry 1 of a list.
std::optional<EPropertyId> ConvertFrameIdToPropId(FourCC frameId, std::wstring_view description) {
    for (const SPropertyRow& row : kProperties) {
        // A row without a description takes any, so "TIT2" gives eProp_Track_Title whatever comes
        // with it. An empty argument takes the first row of the frame id: "TXXX" gives
        // eProp_Album_ProductId and "GEOB" gives eProp_Track_DefaultCoverArt.
        if (row.frameId == frameId &&
            (description.empty() || row.description.empty() || row.description == description)) {
            return row.property;
        }
    }
    const SGroupMemberRow* row = FindGroupMemberRow(frameId, description);
    return row ? std::optional(row->member) : std::nullopt;
}

// Needed to get from a frame to its list, since ConvertFrameIdToPropId gives just the member. With
// "GEOB" and "TVR_FATHL2" the group is 2, which ConvertGroupIdToPropId turns into
// eProp_Album_Thumbnails. The frame of a single property has no group.
std::optional<GroupId> ConvertFrameIdToGroupId(FourCC frameId, std::wstring_view description) {
    const SGroupMemberRow* row = FindGroupMemberRow(frameId, description);
    return row ? std::optional(row->group) : std::nullopt;
}

std::optional<EPropertyId> ConvertGroupIdToPropId(GroupId group) {
    return LookUp(kGroups, group, &SGroupRow::group, &SGroupRow::property);
}

// Empty for an id that is no list property, such as eProp_Album_Title.
std::optional<GroupId> ConvertPropIdToGroupId(EPropertyId id) {
    return LookUp(kGroups, id, &SGroupRow::property, &SGroupRow::group);
}

// Null when the group lacks the member, as group 10 lacks the first text;
// CreateFramesForFrameGroup then leaves out that member's frames.
const SGroupMemberRow* FindGroupMemberRow(GroupId group, EPropertyId member) {
    return FindRow(kGroupMembers, std::pair(group, member),
                   [](const SGroupMemberRow& row) { return std::pair(row.group, row.member); });
}

// Both parts have to fit: "TVR_FATHL2" is found under "GEOB" but not under "TXXX". A pattern that
// still has its "#" finds the same row, since there are no digits to cut off.
const SGroupMemberRow* FindGroupMemberRow(FourCC frameId, std::wstring_view description) {
    // Kept in a variable because the search key is a view of it; the returned row lies in the
    // static table and does not refer to it.
    const std::wstring pattern = SplitDescriptionNumber(description).pattern;
    return FindRow(kGroupMembers, std::pair(frameId, std::wstring_view(pattern)),
                   [](const SGroupMemberRow& row) { return std::pair(row.frameId, row.pattern); });
}

SNumberedDescription SplitDescriptionNumber(std::wstring_view description) {
    // Digits count at the end alone: "TVR_FATHL12" has its last other character at 8, so the
    // number starts at 9, while "TVR_TIT2S" has none. With no other character the search gives
    // npos, and adding 1 wraps it to 0.
    const std::size_t firstDigit = description.find_last_not_of(kDecimalDigits) + 1; // 0 when all are digits
    // A string of its own, because wcstoul reads up to a terminating null, which a view does not
    // promise.
    const std::wstring digits(description.substr(firstDigit));
    std::wstring pattern(description.substr(0, firstDigit));
    // Without digits there is no mark, so "TVR_FATHL" keeps its form and fits no group row.
    if (!digits.empty()) {
        pattern += kNumberMark;
    }
    // No digits give 0, and a number too large for ULONG gives ULONG_MAX.
    return {std::move(pattern), std::wcstoul(digits.c_str(), nullptr, 10)};
}

std::wstring NumberDescription(std::wstring_view pattern, ULONG number) {
    // The number goes to the end and the mark is then erased: "TVR_FATHL#" and 2 become
    // "TVR_FATHL#2" and then "TVR_FATHL2". A pattern needs its mark at the end for
    // SplitDescriptionNumber to undo this.
    std::wstring description = std::wstring(pattern) + std::to_wstring(number);
    std::erase(description, kNumberMark);
    return description;
}

} // namespace Tpd::TVA
