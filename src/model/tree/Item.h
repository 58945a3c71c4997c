#pragma once

#include "model/values/PropertyMap.h"

#include <span>
#include <vector>

/// What an item is, apart from where it stands.
struct CKivItemEntity {
    CPropertyMap properties;
    std::vector<ItemId> referenceIds; // in the order of their creation
};

/// One node of an item tree. It knows other items by id alone; the manager keeps both ends of each link in step.
struct CKivItem {
    ItemId id = 0;
    EKivItem type = e_lItem_Root;
    EKivItemTree tree = e_lItemTree_Group;
    ItemId parent = 0;
    ItemId original = 0; // its own id unless it is a reference
    LONG maxChildCount = 0;
    LONG componentsBelow = 0;
    LONG containersBelow = 0;
    std::vector<ItemId> children;
    CKivItemEntity entity; // unused in a reference

    void AddChildItems(std::span<const ItemId> items) { children.insert(children.end(), items.begin(), items.end()); }
    /// As one run, before or behind a child. Throws E_KIV_ITEMNOTFOUND when `sibling` is none.
    void InsertChildItems(ItemId sibling, EKivPutPosition position, std::span<const ItemId> items);
    void RemoveChildItem(ItemId child);
};

/// From one counter for the whole process, so that no id is ever used twice.
ItemId NewItemId();
