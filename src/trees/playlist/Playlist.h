#pragma once

#include "trees/ExtensionTreeHelper.h"

/// A tree of playlists: each group is one, and holds references to tracks. A playlist that has a sync id also has a
/// revision, which tells the player that it changed; a commit raises it once.
class CPlaylist : public CExtensionTreeHelper {
public:
    static constexpr std::size_t kMaxGroups = 8192;

    explicit CPlaylist(const STreeContext& context);

    /// Only the lowest byte counts up.
    static constexpr DWORD IncrementLowByte(DWORD revision) { return (revision & ~0xFFUL) | ((revision + 1) & 0xFF); }

    bool AcceptsTransferredTrack() const override { return false; }
    bool AcceptsRebuiltTrack() const override { return false; }
    void MakeGroupFringeFile() override;

    /// An untitled playlist.
    virtual ItemId CreateGroup(SPlace place);
    ItemId InsertTrackReference(ItemId track, SPlace place);
    using CExtensionTreeHelper::DeleteTreeItem;

    /// To the group that holds `item`.
    void AddPlayTime(ItemId item, DWORD playTime);
    void SubtractPlayTime(ItemId group, DWORD playTime);
    /// Its record is to be written, and its revision raised.
    void MarkGroupChanged(ItemId group);

    /// For groups that move to another playlist tree. Answers those whose revision was still to be raised.
    std::set<ItemId> ReleaseGroups(const std::set<ItemId>& groups);
    void AdoptGroups(const std::set<ItemId>& groups, const std::set<ItemId>& toRevise);

protected:
    LONG GetMaxChildTracks() const override { return 999; }

private:
    ItemId CreateReferenceItem(ItemId track, SPlace place) override;
    void RemoveReference(ItemId reference) override;
    void IncrementRevisions();

    std::set<ItemId> m_groupsToRevise;
};

/// The one playlist tree that the host may edit.
class CPlUserPlaylist final : public CPlaylist {
public:
    static constexpr TreeNumber kNumber = 0x22;

    explicit CPlUserPlaylist(const STreeContext& context);

    /// It keeps an empty root.
    void ResetTree() override;
    WORD GetGroupFringeFrameCount() const override;
    ItemId CreateGroup(SPlace place) override;

private:
    LONG GetMaxChildTracks() const override { return 8192; }
    ESecondItemType GetRootItemType() const override { return e_SecondItem_Container; }
};
