#include "trees/browse/MandatoryBrowseFlow.h"

#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PlayTime.h"

CMandatoryBrowseFlow::CMandatoryBrowseFlow(const STreeContext& context, FourCC keyFrame)
    : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame}) {
    m_layout.keyFrames[0] = keyFrame;
}

void CMandatoryBrowseFlow::ResetTree() {
    Require(GetRootItemId() != 0, E_KIV_INVALIDSTATE);
    ForgetGroups();
    ClearTree();
    m_properties.SetItemText(GetRootItemId(), e_lItemFringe_Title, {});
    SetPlayTime(m_properties, GetRootItemId(), 0);
}

ItemId CMandatoryBrowseFlow::AddTrackBy(ItemId track, EKivItemProperty sortProperty, ULONG flags) {
    const ItemId group = FindOrCreateRootGroup(FrameTextOf(m_contents, track, m_layout.keyFrames[0]));
    const CVariant key = CVariant::FromText(m_properties.TextOrEmpty(track, sortProperty));
    return InsertTrackSorted(track, group, sortProperty, key, flags);
}

ItemId CBfMandatoryArtistTree::AddTrack(ItemId track) {
    return AddTrackBy(track, e_lItemFringe_Title, e_Compare_Plain);
}

ItemId CBfMandatoryAlbumTree::AddTrack(ItemId track) {
    // The track's record does not hold its number on the album.
    if (m_properties.TextOrEmpty(track, e_lItemFringe_OriginalTrackNumber).empty()) {
        m_context.engine.MakeADFFringeToMediumContents(track);
    }
    return AddTrackBy(track, e_lItemFringe_OriginalTrackNumber, e_Compare_PadNumbers);
}

ItemId CBfMandatoryGenreTree::AddTrack(ItemId track) {
    return AddTrackBy(track, e_lItemFringe_Title, e_Compare_Plain);
}
