#pragma once

#include "model/tree/IdTable.h"
#include "model/tree/Item.h"

#include <map>
#include <span>
#include <vector>

/// What may be done with the items of one kind in one tree.
enum EItemCaps : LONG {
    e_lItemCaps_Create = 0x01,
    e_lItemCaps_Reference = 0x02,
    e_lItemCaps_Move = 0x04,
    e_lItemCaps_Delete = 0x08,
    e_lItemCaps_DataBaseReference = 0x10,
};

struct SItemTreeEntry {
    EKivItem itemType;
    LONG caps;
    std::vector<LONG> depths; // at which the kind may stand; the root has depth 0
};

struct SItemTreeDescriptor {
    EKivItemTree treeType;
    LONG rootMaxChildCount;
    LONG maxDepth;
    std::vector<SItemTreeEntry> entries;
};

struct SAvailableTree {
    EKivItemTree treeType;
    LONG maxDepth;
};

/// One result for each item of a call, in the order given.
using ItemResults = std::vector<HRESULT>;

/// S_OK when there are results and none is a failure, else S_FALSE.
HRESULT OverallResult(const ItemResults& results);

/// The item trees of one medium. A reference shares the properties of its original. A copy has the same ids.
///
/// An operation that returns a value throws its failure: E_KIV_ITEMNOTFOUND for an unknown id, E_KIV_NOTINITIALIZED
/// before the trees are open. A view is good until the trees are next changed.
class CKivItemTreeManager {
public:
    CKivItemTreeManager() = default;
    CKivItemTreeManager(const CKivItemTreeManager&) = default;
    CKivItemTreeManager(CKivItemTreeManager&&) = default;
    CKivItemTreeManager& operator=(const CKivItemTreeManager&) = default;
    CKivItemTreeManager& operator=(CKivItemTreeManager&&) = default;
    virtual ~CKivItemTreeManager() = default;

    /// Opens one tree for each descriptor. A failure opens none.
    [[nodiscard]] HRESULT Initialize(std::span<const SItemTreeDescriptor> descriptors);
    bool IsInitialized() const { return m_initialized; }

    std::vector<SAvailableTree> GetAvailableTreeTypes() const;
    std::vector<LONG> GetSupportedItemDepth(EKivItemTree tree, EKivItem type) const;
    LONG GetItemTreeCaps(EKivItemTree tree, EKivItem type) const;
    std::vector<EKivItem> GetAvailableItemTypes(EKivItemTree tree) const;
    ULONG GetItemCount(EKivItemTree tree, EKivItem type) const;
    ItemId GetRootItem(EKivItemTree tree) const;

    bool HasItem(ItemId item) const;
    EKivItem GetItemType(ItemId item) const;
    EKivItemTree GetItemTreeType(ItemId item) const;
    /// 0 for a root.
    ItemId GetParentItem(ItemId item) const;
    /// The item itself unless it is a reference.
    ItemId GetOriginalItem(ItemId item) const;
    /// In the order of their creation.
    std::span<const ItemId> GetReferenceItems(ItemId item) const;

    ULONG GetChildItemCount(ItemId parent) const;
    LONG GetChildItemMaxCount(ItemId parent) const;
    /// Indexes count from 1.
    ItemId GetChildItem(ItemId parent, ULONG index) const;
    std::vector<ItemId> GetChildItems(ItemId parent, std::span<const ULONG> indexes) const;
    std::span<const ItemId> GetAllChildItems(ItemId parent) const;
    LONG GetDepth(ItemId item) const;
    /// 1 for an item without children.
    ULONG GetHeight(ItemId item) const;
    /// Every item after all that stands below it.
    std::vector<ItemId> GetDescendants(ItemId item) const;
    /// A kept count: it costs no walk.
    ULONG GetDescendantItemCount(ItemId item, EKivItem type) const;
    /// By ascending id, not in tree order.
    std::vector<ItemId> GetDescendantItems(ItemId item, EKivItem type) const;

    /// Empty when no value is stored.
    ValueView FindItemProperty(ItemId item, EKivItemProperty id) const;
    /// Never empty: throws E_KIV_NOVALUE instead.
    ValueView GetItemProperty(ItemId item, EKivItemProperty id) const;
    /// No values remove the property. A failure keeps the old ones.
    [[nodiscard]] HRESULT SetItemProperty(ItemId item, EKivItemProperty id, ValueView values);
    /// The same for one value, which is not copied. A failure is thrown.
    void SetItemValue(ItemId item, EKivItemProperty id, CKivBaseType value);

    ItemId CreateItem(EKivItem type, ItemId destination, EKivPutPosition position, LONG maxChildCount);
    ItemId CreateReferenceItem(ItemId source, EKivItem type, ItemId destination, EKivPutPosition position);
    ItemId CreateDataBaseReferenceItem(ItemId source, EKivItem type, ItemId destination, EKivPutPosition position);
    [[nodiscard]] ItemResults MoveItem(ItemId destination, EKivPutPosition position, std::span<const ItemId> sources);
    /// Deleting an original deletes its references too. What went before a failure stays deleted.
    [[nodiscard]] ItemResults DeleteItem(std::span<const ItemId> items);
    [[nodiscard]] HRESULT DeleteChildItems(ItemId parent);

private:
    class CDeletion;

    struct SKindRules {
        LONG caps;
        std::vector<LONG> depths;
    };

    struct SItemTreeRecord {
        ItemId root = 0;
        LONG maxDepth = 0;
        std::vector<EKivItem> itemTypes;
        std::map<EKivItem, SKindRules> rules;
    };

    /// Asked before any value is stored.
    virtual bool AreAcceptable(EKivItemProperty, ValueView) const { return true; }

    static SItemTreeRecord NewTreeRecord(const SItemTreeDescriptor& descriptor);
    const SItemTreeRecord& FindTreeRecord(EKivItemTree tree) const;
    const SKindRules& RulesOf(EKivItemTree tree, EKivItem type) const;
    void RequireCaps(EKivItemTree tree, EKivItem type, EItemCaps caps) const;
    void RequireDepth(EKivItemTree tree, EKivItem type, LONG depth) const;

    const CKivItem& Item(ItemId id) const;
    CKivItem& Item(ItemId id) { return const_cast<CKivItem&>(std::as_const(*this).Item(id)); }
    const CKivItemEntity& Entity(ItemId id) const { return Item(Item(id).original).entity; }
    CKivItemEntity& Entity(ItemId id) { return Item(Item(id).original).entity; }

    const CKivItem& Destination(ItemId id, EKivPutPosition position) const;
    ItemId NewItem(EKivItem type, const CKivItem& destination, EKivPutPosition position, LONG maxChildCount,
                   ItemId original = 0);
    ItemId NewReferenceItem(EKivItemTree tree, EItemCaps caps, ItemId source, EKivItem type, ItemId destination,
                            EKivPutPosition position);
    void MoveOneItem(const CKivItem& mark, ItemId destination, ItemId source);
    void Unlink(const CKivItem& item);
    void CountInAncestors(const CKivItem& item, LONG sign);

    bool m_initialized = false;
    std::map<EKivItemTree, SItemTreeRecord> m_trees;
    CIdTable<CKivItem> m_items;
};
