#include "trees/browse/MandatoryBrowseFlow.h"

#include "platform/Files.h"
#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PlayTime.h"
#include "trees/model/SortTables.h"
#include "tva/facade/QadTvaFile.h"

CMandatoryBrowseFlow::CMandatoryBrowseFlow(const STreeContext& context, FourCC keyFrame)
    : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame}),
      m_keyProperty(PropertyOfFrame(keyFrame).value()),
      m_digestedKey(
          static_cast<std::size_t>(std::ranges::find(kDigestedKeyFrames, keyFrame) - kDigestedKeyFrames.begin())) {
    Require(m_digestedKey < kDigestedKeyFrames.size(), E_UNEXPECTED);
    m_layout.keyFrames[0] = keyFrame;
}

void CMandatoryBrowseFlow::ResetTree() {
    Require(GetRootItemId() != 0, E_KIV_INVALIDSTATE);
    ForgetGroups();
    ClearTree();
    m_properties.SetItemText(GetRootItemId(), e_lItemFringe_Title, {});
    SetPlayTime(m_properties, GetRootItemId(), 0);
}

std::wstring CMandatoryBrowseFlow::KeyOf(ItemId track) const {
    return FrameTextOf(m_contents, track, m_layout.keyFrames[0]);
}

std::wstring CMandatoryBrowseFlow::FiledKeyOf(ItemId track) const {
    if (IsFilingFromRecords()) {
        FetchTrackProperty(m_context, track, m_keyProperty);
    }
    return KeyOf(track);
}

std::optional<std::wstring_view> CMandatoryBrowseFlow::KnownKey(ItemId track, std::size_t /*level*/) const {
    // As KeyOf() gives it where the record holds one, an empty text too: the artist, album and genre hold nothing but
    // texts.
    return HeldKeyText(m_contents, track, m_keyProperty);
}

KeyDigest CMandatoryBrowseFlow::KnownKeyDigest(const CTrackMap& tracks, WORD number, std::size_t level) const {
    const KeyDigest noted = tracks.KeyDigestOf(number, m_digestedKey);
    return noted != kUnknownKey ? noted : CExtensionTreeHelperDatabase::KnownKeyDigest(tracks, number, level);
}

ItemId CMandatoryBrowseFlow::AddTrackBy(ItemId track, std::wstring_view key, EKivItemProperty sortProperty,
                                        ULONG flags) {
    const ItemId group = FindOrCreateRootGroup(key);
    const CVariant sortValue = CVariant::FromText(m_properties.TextOrEmpty(track, sortProperty));
    return InsertTrackSorted(track, group, sortProperty, sortValue, flags);
}

ItemId CBfMandatoryArtistTree::AddTrack(ItemId track) {
    return AddTrackBy(track, FiledKeyOf(track), e_lItemFringe_Title, e_Compare_Plain);
}

ItemId CBfMandatoryAlbumTree::AddTrack(ItemId track) {
    // The album is the one the database holds, also where the file that is read for the number names another.
    const std::wstring key = FiledKeyOf(track);
    // The track's record does not hold its number on the album; its audio file does. It is read here once, and a tree
    // filed anew then compares only the numbers so read, so that a file that cannot be read is not tried again at each
    // comparison: its track sorts as one without a number.
    if (m_properties.TextOrEmpty(track, e_lItemFringe_OriginalTrackNumber).empty() &&
        !m_properties.IsSet(track, e_lItemInfo_LoadCompletedFromAudioFile) && MayHaveAudioFile(track)) {
        m_context.engine.MakeADFFringeToMediumContents(track);
    }
    return AddTrackBy(track, key, e_lItemFringe_OriginalTrackNumber, e_Compare_PadNumbers);
}

bool CBfMandatoryAlbumTree::MayHaveAudioFile(ItemId track) {
    if (!IsFilingFromRecords()) {
        m_audioFolders.clear(); // a transfer may make the folder
        return true;
    }
    const ULONG number = m_properties.UlongOr(track, e_lItemRight_TrackDescriptorNumber, 0);
    constexpr int kFolderShift = 8; // 256 audio files to a folder
    const auto [folder, isNew] = m_audioFolders.try_emplace(static_cast<WORD>(number >> kFolderShift));
    if (isNew) {
        const std::wstring file = CQadTvaFile::MakeTrackFilePath(m_context.drive.Letter(), number);
        folder->second = PathExists(file.substr(0, file.rfind(L'\\')));
    }
    return folder->second;
}

ItemId CBfMandatoryGenreTree::AddTrack(ItemId track) {
    return AddTrackBy(track, FiledKeyOf(track), e_lItemFringe_Title, e_Compare_Plain);
}
