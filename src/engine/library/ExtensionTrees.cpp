/*
 * Owns the trees beside the basic group tree in a map keyed by tree number, so that walks run in
 * ascending order, and carries an edit of one track to the trees it concerns. Adding asks each
 * tree whether it accepts the track, removal goes to them all, and a property change refiles the
 * track except in a tree that keeps its tracks in place. Nothing is rolled back when a tree
 * throws: the trees before it keep the edit.
 */
#include "engine/library/ExtensionTrees.h"

#include "platform/Text.h"

CExtensionTrees::List CExtensionTrees::All() const {
    // The references point at trees the map owns and dangle once such a tree is removed or
    // replaced.
    List trees;
    for (const auto& [number, tree] : m_mapExtTrees) {
        trees.emplace_back(*tree);
    }
    return trees;
}

CExtensionTreeHelper* CExtensionTrees::Find(TreeNumber number) const {
    const auto entry = m_mapExtTrees.find(number);
    return entry == m_mapExtTrees.end() ? nullptr : entry->second.get();
}

int CExtensionTrees::CountOf(ETreeType kind) const {
    return static_cast<int>(std::ranges::count(All(), kind, &CExtensionTreeHelper::GetTreeKind));
}

CExtensionTreeHelper& CExtensionTrees::Add(TreeNumber number, std::unique_ptr<CExtensionTreeHelper> tree) {
    // Both calls come before the map is touched, so that a failure here leaves an older tree of
    // the same number in place.
    tree->CreateTree();
    tree->SetTreeNumber(number);
    return *(m_mapExtTrees[number] = std::move(tree));
}

CExtensionTreeHelper& CExtensionTrees::TreeOf(ItemId item) const {
    for (const auto& [number, tree] : m_mapExtTrees) {
        if (tree->ContainsItem(item)) {
            return *tree;
        }
    }
    Fail(E_INVALIDARG);
}

CPlaylist& CExtensionTrees::PlaylistTreeOf(ItemId item) const {
    CExtensionTreeHelper& tree = TreeOf(item);
    // The cast below checks nothing itself, so the kind has to be tested first.
    Require(tree.IsPlaylist(), E_INVALIDARG);
    return static_cast<CPlaylist&>(tree);
}

bool CExtensionTrees::IsUserPlaylistItem(ItemId item) const {
    // Asked first so that an item in no tree gives E_FAIL; TreeOf would answer E_INVALIDARG.
    Require(FindTopLevelGroup(m_context.contents, item), E_FAIL);
    return PlaylistTreeOf(item).GetTreeNumber() == CPlUserPlaylist::kNumber;
}

void CExtensionTrees::AddTrackToExtTrees(ItemId track, ETrackOrigin origin) {
    for (const auto& [number, tree] : m_mapExtTrees) {
        if (origin == ETrackOrigin::Transferred ? tree->AcceptsTransferredTrack() : tree->AcceptsRebuiltTrack()) {
            // A tree that already refers to the track once is left alone, so adding it again does
            // no harm. Two or more references are an error.
            const std::size_t references = tree->GetTrackReferences(track).size();
            Require(references <= 1, E_FAIL);
            if (references == 0) {
                tree->AddTrack(track);
            }
        }
    }
}

void CExtensionTrees::RemoveTrackFromExtTrees(ItemId track) {
    for (const auto& [number, tree] : m_mapExtTrees) {
        tree->RemoveTrack(track);
    }
}

void CExtensionTrees::PropagatePropertyToExtTrees(ItemId track) {
    for (const auto& [number, tree] : m_mapExtTrees) {
        if (!KeepsTracksInPlace(*tree)) {
            tree->RefileTrack(track);
        }
    }
}

bool CExtensionTrees::KeepsTracksInPlace(const CExtensionTreeHelper& tree) const {
    // The tree's own title must be empty; then the title on its root item decides.
    return tree.GetTreeKind() == e_TreeType_VersatileDatabase && tree.GetTitle().empty() &&
           EqualsIgnoringAsciiCase(m_context.properties.TextOrEmpty(tree.GetRootItemId(), e_lItemFringe_Title),
                                   L"QX_VELTRACH_DB");
}
