// A tree's groups and references, and their play times.
#include "trees/ExtensionTreeHelper.h"
#include "trees/model/PlayTime.h"

ItemId CExtensionTreeHelper::CreateGroup(SPlace place, std::wstring_view title) {
    const ItemId group =
        m_contents.CreateItem(e_lItem_Container, place.destination, place.position, GetMaxChildTracks());
    AssignGroupNumber(group);
    m_properties.SetItemText(group, e_lItemFringe_Title, title);
    SetPlayTime(m_properties, group, 0);
    m_properties.SetItemUlong(group, e_lItemInfo_PlaylistSyncId, 0);
    m_properties.SetItemUlong(group, e_lItemInfo_PlaylistRevision, 0);
    return group;
}

ItemId CExtensionTreeHelper::CreateGroupItem(SPlace place, std::wstring_view title) {
    const ItemId group = CreateGroup(place, title);
    m_properties.SetItemLong(group, e_lItemInfo_SecondTreeType, m_kind);
    m_properties.SetItemLong(group, e_lItemInfo_SecondItemType, e_SecondItem_Default);
    return group;
}

void CExtensionTreeHelper::AssignGroupNumber(ItemId group) {
    m_properties.SetItemUlong(group, e_lItemRight_GroupDescriptorNumber, m_groupNumbers.Take());
    MarkChanged(group);
}

// Call it while the group still exists, since the number is read from its property; a group
// without one releases 0.
void CExtensionTreeHelper::ReleaseGroupNumber(ItemId group) {
    m_groupNumbers.Release(static_cast<WORD>(m_properties.UlongOr(group, e_lItemRight_GroupDescriptorNumber, 0)));
    m_changedGroups.erase(group);
}

void CExtensionTreeHelper::MarkChanged(ItemId group) {
    // RecountPlayTime runs for the root as well, and this test keeps it out of the set.
    if (group != m_root) {
        m_changedGroups.insert(group);
    }
}

void CExtensionTreeHelper::DeleteTreeItem(ItemId item) {
    Check(m_contents.DeleteItem({&item, 1}).front());
}

ItemId CExtensionTreeHelper::AddTrack(ItemId /*track*/) {
    Fail(E_NOTIMPL);
}

ItemId CExtensionTreeHelper::CreateReferenceItem(ItemId /*track*/, SPlace /*place*/) {
    Fail(E_NOTIMPL);
}

ItemId CExtensionTreeHelper::CreateTrackReference(ItemId track, SPlace place) {
    // The tree file counts them in 16 bits.
    Require(GetTrackEntryCount() < MAXWORD, E_KIV_TRACKLIMIT);
    // The limit is checked first, so a full tree fails before an item is made: with 65534
    // references one more still fits, with 65535 none does.
    const ItemId reference = CreateReferenceItem(track, place);
    const ItemId group = m_contents.GetParentItem(reference);
    const DWORD playTime = PlayTime(m_properties, track);
    RaisePlayTime(m_properties, m_root, playTime);
    RaisePlayTime(m_properties, group, playTime);
    MarkChanged(group);
    return reference;
}

std::vector<ItemId> CExtensionTreeHelper::GetTrackReferences(ItemId track) const {
    Require(m_root != 0, E_KIV_INVALIDSTATE);
    std::vector<ItemId> references;
    // The medium contents hold other trees' references too, so only those below this root are
    // kept. The answer is a separate list, which lets RemoveTrack delete references while going
    // through it.
    std::ranges::copy_if(m_contents.GetReferenceItems(track), std::back_inserter(references),
                         [&](ItemId reference) { return ContainsItem(reference); });
    return references;
}

void CExtensionTreeHelper::RemoveTrack(ItemId track) {
    for (const ItemId reference : GetTrackReferences(track)) {
        m_context.engine.CompleteTrackInfo(track);
        // Group and play time are read before RemoveReference, because a deleted reference no
        // longer leads to its parent.
        const ItemId group = m_contents.GetParentItem(reference);
        const DWORD playTime = PlayTime(m_properties, track);
        LowerKnownPlayTime(m_properties, m_root, playTime);
        LowerKnownPlayTime(m_properties, group, playTime);
        MarkChanged(group);
        RemoveReference(reference);
    }
}

void CExtensionTreeHelper::RemoveReference(ItemId reference) {
    DeleteTreeItem(reference);
}

std::vector<ItemId> CExtensionTreeHelper::CollectParentGroups(ItemId item) const {
    std::vector<ItemId> groups;
    // The item must lie below the root, or the climb never meets it. Inserting at the front puts
    // the outermost group first: for root, A, B, track the answer is A, B; for a track directly
    // below the root it is empty.
    while ((item = m_contents.GetParentItem(item)) != m_root) {
        groups.insert(groups.begin(), item);
    }
    return groups;
}

void CExtensionTreeHelper::RefileTrack(ItemId track) {
    if (m_kind != e_TreeType_BrowseFlow && m_kind != e_TreeType_VersatileDatabase) {
        return;
    }
    const std::vector<ItemId> references = GetTrackReferences(track);
    if (references.empty()) {
        return;
    }
    std::vector<CGroupPictures::Texts> oldPictures; // by level
    if (SupportsGroupPictures()) {
        // Only the first reference is followed, and its pictures are taken before RemoveTrack,
        // since a group left empty may go with its last track.
        for (const ItemId group : CollectParentGroups(references.front())) {
            oldPictures.push_back(m_pictures.HostPaths(group));
        }
    }

    RemoveTrack(track);
    const ItemId reference = AddTrack(track);

    const std::vector<ItemId> groups = reference == 0 ? std::vector<ItemId>() : CollectParentGroups(reference);
    // Old and new groups are matched by level alone, as far as both paths reach: with three old
    // levels and two new ones, only levels 0 and 1 are compared. A new group that already has a
    // picture keeps its own. Where AddTrack answered 0, there are no groups and nothing is copied.
    for (std::size_t level = 0; level < std::min(groups.size(), oldPictures.size()); ++level) {
        if (ContainsNonEmptyValue(oldPictures[level]) && !ContainsNonEmptyValue(m_pictures.HostPaths(groups[level]))) {
            VariantList paths;
            std::ranges::transform(oldPictures[level], std::back_inserter(paths), CVariant::FromText);
            m_context.engine.SetGroupPictures(groups[level], AsVariants(paths));
        }
    }
}

CGroupPictures::Texts CExtensionTreeHelper::ResolvePicturePaths(ItemId group) const {
    CGroupPictures::Texts paths = m_pictures.HostPaths(group);
    Require(SupportsGroupPictures(), E_KIV_NOTSUPPORTED);
    if (paths.size() == 1 && paths.front().empty()) {
        paths.clear();
    }
    return paths;
}

std::optional<ULONGLONG> CExtensionTreeHelper::SumPlayTime(ItemId group) const {
    std::optional<ULONGLONG> sum;
    for (const ItemId child : m_contents.GetAllChildItems(group)) {
        if (m_contents.GetItemType(child) == e_lItem_Component) {
            // The first track makes the sum exist, so tracks that all play for 0 give 0 and not
            // none, which RecountPlayTime treats differently.
            sum = sum.value_or(0) + PlayTimeOrZero(m_properties, child);
        }
    }
    return sum;
}

void CExtensionTreeHelper::RecountPlayTime(ItemId group, bool holdsGroups) {
    const std::optional<ULONGLONG> own = SumPlayTime(group);
    if (!own && holdsGroups) {
        return;
    }
    const DWORD playTime = SaturatedPlayTime(own.value_or(0));
    // A missing time counts as 0 here, and an equal one is left alone, so that a group is not
    // marked changed without need.
    if (PlayTimeOrZero(m_properties, group) != playTime) {
        SetPlayTime(m_properties, group, playTime);
        MarkChanged(group);
    }
}

void CExtensionTreeHelper::CountItems(ItemId item, WORD level, SCounts& counts) {
    const bool holdsGroups = m_contents.GetDescendantItemCount(item, e_lItem_Container) != 0;
    RecountPlayTime(item, holdsGroups);
    if (!holdsGroups) {
        return;
    }
    // The level is that of the holder, so its groups lie one deeper: in root, A, B, the root gives
    // 1, A gives 2, and B, holding no groups, has returned above.
    counts.depth = std::max<WORD>(counts.depth, level + 1);
    for (const ItemId child : m_contents.GetAllChildItems(item)) {
        if (m_contents.GetItemType(child) == e_lItem_Container) {
            // The child is counted first, so the sum below takes the time that RecountPlayTime has
            // just settled.
            CountItems(child, level + 1, counts);
            counts.groupNumbers.insert(
                static_cast<WORD>(m_properties.GetOneItemProperty(child, e_lItemRight_GroupDescriptorNumber)));
            counts.playTime += PlayTimeOrZero(m_properties, child);
        }
    }
}

void CExtensionTreeHelper::UpdateTreeCounts() {
    // The sum starts from nothing, also where the last one saturated: the groups' times are counted anew as well, so
    // a tree that has lost tracks since then plays for less.
    SCounts counts;
    CountItems(m_root, 0, counts);
    m_depth = counts.depth;
    m_groupNumbers.Refill(counts.groupNumbers);
    SetPlayTime(m_properties, m_root, counts.playTime);
}

DWORD CExtensionTreeHelper::GetTotalPlayTime() const {
    const bool known = m_root != 0 && m_properties.Has(m_root, e_lItemAudio_Duration);
    // Without a root or a stored time the answer is the saturated value, not 0.
    return known ? PlayTime(m_properties, m_root) : SaturatedPlayTime(kSaturatedPlayTime);
}

void CExtensionTreeHelper::RecalculatePlayTime() {
    ULONGLONG total = 0;
    for (const ItemId group : m_contents.GetDescendantItems(m_root, e_lItem_Container)) {
        // Unlike RecountPlayTime, this sets a group that holds only groups to 0. With A holding B
        // of 100 and C of 50, A gets 0 and the root 150, each track counted in its own group
        // alone.
        const ULONGLONG own = SumPlayTime(group).value_or(0);
        SetPlayTime(m_properties, group, own);
        MarkChanged(group);
        total += own;
    }
    SetPlayTime(m_properties, m_root, total);
}
