#pragma once

#include "trees/ExtensionTreeHelper.h"

#include <tuple>

/// A tree that files the tracks by their properties: each level groups them by the text behind its key frame. A group
/// that is left empty goes.
///
/// With two or more levels, the root's first child is the untitled "others" group, which takes the tracks that would
/// need a group beyond the limit.
class CExtensionTreeHelperDatabase : public CExtensionTreeHelper {
public:
    bool IsFixedItem(ItemId item) const override { return item == GetRootItemId() || item == OthersGroup(); }
    /// Without any order: new groups and tracks go last.
    ItemId AddTrack(ItemId track) override;
    /// That is: no group lies below the last level, every track lies in a group, and each group has as its title the
    /// key at its level of every track below it. A key that only a track's audio file would give, or that the track's
    /// record has lost, matches any title; the others group takes any track. Two groups under one parent share a title
    /// only as the filing leaves them: above the last level, one that holds groups beside one that does not.
    bool HoldsGroupsOfItsKeys() override;

protected:
    static constexpr std::size_t kMaxGroups = 0xFFFF;

    /// -1, 0 or 1 for what is being placed against a child.
    using ChildOrder = std::function<int(ItemId child)>;
    /// The group of one level under a parent.
    using GroupFinder = std::function<ItemId(ItemId parent, std::size_t level)>;

    CExtensionTreeHelperDatabase(const STreeContext& context, ETreeType kind, const FringeFrames& frames)
        : CExtensionTreeHelper(context, kind, frames) {}

    LONG GetMaxChildTracks() const override { return 0xFFFF; }
    ItemId CreateReferenceItem(ItemId track, SPlace place) override;
    void RemoveReference(ItemId reference) override { RemoveItem(reference); }
    void SetOthersGroup(ItemId group) override;
    void ForgetGroups() override;

    /// 0 while there is none.
    ItemId OthersGroup() const { return m_contents.HasItem(m_othersGroup) ? m_othersGroup : 0; }
    void CreateOthersGroup();

    /// The text that filing takes as the track's key at the level, from what the track holds, lent until the track
    /// next changes; none where only its audio file would give it.
    virtual std::optional<std::wstring_view> KnownKey(ItemId /*track*/, std::size_t /*level*/) const {
        return std::nullopt;
    }
    /// `DigestOfKey()` of the same, or `kUnknownKey` where that is none.
    virtual KeyDigest KnownKeyDigest(const CTrackMap& tracks, WORD number, std::size_t level) const;

    void NoteReadGroup(ItemId group, ItemId parent) override;
    /// Compares the track's keys with the titles of the groups above it as it is read.
    void NoteReadTrack(const CTrackMap& tracks, WORD number) override;

    /// Goes down through the key levels and answers the deepest group.
    ItemId Descend(const GroupFinder& findGroup);
    /// The first group of that title that holds anything, and holds groups if `needsGroups`. Without one: the others
    /// group when no group may be added, else 0. Empty groups of that title are removed on the way.
    ItemId FindGroup(ItemId parent, std::wstring_view key, bool needsGroups);
    ItemId CreateKeyGroup(SPlace place, std::wstring_view key);
    /// For a tree of one level, whose groups stand in the player's order.
    ItemId FindOrCreateRootGroup(std::wstring_view key);

    /// Among tracks in order. An equal track goes behind the first of its equals that the search meets; the order that
    /// results is in the files of every player, so no other search may take this one's place.
    SPlace PlaceTrack(ItemId group, const ChildOrder& order) const;
    /// `flags` are `ECompareFlags`.
    ItemId InsertTrackSorted(ItemId track, ItemId group, EKivItemProperty id, const VARIANT& key, ULONG flags);

    /// Removes a reference or an empty group, and the groups above it that this leaves empty.
    void RemoveItem(ItemId item);

private:
    struct SProbe {
        ItemId child;
        bool equal;
    };

    bool HasTwoLevels() const { return m_layout.keyFrames[0] != 0 && m_layout.keyFrames[1] != 0; }
    std::size_t KeyLevels() const;
    /// A group as the reading made it, with what the check at the end needs of it.
    struct SReadGroup {
        ItemId group = 0;
        std::size_t parent = 0;  // 1 + its index among the groups read; 0 for the root
        std::size_t level = 0;   // 0 for a child of the root
        std::wstring_view title; // as a key, lent
        KeyDigest titleDigest = kUnknownKey;
        bool isOthers = false;
        bool unchecked = false;   // below the others group
        bool holdsTracks = false; // directly
        bool holdsGroups = false;
    };
    /// A title among the groups of one parent: the parent as `SReadGroup::parent` gives it, whether the title's group
    /// holds groups, and the title. Its digest goes first, so that sorting compares texts only where two are the same.
    using SReadTitle = std::tuple<std::size_t, bool, KeyDigest, std::wstring_view>;
    ItemId ChildAt(ItemId parent, ULONG index) const { return m_contents.GetChildItem(parent, index + 1); }
    /// For what belongs between the first child and the last: an equal child, or else the one that it follows.
    SProbe Bisect(ItemId parent, const ChildOrder& order) const;
    std::vector<ItemId> GroupsTitled(ItemId parent, std::wstring_view key);
    void RemoveEmptyGroup(ItemId group);

    ItemId m_othersGroup = 0;
    std::vector<SReadGroup> m_readGroups; // in the order of the records, since the tree was last emptied
    std::vector<std::size_t> m_readPath;  // of the last group read and the groups above it, from the root's child
    bool m_readMisfiled = false;          // a group read, or a track's key, that no filing leaves
    /// For each parent that has been searched, its groups by their keys. Nothing retitles a group of such a tree.
    std::unordered_map<ItemId, std::unordered_multimap<std::wstring, ItemId>> m_groupsByKey;
};
