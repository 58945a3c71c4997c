#include "trees/browse/MandatoryBrowseFlow.h"

#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PlayTime.h"
#include "trees/model/SortTables.h"

CMandatoryBrowseFlow::CMandatoryBrowseFlow(const STreeContext& context, FourCC keyFrame)
    : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame}),
      m_keyProperty(PropertyOfFrame(keyFrame).value()) {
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

std::optional<std::wstring_view> CMandatoryBrowseFlow::KnownKey(ItemId track, std::size_t /*level*/) const {
    // As KeyOf() gives it where the record holds one: the artist, album and genre hold nothing but texts.
    const ValueView values = m_contents.FindItemProperty(track, m_keyProperty);
    return values.empty() ? std::nullopt : std::optional(std::wstring_view(values.front().AsText().GetTextString()));
}

ItemId CMandatoryBrowseFlow::AddTrackBy(ItemId track, std::wstring_view key, EKivItemProperty sortProperty,
                                        ULONG flags) {
    const ItemId group = FindOrCreateRootGroup(key);
    const CVariant sortValue = CVariant::FromText(m_properties.TextOrEmpty(track, sortProperty));
    return InsertTrackSorted(track, group, sortProperty, sortValue, flags);
}

ItemId CBfMandatoryArtistTree::AddTrack(ItemId track) {
    return AddTrackBy(track, KeyOf(track), e_lItemFringe_Title, e_Compare_Plain);
}

ItemId CBfMandatoryAlbumTree::AddTrack(ItemId track) {
    // The album is the one the database holds, also where the file that is read for the number names another.
    const std::wstring key = KeyOf(track);
    // The track's record does not hold its number on the album. A tree filed anew from the records alone keeps such
    // tracks in the order in which they came.
    if (!IsFilingFromRecords() && m_properties.TextOrEmpty(track, e_lItemFringe_OriginalTrackNumber).empty()) {
        m_context.engine.MakeADFFringeToMediumContents(track);
    }
    return AddTrackBy(track, key, e_lItemFringe_OriginalTrackNumber, e_Compare_PadNumbers);
}

ItemId CBfMandatoryGenreTree::AddTrack(ItemId track) {
    return AddTrackBy(track, KeyOf(track), e_lItemFringe_Title, e_Compare_Plain);
}
