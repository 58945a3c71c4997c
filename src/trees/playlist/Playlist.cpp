/*
 * Builds playlists as groups of track references and keeps track of which groups have changed
 * since their revision was last raised. Inserting, removing and play time changes go through
 * MarkGroupChanged, which collects groups with a sync id in m_groupsToRevise. MakeGroupFringeFile
 * empties that set, so many edits to a group between two runs cost one revision step.
 * ReleaseGroups and AdoptGroups carry pending entries from one tree to another.
 */
#include "trees/playlist/Playlist.h"

#include "foundation/Trace.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PlayTime.h"

CPlaylist::CPlaylist(const STreeContext& context) : CExtensionTreeHelper(context, e_TreeType_Playlist, {kTitleFrame}) {}

ItemId CPlaylist::CreateGroup(SPlace place) {
    const CFunctionLog scope(Untraced("CPlaylist::CreateGroup"));
    Require(GroupCount() < kMaxGroups, E_KIV_GROUPLIMIT, "#ERROR# The number of groups reached the upper limit. [%d]",
            GroupCount());
    return CExtensionTreeHelper::CreateGroup(place, {});
}

ItemId CPlaylist::CreateReferenceItem(ItemId track, SPlace place) {
    return m_contents.CreateReferenceItem(track, e_lItem_Component, place.destination, place.position);
}

ItemId CPlaylist::InsertTrackReference(ItemId track, SPlace place) {
    Check(m_context.engine.CompleteTrackInfo(track));
    const ItemId reference = CreateTrackReference(track, place);
    MarkGroupChanged(m_contents.GetParentItem(reference));
    return reference;
}

void CPlaylist::RemoveReference(ItemId reference) {
    // The parent is looked up while the reference still exists; after the deletion there would be
    // no item to ask.
    MarkGroupChanged(m_contents.GetParentItem(reference));
    DeleteTreeItem(reference);
}

void CPlaylist::AddPlayTime(ItemId item, DWORD playTime) {
    Require(m_contents.HasItem(item), E_FAIL);
    const ItemId group = m_contents.GetParentItem(item);
    RaisePlayTime(m_properties, group, playTime);
    MarkGroupChanged(group);
}

void CPlaylist::SubtractPlayTime(ItemId group, DWORD playTime) {
    LowerPlayTime(m_properties, group, playTime);
    MarkGroupChanged(group);
}

void CPlaylist::MarkGroupChanged(ItemId group) {
    MarkChanged(group);
    if (m_properties.UlongOr(group, e_lItemInfo_PlaylistSyncId, 0) != 0) {
        m_groupsToRevise.insert(group);
    }
}

void CPlaylist::MakeGroupFringeFile() {
    IncrementRevisions();
    CExtensionTreeHelper::MakeGroupFringeFile();
}

void CPlaylist::IncrementRevisions() {
    // A group leaves the set once raised, so that a failed write leaves the rest to the next commit.
    while (!m_groupsToRevise.empty()) {
        const ItemId group = *m_groupsToRevise.begin();
        // A group may have been deleted after it was marked, or have no revision; it then just
        // leaves the set.
        if (m_contents.HasItem(group) && m_properties.Has(group, e_lItemInfo_PlaylistRevision)) {
            const ULONG revision = m_properties.GetOneItemProperty(group, e_lItemInfo_PlaylistRevision);
            // The step wraps within the low byte: 0x1203 becomes 0x1204, but 0x12FF becomes
            // 0x1200.
            m_properties.SetItemUlong(group, e_lItemInfo_PlaylistRevision, IncrementLowByte(revision));
        }
        m_groupsToRevise.erase(m_groupsToRevise.begin());
    }
}

std::set<ItemId> CPlaylist::ReleaseGroups(const std::set<ItemId>& groups) {
    Require(groups.size() <= GroupCount(), E_FAIL);
    std::set<ItemId> toRevise;
    for (const ItemId group : groups) {
        ReleaseGroupNumber(group);
        // extract gives an empty node for a group that is not pending, and inserting that does
        // nothing.
        toRevise.insert(m_groupsToRevise.extract(group));
    }
    return toRevise;
}

void CPlaylist::AdoptGroups(const std::set<ItemId>& groups, const std::set<ItemId>& toRevise) {
    // Checked for the whole batch before a number is assigned: 8000 groups can take 192 more, but
    // not 193.
    Require(GroupCount() + groups.size() <= kMaxGroups, E_KIV_GROUPLIMIT);
    for (const ItemId group : groups) {
        AssignGroupNumber(group);
    }
    m_groupsToRevise.insert(toRevise.begin(), toRevise.end());
}

CPlUserPlaylist::CPlUserPlaylist(const STreeContext& context) : CPlaylist(context) {
    SetFringeFrames(FullFringeFrames());
}

void CPlUserPlaylist::ResetTree() {
    CPlaylist::ResetTree();
    CreateTree();
}

WORD CPlUserPlaylist::GetGroupFringeFrameCount() const {
    return kFullGroupFrames.size();
}

ItemId CPlUserPlaylist::CreateGroup(SPlace place) {
    // Goes through the base version so that the group limit holds here too.
    const ItemId group = CPlaylist::CreateGroup(place);
    for (const EKivItemProperty id :
         {e_lItemFringe_Artist, e_lItemFringe_Genre, e_lItemFringe_Sort_Artist, e_lItemFringe_ImageFilePath}) {
        m_properties.SetItemText(group, id, {});
    }
    return group;
}
