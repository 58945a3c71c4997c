#pragma once

#include "trees/browse/ExtensionTreeHelperDatabase.h"
#include "trees/browse/SortRank.h"

/// A browse tree whose layout comes from the player: up to seven levels, each with its key and its order. A text that
/// the database does not hold is read from the track's audio file; one that is missing counts as empty.
class COptionalBrowseFlow final : public CExtensionTreeHelperDatabase {
public:
    explicit COptionalBrowseFlow(const STreeContext& context);

    bool IsBuildableLayout() const override;
    /// Keeps the layout, under a new root.
    void ResetTree() override;
    ItemId AddTrack(ItemId track) override;
    WORD GetGroupFringeFrameCount() const override;
    ELostFiles ReadFiles(const CTrackMap& tracks) override;

private:
    void ForgetGroups() override;
    void RemoveReference(ItemId reference) override;
    void MakeGroupFringeItem(CFringeGroupItem record, ItemId group) const override;
    /// The player may ask for more frames than it did before.
    bool CanRenewGroupFringeFile() const override { return true; }

    ItemId FindOrCreateGroupFromTags(ItemId parent, ItemId track, std::size_t level);
    SPlace PlaceUntitledGroup(ItemId parent) const;
    SPlace PlaceGroup(ItemId parent, std::wstring_view key, std::wstring_view sortText, ESortOrder order);
    /// The first of a parent's children that sorts behind a new group; 0 when none does.
    ItemId FirstGroupBehind(ItemId parent, const CSortRank& added, ESortOrder order);
    ItemId InsertTrackSortedFromTags(ItemId track, ItemId group, const SSortRule& rule);

    /// Lent until the track next changes.
    std::optional<std::wstring_view> StoredText(ItemId track, FourCC frame) const;
    std::optional<std::wstring_view> KnownKey(ItemId track, std::size_t level) const override;
    /// None where the audio file gives it.
    std::optional<std::wstring_view> KnownKeyText(ItemId track, FourCC keyFrame) const;
    std::wstring GetKeyText(ItemId track, FourCC keyFrame) const;
    std::wstring GetSortText(ItemId track, const SSortRule& rule) const;
    /// The same for the order of tracks, where one track is compared many times.
    std::wstring TrackSortText(ItemId track, const SSortRule& rule);
    std::wstring ReadTagFrameText(ItemId track, const STagSource& source) const;

    std::unordered_map<ItemId, std::wstring> m_sortTextsFromFiles; // by track
    /// For each parent that has been given a group, whether its groups stood in order. No new group upsets that.
    std::unordered_map<ItemId, bool> m_groupsAreInOrder;
};
