#pragma once

#include "model/PropertyValue.h"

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

/// The item trees of one medium. A reference shares the properties of its original.
///
/// An operation that returns a value throws its failure: E_KIV_ITEMNOTFOUND for an unknown id, E_KIV_NOTINITIALIZED
/// before the trees are open. A view is good until the trees are next changed.
class IKivItemTree {
public:
    virtual ~IKivItemTree() = default;

    virtual std::vector<SAvailableTree> GetAvailableTreeTypes() const = 0;
    virtual std::vector<LONG> GetSupportedItemDepth(EKivItemTree tree, EKivItem type) const = 0;
    virtual LONG GetItemTreeCaps(EKivItemTree tree, EKivItem type) const = 0;
    virtual std::vector<EKivItem> GetAvailableItemTypes(EKivItemTree tree) const = 0;
    virtual ULONG GetItemCount(EKivItemTree tree, EKivItem type) const = 0;
    virtual ItemId GetRootItem(EKivItemTree tree) const = 0;

    virtual bool HasItem(ItemId item) const = 0;
    virtual EKivItem GetItemType(ItemId item) const = 0;
    virtual EKivItemTree GetItemTreeType(ItemId item) const = 0;
    /// 0 for a root.
    virtual ItemId GetParentItem(ItemId item) const = 0;
    /// The item itself unless it is a reference.
    virtual ItemId GetOriginalItem(ItemId item) const = 0;
    /// In the order of their creation.
    virtual std::span<const ItemId> GetReferenceItems(ItemId item) const = 0;

    virtual ULONG GetChildItemCount(ItemId parent) const = 0;
    virtual LONG GetChildItemMaxCount(ItemId parent) const = 0;
    /// Indexes count from 1.
    virtual ItemId GetChildItem(ItemId parent, ULONG index) const = 0;
    virtual std::vector<ItemId> GetChildItems(ItemId parent, std::span<const ULONG> indexes) const = 0;
    virtual std::span<const ItemId> GetAllChildItems(ItemId parent) const = 0;
    /// A kept count: it costs no walk.
    virtual ULONG GetDescendantItemCount(ItemId item, EKivItem type) const = 0;
    /// By ascending id, not in tree order.
    virtual std::vector<ItemId> GetDescendantItems(ItemId item, EKivItem type) const = 0;

    /// Empty when no value is stored.
    virtual ValueView FindItemProperty(ItemId item, EKivItemProperty id) const = 0;
    /// Never empty: throws E_KIV_NOVALUE instead.
    virtual ValueView GetItemProperty(ItemId item, EKivItemProperty id) const = 0;
    /// No values remove the property. A failure keeps the old ones.
    [[nodiscard]] virtual HRESULT SetItemProperty(ItemId item, EKivItemProperty id, ValueView values) = 0;

    virtual ItemId CreateItem(EKivItem type, ItemId destination, EKivPutPosition position, LONG maxChildCount) = 0;
    virtual ItemId CreateReferenceItem(ItemId source, EKivItem type, ItemId destination, EKivPutPosition position) = 0;
    virtual ItemId CreateDataBaseReferenceItem(ItemId source, EKivItem type, ItemId destination,
                                               EKivPutPosition position) = 0;
    [[nodiscard]] virtual ItemResults MoveItem(ItemId destination, EKivPutPosition position,
                                               std::span<const ItemId> sources) = 0;
    /// Deleting an original deletes its references too.
    [[nodiscard]] virtual ItemResults DeleteItem(std::span<const ItemId> items) = 0;
    [[nodiscard]] virtual HRESULT DeleteChildItems(ItemId parent) = 0;
};
