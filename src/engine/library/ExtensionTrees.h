#pragma once

#include "trees/playlist/Playlist.h"

#include <memory>

enum class ETrackOrigin { Transferred, Rebuilt };

/// All trees but the basic group tree, by their numbers, and the edits that go through all of them. Such an edit stops
/// at the first tree that fails. Failures are thrown.
class CExtensionTrees {
public:
    using List = std::vector<std::reference_wrapper<CExtensionTreeHelper>>;

    explicit CExtensionTrees(const STreeContext& context) : m_context(context) {}

    /// By ascending number.
    List All() const;
    CExtensionTreeHelper* Find(TreeNumber number) const;
    int CountOf(ETreeType kind) const;
    /// That of the basic group tree when there is no other.
    TreeNumber HighestNumber() const {
        return m_mapExtTrees.empty() ? kBasicTreeNumber : m_mapExtTrees.rbegin()->first;
    }

    /// Gives the tree its root and its number, in place of any that has the number.
    CExtensionTreeHelper& Add(TreeNumber number, std::unique_ptr<CExtensionTreeHelper> tree);
    /// With its items.
    void Remove(TreeNumber number) { m_mapExtTrees.erase(number); }
    void Clear() { m_mapExtTrees.clear(); }

    /// E_INVALIDARG for an item in none.
    CExtensionTreeHelper& TreeOf(ItemId item) const;
    CPlaylist& PlaylistTreeOf(ItemId item) const;
    /// E_FAIL for an item in no tree, E_INVALIDARG for one that is in no playlist tree.
    bool IsUserPlaylistItem(ItemId item) const;

    void AddTrackToExtTrees(ItemId track, ETrackOrigin origin);
    void RemoveTrackFromExtTrees(ItemId track);
    /// Files a track anew after one of its properties changed.
    void PropagatePropertyToExtTrees(ItemId track);

private:
    bool KeepsTracksInPlace(const CExtensionTreeHelper& tree) const;

    const STreeContext& m_context;
    std::map<TreeNumber, std::unique_ptr<CExtensionTreeHelper>> m_mapExtTrees;
};
