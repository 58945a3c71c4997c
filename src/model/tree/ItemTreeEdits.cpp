/*
 * Opens the trees from their descriptors, then creates, references and moves items and stores
 * their properties. `Initialize` has to succeed first. The creating calls check the kind and its
 * caps, and `NewItem` then checks depth and room and links the item in; `MoveItem` uses it too,
 * for a temporary mark, before `MoveOneItem` relinks each source. Linking and unlinking go with a
 * call of `CountInAncestors`, because the queries read the kept counts and do not recount.
 */
#include "model/tree/ItemTreeManager.h"

#include "platform/ScopeExit.h"

#include <numeric>

namespace {

constexpr std::size_t kUsualTrackProperties = 24;
constexpr std::size_t kUsualReferences = 4;

bool IsBeside(EKivPutPosition position) {
    return position == e_lPosition_Fore || position == e_lPosition_Back;
}

} // namespace

HRESULT OverallResult(const ItemResults& results) {
    return !results.empty() && std::ranges::all_of(results, [](HRESULT result) { return SUCCEEDED(result); }) ? S_OK
                                                                                                              : S_FALSE;
}

CKivItemTreeManager::SItemTreeRecord CKivItemTreeManager::NewTreeRecord(const SItemTreeDescriptor& descriptor) {
    SItemTreeRecord record{.maxDepth = descriptor.maxDepth};
    // A negative depth would turn into a huge size, hence the `max`. A `maxDepth` of 3 lets a mark
    // stand at depths 1, 2 and 3.
    std::vector<LONG> markDepths(std::max<LONG>(descriptor.maxDepth, 0));
    std::iota(markDepths.begin(), markDepths.end(), 1);
    // These two kinds enter `rules` first, so a descriptor that lists either of them, or one kind
    // twice, fails at `try_emplace`. They stay out of `itemTypes`. Without a Move cap a root is
    // refused by `MoveOneItem`.
    record.rules[e_lItem_Root] = {e_lItemCaps_Create | e_lItemCaps_Delete, {0}};
    record.rules[e_lItem_Mark] = {e_lItemCaps_Move | e_lItemCaps_Delete, markDepths};
    for (const SItemTreeEntry& entry : descriptor.entries) {
        Require(record.rules.try_emplace(entry.itemType, SKindRules{entry.caps, entry.depths}).second, E_FAIL);
        record.itemTypes.push_back(entry.itemType);
    }
    record.root = NewItemId();
    return record;
}

HRESULT CKivItemTreeManager::Initialize(std::span<const SItemTreeDescriptor> descriptors) {
    return Guarded([&] {
        Require(!m_initialized, E_KIV_ALREADYINITIALIZED);
        std::map<EKivItemTree, SItemTreeRecord> trees;
        CIdTable<CKivItem> items;
        for (const SItemTreeDescriptor& descriptor : descriptors) {
            const auto [tree, isNew] = trees.emplace(descriptor.treeType, NewTreeRecord(descriptor));
            Require(isNew, E_FAIL);
            const ItemId root = tree->second.root;
            items.Add(root, {.id = root,
                             .tree = descriptor.treeType,
                             .original = root,
                             .maxChildCount = descriptor.rootMaxChildCount});
        }
        // The members change only from here on, once each descriptor has passed, so `Initialize`
        // may be called again after a bad one.
        m_trees = std::move(trees);
        m_items = std::move(items);
        m_initialized = true;
    });
}

HRESULT CKivItemTreeManager::SetItemProperty(ItemId item, EKivItemProperty id, ValueView values) {
    return Guarded([&] {
        // Tested before the item is looked up: a bad value for an unknown id reports the value.
        // `Entity` leads from a reference to its original, so the change shows in all items that
        // share it.
        if (!AreAcceptable(id, values)) {
            return E_KIV_INVALIDVALUE;
        }
        Entity(item).properties.Set(id, values);
        return S_OK;
    });
}

void CKivItemTreeManager::SetItemValue(ItemId item, EKivItemProperty id, CKivBaseType value) {
    Require(AreAcceptable(id, {&value, 1}), E_KIV_INVALIDVALUE);
    Entity(item).properties.Set(id, std::move(value));
}

ItemId CKivItemTreeManager::CreateItem(EKivItem type, ItemId destination, EKivPutPosition position,
                                       LONG maxChildCount) {
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    Require(type == e_lItem_Container || (type == e_lItem_Component && maxChildCount == 0), E_INVALIDARG);
    const CKivItem& beside = Destination(destination, position);
    Require(type != e_lItem_Component || beside.tree != e_lItemTree_PlayList, E_INVALIDARG);
    RequireCaps(beside.tree, type, e_lItemCaps_Create);
    return NewItem(type, beside, position, maxChildCount);
}

ItemId CKivItemTreeManager::CreateReferenceItem(ItemId source, EKivItem type, ItemId destination,
                                                EKivPutPosition position) {
    return NewReferenceItem(e_lItemTree_PlayList, e_lItemCaps_Reference, source, type, destination, position);
}

ItemId CKivItemTreeManager::CreateDataBaseReferenceItem(ItemId source, EKivItem type, ItemId destination,
                                                        EKivPutPosition position) {
    // Before the trees are open this test has to pass, so that `NewReferenceItem` can report
    // E_KIV_NOTINITIALIZED instead.
    Require(!m_initialized || m_trees.contains(e_lItemTree_DataBase), E_KIV_NOTSUPPORTED);
    return NewReferenceItem(e_lItemTree_DataBase, e_lItemCaps_DataBaseReference, source, type, destination, position);
}

ItemResults CKivItemTreeManager::MoveItem(ItemId destination, EKivPutPosition position,
                                          std::span<const ItemId> sources) {
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    if (sources.empty()) {
        return {};
    }
    const std::vector<ItemId> moved(sources.begin(), sources.end()); // `sources` may be a list of children
    ItemResults results(moved.size());

    // A mark holds the place, so that the items arrive in the order given.
    const CKivItem& mark = Item(NewItem(e_lItem_Mark, Destination(destination, position), position, 0));
    // Runs however the call ends, with `Unlink` first, as it needs the mark still in the table.
    // Sources A and B go in before mark M one after the other: A M, then A B M, and this leaves A
    // B.
    const CScopeExit removeMark([&] {
        Unlink(mark);
        m_items.Erase(mark.id);
    });
    std::ranges::transform(moved, results.begin(),
                           [&](ItemId source) { return Guarded([&] { MoveOneItem(mark, destination, source); }); });
    return results;
}

void CKivItemTreeManager::RequireCaps(EKivItemTree tree, EKivItem type, EItemCaps caps) const {
    Require(RulesOf(tree, type).caps & caps, E_INVALIDARG);
}

void CKivItemTreeManager::RequireDepth(EKivItemTree tree, EKivItem type, LONG depth) const {
    Require(std::ranges::count(RulesOf(tree, type).depths, depth) != 0, E_INVALIDARG);
}

// A root has no parent to hold siblings, so it takes items only inside; a track takes them only
// beside it.
const CKivItem& CKivItemTreeManager::Destination(ItemId id, EKivPutPosition position) const {
    const CKivItem& item = Item(id);
    if (item.type == e_lItem_Root || item.type == e_lItem_Component) {
        Require(item.type == e_lItem_Root ? position == e_lPosition_Inside : IsBeside(position), E_INVALIDARG);
    } else {
        // A group takes every place here: one of no known kind is refused by `NewItem`, after the other rules.
        Require(item.type == e_lItem_Container, E_UNEXPECTED);
    }
    return item;
}

ItemId CKivItemTreeManager::NewItem(EKivItem type, const CKivItem& destination, EKivPutPosition position,
                                    LONG maxChildCount, ItemId original) {
    const ItemId id = NewItemId(); // used up even when the item cannot be made
    Require(IsBeside(position) || position == e_lPosition_Inside, E_UNEXPECTED);
    CKivItem& parent = Item(position == e_lPosition_Inside ? destination.id : destination.parent);
    RequireDepth(parent.tree, type, GetDepth(parent.id) + 1);
    // A mark ignores the limit, so that items can be reordered within a full group.
    Require(type == e_lItem_Mark || std::ssize(parent.children) < parent.maxChildCount, E_KIV_CHILDLIMIT);

    CKivItem& item = m_items.Add(id, {id, type, parent.tree, parent.id, original == 0 ? id : original, maxChildCount});
    // Covers the steps up to `Dismiss`. The reference is struck out first, as `Entity` needs the
    // item in the table; for an original `erase` finds nothing. Counts are not taken back here, so
    // counting has to wait until after `Dismiss`.
    CScopeExit undo([&] {
        std::erase(Entity(id).referenceIds, id);
        m_items.Erase(id);
    });
    if (original != 0) {
        std::vector<ItemId>& references = Entity(id).referenceIds;
        references.reserve(kUsualReferences);
        references.push_back(id);
    } else if (type == e_lItem_Component) {
        item.entity.properties.Reserve(kUsualTrackProperties);
    }
    if (position == e_lPosition_Inside) {
        parent.AddChildItems({&id, 1});
    } else {
        parent.InsertChildItems(destination.id, position, {&id, 1});
    }
    undo.Dismiss();
    CountInAncestors(item, +1);
    return id;
}

ItemId CKivItemTreeManager::NewReferenceItem(EKivItemTree tree, EItemCaps caps, ItemId source, EKivItem type,
                                             ItemId destination, EKivPutPosition position) {
    Require(m_initialized, E_KIV_NOTINITIALIZED);
    Require(type == e_lItem_Component, E_INVALIDARG);
    const CKivItem& original = Item(source);
    // These calls put references only into the other two trees, so a source from this one is
    // itself an original and `Entity` needs a single step.
    Require(original.type == e_lItem_Component && original.tree == e_lItemTree_Group, E_INVALIDARG);
    Require(Item(destination).tree == tree, E_INVALIDARG);
    const CKivItem& beside = Destination(destination, position);
    RequireCaps(tree, type, caps);
    return NewItem(type, beside, position, 0, source);
}

void CKivItemTreeManager::MoveOneItem(const CKivItem& mark, ItemId destination, ItemId source) {
    Require(source != mark.id, E_KIV_ITEMNOTFOUND);
    CKivItem& item = Item(source);
    Require(item.tree == mark.tree, E_INVALIDARG);
    RequireCaps(item.tree, item.type, e_lItemCaps_Move);
    // The whole subtree shifts by the same amount. A group at depth 1 with tracks at 2, moved to a
    // mark at depth 3, has a shift of 2 and is tested at 3 and 4.
    const LONG shift = GetDepth(mark.id) - GetDepth(source);
    std::vector<ItemId> moved = GetDescendants(source);
    moved.push_back(source);
    for (const ItemId id : moved) {
        // The mark stands in or beside `destination`, so a subtree that holds the mark holds
        // `destination` too. This test thereby keeps an item from landing below itself.
        Require(id != destination, E_INVALIDARG);
        RequireDepth(item.tree, GetItemType(id), GetDepth(id) + shift);
    }

    CKivItem& parent = Item(mark.parent);
    // Rounded up to a power of two, 5 children giving room for 8, so that a run of moves into one
    // list does not reallocate each time.
    parent.children.reserve(std::bit_ceil(parent.children.size() + 1)); // so that nothing below can fail
    // `Unlink` counts down along the old parents, so it has to come before `item.parent` changes,
    // and counting up has to come after.
    Unlink(item);
    item.parent = parent.id;
    parent.InsertChildItems(mark.id, e_lPosition_Fore, {&source, 1});
    CountInAncestors(item, +1);
}

void CKivItemTreeManager::Unlink(const CKivItem& item) {
    Item(item.parent).RemoveChildItem(item.id);
    CountInAncestors(item, -1);
}

// The item counts with all that is below it: a group over 3 tracks and 1 subgroup adds 3
// components and 2 containers to each ancestor, or takes them away with a `sign` of -1. Its own
// counts stay as they are, and a mark adds nothing.
void CKivItemTreeManager::CountInAncestors(const CKivItem& item, LONG sign) {
    const LONG components = sign * (item.componentsBelow + (item.type == e_lItem_Component ? 1 : 0));
    const LONG containers = sign * (item.containersBelow + (item.type == e_lItem_Container ? 1 : 0));
    for (ItemId id = item.parent; id != 0;) {
        CKivItem& ancestor = Item(id);
        ancestor.componentsBelow += components;
        ancestor.containersBelow += containers;
        id = ancestor.parent;
    }
}
