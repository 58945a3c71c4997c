/*
 * Answers questions about the trees without changing them. Questions about a tree or a kind go
 * through `FindTreeRecord` and `RulesOf`, those about an item through `Item`, and these lookups
 * throw for what is unknown or not yet open, so that few queries need a check of their own. Counts
 * of descendants are read from the item, while depth, height and lists of descendants are worked
 * out by a walk at each call.
 */
#include "model/tree/ItemTreeManager.h"

const CKivItemTreeManager::SItemTreeRecord& CKivItemTreeManager::FindTreeRecord(EKivItemTree tree) const {
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    const auto record = m_trees.find(tree);
    Require(record != m_trees.end(), E_INVALIDARG);
    return record->second;
}

// The rules of roots and marks are found here too, so caps and depths can be asked for them
// although `GetAvailableItemTypes` does not list them.
const CKivItemTreeManager::SKindRules& CKivItemTreeManager::RulesOf(EKivItemTree tree, EKivItem type) const {
    const SItemTreeRecord& record = FindTreeRecord(tree);
    const auto rules = record.rules.find(type);
    Require(rules != record.rules.end(), E_INVALIDARG);
    return rules->second;
}

// Before `Initialize` the table is empty and any id misses; the flag then picks the error that
// fits.
const CKivItem& CKivItemTreeManager::Item(ItemId id) const {
    const CKivItem* item = m_items.Find(id);
    Require(item, m_initialized ? E_KIV_ITEMNOTFOUND : E_KIV_NOTINITIALIZED);
    return *item;
}

std::vector<SAvailableTree> CKivItemTreeManager::GetAvailableTreeTypes() const {
    // Needed here, as a walk over the empty map would return an empty list instead of failing.
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    std::vector<SAvailableTree> trees;
    for (const auto& [tree, record] : m_trees) {
        trees.push_back({tree, record.maxDepth});
    }
    return trees;
}

std::vector<LONG> CKivItemTreeManager::GetSupportedItemDepth(EKivItemTree tree, EKivItem type) const {
    return RulesOf(tree, type).depths;
}

LONG CKivItemTreeManager::GetItemTreeCaps(EKivItemTree tree, EKivItem type) const {
    return RulesOf(tree, type).caps;
}

std::vector<EKivItem> CKivItemTreeManager::GetAvailableItemTypes(EKivItemTree tree) const {
    return FindTreeRecord(tree).itemTypes;
}

ULONG CKivItemTreeManager::GetItemCount(EKivItemTree tree, EKivItem type) const {
    const ItemId root = GetRootItem(tree);
    Require(type == e_lItem_Root || type == e_lItem_Component || type == e_lItem_Container || type == e_lItem_Mark,
            E_INVALIDARG);
    // A root can be deleted, while its id stays in the tree record. The count is then 0, where
    // `GetDescendantItemCount` would throw.
    if (!HasItem(root)) {
        return 0;
    }
    return type == e_lItem_Root ? 1 : GetDescendantItemCount(root, type);
}

ItemId CKivItemTreeManager::GetRootItem(EKivItemTree tree) const {
    return FindTreeRecord(tree).root;
}

// Does not throw, even before the trees are open. Deletion depends on this, as it meets ids in
// child lists whose items are already gone.
bool CKivItemTreeManager::HasItem(ItemId item) const {
    return m_items.Find(item) != nullptr;
}

EKivItem CKivItemTreeManager::GetItemType(ItemId item) const {
    return Item(item).type;
}

EKivItemTree CKivItemTreeManager::GetItemTreeType(ItemId item) const {
    return Item(item).tree;
}

ItemId CKivItemTreeManager::GetParentItem(ItemId item) const {
    return Item(item).parent;
}

ItemId CKivItemTreeManager::GetOriginalItem(ItemId item) const {
    return Item(item).original;
}

// Asked for a reference, this gives the list of its original, in which the reference itself
// stands.
std::span<const ItemId> CKivItemTreeManager::GetReferenceItems(ItemId item) const {
    return Entity(item).referenceIds;
}

ULONG CKivItemTreeManager::GetChildItemCount(ItemId parent) const {
    return static_cast<ULONG>(Item(parent).children.size());
}

LONG CKivItemTreeManager::GetChildItemMaxCount(ItemId parent) const {
    return Item(parent).maxChildCount;
}

ItemId CKivItemTreeManager::GetChildItem(ItemId parent, ULONG index) const {
    const std::vector<ItemId>& children = Item(parent).children;
    Require(index >= 1 && index <= children.size(), E_INVALIDARG);
    return children[index - 1];
}

std::vector<ItemId> CKivItemTreeManager::GetChildItems(ItemId parent, std::span<const ULONG> indexes) const {
    // Repeated indexes are allowed but count towards this limit: with 3 children, 2 and 2 give the
    // second child twice, while four indexes are refused. One bad index fails the whole call.
    Require(indexes.size() <= GetChildItemCount(parent), E_INVALIDARG);
    std::vector<ItemId> children(indexes.size());
    std::ranges::transform(indexes, children.begin(), [&](ULONG index) { return GetChildItem(parent, index); });
    return children;
}

std::span<const ItemId> CKivItemTreeManager::GetAllChildItems(ItemId parent) const {
    return Item(parent).children;
}

// Climbs to the root, whose parent is 0: a track in a group under the root gets 0 + 1 + 1 = 2.
LONG CKivItemTreeManager::GetDepth(ItemId item) const {
    const ItemId parent = GetParentItem(item);
    return parent == 0 ? 0 : GetDepth(parent) + 1;
}

ULONG CKivItemTreeManager::GetHeight(ItemId item) const {
    ULONG below = 0;
    for (const ItemId child : GetAllChildItems(item)) {
        below = std::max(below, GetHeight(child));
    }
    return below + 1;
}

// A group that holds a subgroup with track A, then track B, gives A, the subgroup, B. The item
// itself is left out, so `MoveOneItem` adds it at the end.
std::vector<ItemId> CKivItemTreeManager::GetDescendants(ItemId item) const {
    std::vector<ItemId> descendants;
    const auto collect = [&](const auto& self, ItemId parent) -> void {
        for (const ItemId child : GetAllChildItems(parent)) {
            self(self, child);
            descendants.push_back(child);
        }
    };
    collect(collect, item);
    return descendants;
}

// `CountInAncestors` keeps these two numbers. Other kinds have no count and give 0, even for a
// root.
ULONG CKivItemTreeManager::GetDescendantItemCount(ItemId item, EKivItem type) const {
    const CKivItem& ancestor = Item(item);
    return type == e_lItem_Component   ? ancestor.componentsBelow
           : type == e_lItem_Container ? ancestor.containersBelow
                                       : 0;
}

std::vector<ItemId> CKivItemTreeManager::GetDescendantItems(ItemId item, EKivItem type) const {
    std::vector<ItemId> descendants = GetDescendants(item);
    std::erase_if(descendants, [&](ItemId id) { return GetItemType(id) != type; });
    std::ranges::sort(descendants);
    return descendants;
}

ValueView CKivItemTreeManager::FindItemProperty(ItemId item, EKivItemProperty id) const {
    return Entity(item).properties.Find(id);
}

// An unknown item fails earlier, in `Entity`, so E_KIV_NOVALUE means that the item exists.
ValueView CKivItemTreeManager::GetItemProperty(ItemId item, EKivItemProperty id) const {
    const ValueView values = FindItemProperty(item, id);
    Require(!values.empty(), E_KIV_NOVALUE);
    return values;
}
