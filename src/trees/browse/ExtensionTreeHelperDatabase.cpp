/*
 * Files tracks into groups by key text, and tells after a reading whether the stored tree could
 * have come out of such a filing. A filing goes down the levels through Descend(), whose callback
 * answers a group found by title or a new one. Titles are indexed in m_groupsByKey, which
 * CreateKeyGroup() and RemoveEmptyGroup() keep in step with the tree. A reading reports to
 * NoteReadGroup() and NoteReadTrack() in record order, and HoldsGroupsOfItsKeys() then judges and
 * drops their notes.
 */
#include "trees/browse/ExtensionTreeHelperDatabase.h"

#include "model/values/PropertyKinds.h"
#include "trees/model/Comparison.h"
#include "trees/model/SortTables.h"

ItemId CExtensionTreeHelperDatabase::CreateReferenceItem(ItemId track, SPlace place) {
    return m_contents.CreateDataBaseReferenceItem(track, e_lItem_Component, place.destination, place.position);
}

void CExtensionTreeHelperDatabase::SetOthersGroup(ItemId group) {
    if (OthersGroup() == 0 && HasTwoLevels()) {
        m_othersGroup = group;
    }
}

// m_othersGroup may keep the id of a deleted item, which OthersGroup() answers as 0. The notes
// hold titles lent by the groups, so they go with them.
void CExtensionTreeHelperDatabase::ForgetGroups() {
    CExtensionTreeHelper::ForgetGroups();
    m_groupsByKey.clear();
    m_readGroups.clear();
    m_readPath.clear();
    m_readMisfiled = false;
}

// While the root is empty, the new group is sure to become its first child. A root that already
// has children gets none.
void CExtensionTreeHelperDatabase::CreateOthersGroup() {
    if (HasTwoLevels() && m_contents.GetChildItemCount(GetRootItemId()) == 0) {
        m_othersGroup = CreateGroup({GetRootItemId(), e_lPosition_Inside}, {});
    }
}

ItemId CExtensionTreeHelperDatabase::AddTrack(ItemId track) {
    const ItemId group = Descend([&](ItemId parent, std::size_t level) {
        std::wstring key;
        if (const auto id = PropertyOfFrame(m_layout.keyFrames[level]);
            id && GetItemPropertyValueType(*id) == EValueKind::Text) {
            FetchTrackProperty(m_context, track, *id);
            key = m_properties.TextOrEmpty(track, *id);
        }
        // The level count is tested first, so that no frame behind the last level is read. With
        // two keys, level 0 needs a group that can take groups; level 1 does not.
        const bool isLast = level + 1 == STreeLayout::kLevels || m_layout.keyFrames[level + 1] == 0;
        const ItemId found = FindGroup(parent, key, !isLast);
        return found != 0 ? found : CreateKeyGroup({parent, e_lPosition_Inside}, key);
    });
    return CreateTrackReference(track, {group, e_lPosition_Inside});
}

std::size_t CExtensionTreeHelperDatabase::KeyLevels() const {
    return static_cast<std::size_t>(std::ranges::find(m_layout.keyFrames, FourCC{0}) - m_layout.keyFrames.begin());
}

void CExtensionTreeHelperDatabase::NoteReadGroup(ItemId group, ItemId parent) {
    SReadGroup read{.group = group, .isOthers = group == OthersGroup()};
    if (parent != GetRootItemId()) {
        // The parent is the last group read at the level above.
        const auto above =
            std::ranges::find(m_readPath, parent, [&](std::size_t index) { return m_readGroups[index].group; });
        Require(above != m_readPath.end(), E_FAIL);
        // Groups below the parent are finished. With indexes 0, 1 on the path and a new group 2
        // under group 0, the path becomes 0, 2, and the new group gets parent 1 and level 1.
        m_readPath.erase(above + 1, m_readPath.end());
        SReadGroup& parentRead = m_readGroups[*above];
        parentRead.holdsGroups = true;
        read.parent = *above + 1;
        read.level = parentRead.level + 1;
        read.unchecked = parentRead.isOthers || parentRead.unchecked;
    } else {
        m_readPath.clear();
    }
    m_readPath.push_back(m_readGroups.size());
    m_readGroups.push_back(read);
    if (read.unchecked) {
        return;
    }
    // Every filing compares with the titles, the others group's too. An empty group, which another host may leave, is
    // found or passed over by its title as it stands.
    if (!m_properties.Has(group, e_lItemFringe_Title) || (!read.isOthers && read.level >= KeyLevels())) {
        m_readMisfiled = true;
        return;
    }
    // The title is lent, not copied, so the group must keep it until HoldsGroupsOfItsKeys() has
    // run.
    m_readGroups.back().title = LentGroupKey(m_properties, group);
    m_readGroups.back().titleDigest = DigestOfKey(m_readGroups.back().title);
}

KeyDigest CExtensionTreeHelperDatabase::KnownKeyDigest(const CTrackMap& tracks, WORD number, std::size_t level) const {
    const std::optional<std::wstring_view> key = KnownKey(tracks.at(number), level);
    return key ? DigestOfKey(*key) : kUnknownKey;
}

void CExtensionTreeHelperDatabase::NoteReadTrack(const CTrackMap& tracks, WORD number) {
    SReadGroup& last = m_readGroups[m_readPath.back()];
    last.holdsTracks = true;
    // The others group takes any track, whatever lies below it. Once a group is misfiled, no track can mend the tree.
    if (last.isOthers || last.unchecked || m_readMisfiled) {
        return;
    }
    // No group lies below the last level here, so each level above the track has a key.
    for (std::size_t level = 0; level < m_readPath.size(); ++level) {
        const KeyDigest key = KnownKeyDigest(tracks, number, level);
        // Filing finds a group by its title in an order that tells apart all texts but equal ones.
        if (key != kUnknownKey && key != m_readGroups[m_readPath[level]].titleDigest) {
            m_readMisfiled = true;
            return;
        }
    }
}

// Uses up the notes, misfiled or not. Asked a second time without a new reading, it answers true.
bool CExtensionTreeHelperDatabase::HoldsGroupsOfItsKeys() {
    const std::vector<SReadGroup> groups = std::exchange(m_readGroups, {});
    m_readPath.clear();
    if (std::exchange(m_readMisfiled, false)) {
        return false;
    }
    // The filing finds a group by its title; above the last level it passes over one whose children are tracks and
    // makes another of that title beside it. So a title names at most one group of each of the two kinds.
    std::vector<SReadTitle> titles;
    // The kind follows FindGroup(), which looks at the first child: a group of both tracks and
    // groups counts as one of tracks. Two groups "Rock" under the root pass if one holds groups
    // alone and the other tracks; two that both hold tracks are a duplicate.
    for (const SReadGroup& read : groups) {
        if (!read.unchecked && !read.isOthers) {
            // The reading makes a group's tracks before the groups below it.
            titles.emplace_back(read.parent, read.holdsGroups && !read.holdsTracks, read.titleDigest, read.title);
        }
    }
    std::ranges::sort(titles);
    return std::ranges::adjacent_find(titles) == titles.end();
}

ItemId CExtensionTreeHelperDatabase::Descend(const GroupFinder& findGroup) {
    Require(m_layout.keyFrames[0] != 0, E_KIV_TREEMISMATCH);
    ItemId parent = GetRootItemId();
    for (std::size_t level = 0; level < STreeLayout::kLevels && m_layout.keyFrames[level] != 0; ++level) {
        const ItemId group = findGroup(parent, level);
        if (group == OthersGroup()) {
            // A group just made for this track would stay empty. With 65,534 groups, level 0 makes
            // the last one allowed, level 1 then gets the others group, and the group of level 0
            // goes again.
            if (parent != GetRootItemId() && m_contents.GetChildItemCount(parent) == 0) {
                RemoveItem(parent);
            }
            return group;
        }
        parent = group;
    }
    return parent;
}

std::vector<ItemId> CExtensionTreeHelperDatabase::GroupsTitled(ItemId parent, std::wstring_view key) {
    const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
    if (!m_groupsByKey.contains(parent)) {
        std::unordered_multimap<std::wstring, ItemId> index;
        for (const ItemId child : children) {
            if (m_contents.GetItemType(child) == e_lItem_Container) {
                index.emplace(GroupKey(m_properties, child), child);
            }
        }
        m_groupsByKey.emplace(parent, std::move(index));
    }

    std::vector<ItemId> groups;
    // Titles are indexed as TruncateKey() cuts them; a long key that is not cut alike would miss
    // its group.
    const auto [first, last] = m_groupsByKey[parent].equal_range(std::wstring(TruncateKey(key)));
    for (auto entry = first; entry != last; ++entry) {
        // The others group is untitled, so a search for the empty key would meet it and file
        // tracks without a key there.
        if (const ItemId group = entry->second; m_contents.HasItem(group) && group != OthersGroup()) {
            groups.push_back(group);
        }
    }
    // The index gives equal keys in no set order, but FindGroup() takes the first that fits, so
    // they are put in the order of the children.
    if (groups.size() > 1) {
        std::ranges::sort(groups, {}, [&](ItemId group) { return std::ranges::find(children, group); });
    }
    return groups;
}

ItemId CExtensionTreeHelperDatabase::FindGroup(ItemId parent, std::wstring_view key, bool needsGroups) {
    CreateOthersGroup();
    // The list is a copy, so the loop may remove groups from the index as it goes.
    for (const ItemId group : GroupsTitled(parent, key)) {
        if (m_contents.GetChildItemCount(group) == 0) {
            RemoveEmptyGroup(group); // alone: the parent is still needed
        } else if (!needsGroups || m_contents.GetItemType(ChildAt(group, 0)) == e_lItem_Container) {
            return group;
        }
    }
    // 0 tells the caller to make a group: at 65,534 groups one more fits, at 65,535 the track goes
    // to the others group. A tree of one level has none and fails here.
    if (GroupCount() < kMaxGroups) {
        return 0;
    }
    Require(OthersGroup() != 0, E_FAIL);
    return OthersGroup();
}

ItemId CExtensionTreeHelperDatabase::CreateKeyGroup(SPlace place, std::wstring_view key) {
    const ItemId group = CreateGroup(place, key);
    // A parent not searched yet gets no entry, since one with this group alone would hide its
    // siblings. The parent is asked of the group because the place may name a sibling.
    if (const auto index = m_groupsByKey.find(m_contents.GetParentItem(group)); index != m_groupsByKey.end()) {
        index->second.emplace(TruncateKey(key), group);
    }
    return group;
}

CExtensionTreeHelperDatabase::SProbe CExtensionTreeHelperDatabase::Bisect(ItemId parent,
                                                                          const ChildOrder& order) const {
    const ULONG count = m_contents.GetChildItemCount(parent);
    ULONG low = 0;
    // The callers have tested both ends, which settles a parent of one child, so there are at
    // least two here and the subtraction cannot wrap.
    ULONG high = count - 1;
    // With four children the first probe is index 2, not the middle of low and high, which is 1;
    // this decides which of several equals is met. With five children and a place between indexes
    // 2 and 3, the probes are 2 and 3, and index 2 is the answer.
    for (ULONG probe = count / 2; probe != low && probe != high; probe = (low + high) / 2) {
        const int side = order(ChildAt(parent, probe));
        if (side == 0) {
            return {ChildAt(parent, probe), true};
        }
        (side < 0 ? high : low) = probe;
    }
    return {ChildAt(parent, low), false};
}

ItemId CExtensionTreeHelperDatabase::FindOrCreateRootGroup(std::wstring_view key) {
    CreateOthersGroup();
    const ItemId root = GetRootItemId();
    const ULONG count = m_contents.GetChildItemCount(root);
    if (count == 0) {
        return CreateKeyGroup({root, e_lPosition_Inside}, key);
    }
    // The groups have to stand in this order. Key "C" among "B" and "D" lies between the ends, so
    // Bisect() answers "B" and the new group goes behind it.
    const ChildOrder order = [&](ItemId group) { return CompareGroupKey(m_properties, key, group); };
    if (const ItemId first = ChildAt(root, 0); order(first) <= 0) {
        return order(first) == 0 ? first : CreateKeyGroup({first, e_lPosition_Fore}, key);
    }
    if (const ItemId last = ChildAt(root, count - 1); order(last) >= 0) {
        return order(last) == 0 ? last : CreateKeyGroup({last, e_lPosition_Back}, key);
    }
    const SProbe probe = Bisect(root, order);
    return probe.equal ? probe.child : CreateKeyGroup({probe.child, e_lPosition_Back}, key);
}

SPlace CExtensionTreeHelperDatabase::PlaceTrack(ItemId group, const ChildOrder& order) const {
    const ULONG count = m_contents.GetChildItemCount(group);
    if (count == 0) {
        return {group, e_lPosition_Inside};
    }
    // The end is tried first, so tracks that arrive in order cost one comparison. An A added to A,
    // A, B is not placed here; it equals the first and goes between the two.
    if (const ItemId last = ChildAt(group, count - 1); order(last) >= 0) {
        return {last, e_lPosition_Back};
    }
    const ItemId first = ChildAt(group, 0);
    if (const int side = order(first); side <= 0) {
        return {first, side == 0 ? e_lPosition_Back : e_lPosition_Fore};
    }
    return {Bisect(group, order).child, e_lPosition_Back};
}

ItemId CExtensionTreeHelperDatabase::InsertTrackSorted(ItemId track, ItemId group, EKivItemProperty id,
                                                       const VARIANT& key, ULONG flags) {
    const auto order = [&](ItemId child) {
        // While the tree is filed from the records, comparing must not open audio files again; the
        // album tree counts on it.
        return IsFilingFromRecords() ? CompareStoredTrackValue(m_context, key, child, id, flags)
                                     : CompareTrackSortValue(m_context, key, child, id, flags);
    };
    return CreateTrackReference(track, PlaceTrack(group, order));
}

void CExtensionTreeHelperDatabase::RemoveEmptyGroup(ItemId group) {
    // The entry is found by the group's parent and title, so it goes before the item does. Groups
    // may share a title, hence the match by id.
    if (const auto index = m_groupsByKey.find(m_contents.GetParentItem(group)); index != m_groupsByKey.end()) {
        const auto [first, last] = index->second.equal_range(GroupKey(m_properties, group));
        if (const auto entry = std::ranges::find(first, last, group, [](const auto& e) { return e.second; });
            entry != last) {
            index->second.erase(entry);
        }
    }
    m_groupsByKey.erase(group);
    Pictures().DeleteGroupPictures(group);
    ReleaseGroupNumber(group);
    DeleteTreeItem(group);
}

// Goes upward: removing the one track below two nested groups takes both, while the root and the
// others group stay even when empty.
void CExtensionTreeHelperDatabase::RemoveItem(ItemId item) {
    Require(m_contents.GetChildItemCount(item) == 0, E_FAIL);
    const ItemId parent = m_contents.GetParentItem(item);
    if (m_contents.GetItemType(item) == e_lItem_Container) {
        RemoveEmptyGroup(item);
    } else {
        DeleteTreeItem(item);
    }
    if (!IsFixedItem(parent) && m_contents.GetChildItemCount(parent) == 0) {
        RemoveItem(parent);
    }
}
