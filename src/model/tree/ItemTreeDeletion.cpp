#include "model/tree/ItemTreeManager.h"

/// One call's deletions. The ids of deleted items stay in their parents' lists until this object ends, and each list is
/// then closed up in one pass: struck out one by one, the tracks of a large group would cost quadratic time.
class CKivItemTreeManager::CDeletion {
public:
    explicit CDeletion(CKivItemTreeManager& trees) : m_trees(trees) {}
    CDeletion(const CDeletion&) = delete;
    CDeletion& operator=(const CDeletion&) = delete;
    ~CDeletion() { CloseUpLists(); }

    void DeleteItemTree(ItemId id) {
        const CKivItem& item = m_trees.Item(id);
        m_trees.RequireCaps(item.tree, item.type, e_lItemCaps_Delete);
        for (const ItemId child : item.children) {
            if (!m_trees.HasItem(child)) {
                continue; // it went earlier in this call
            }
            if (m_trees.GetItemType(child) == e_lItem_Container) {
                DeleteItemTree(child);
            } else {
                DestroyItem(child); // a track goes with its group, even where it may not be deleted by itself
            }
        }
        DestroyItem(id);
    }

private:
    struct SLink {
        ItemId parent;
        ItemId child;
    };

    /// An item that has no children left, with the references to it.
    void DestroyItem(ItemId id) {
        const CKivItem& item = m_trees.Item(id);
        while (!item.entity.referenceIds.empty()) {
            DestroyItem(item.entity.referenceIds.back());
        }
        m_brokenLinks.push_back({item.parent, id}); // first, as it alone can fail
        m_trees.CountInAncestors(item, -1);
        if (item.original != id) {
            std::erase(m_trees.Entity(id).referenceIds, id);
        }
        m_trees.m_items.Erase(id);
    }

    void CloseUpLists() {
        std::erase_if(m_brokenLinks, [&](const SLink& link) { return !m_trees.HasItem(link.parent); });
        std::ranges::sort(m_brokenLinks, {}, &SLink::parent);
        for (auto link = m_brokenLinks.begin(); link != m_brokenLinks.end();) {
            CKivItem& parent = m_trees.Item(link->parent);
            const auto next = std::ranges::upper_bound(m_brokenLinks, parent.id, {}, &SLink::parent);
            if (next - link == 1) {
                parent.RemoveChildItem(link->child); // far cheaper than looking up every child
            } else {
                std::erase_if(parent.children, [&](ItemId child) { return !m_trees.HasItem(child); });
            }
            link = next;
        }
    }

    CKivItemTreeManager& m_trees;
    std::vector<SLink> m_brokenLinks;
};

ItemResults CKivItemTreeManager::DeleteItem(std::span<const ItemId> items) {
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    const std::vector<ItemId> doomed(items.begin(), items.end()); // `items` may be a list of references
    ItemResults results(doomed.size());
    CDeletion deletion(*this);
    std::ranges::transform(doomed, results.begin(),
                           [&](ItemId item) { return Guarded([&] { deletion.DeleteItemTree(item); }); });
    return results;
}

HRESULT CKivItemTreeManager::DeleteChildItems(ItemId parent) {
    return Guarded([&] {
        CDeletion deletion(*this);
        for (const ItemId child : GetAllChildItems(parent)) {
            deletion.DeleteItemTree(child);
        }
    });
}
