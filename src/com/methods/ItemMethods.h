#pragma once

#include "com/methods/CapabilityMethods.h"

/// The manager's methods about item trees.
class CItemMethods : public CCapabilityMethods {
public:
    // Their shapes
    STDMETHODIMP GetAvailableTreeTypes(BSTR, ULONG* count, EKivItemTree** trees, LONG** maxDepths) override {
        return ToFamily(family::GetAvailableTreeTypes, count, trees, maxDepths);
    }
    STDMETHODIMP GetSupportedItemDepth(BSTR, EKivItemTree tree, EKivItem type, ULONG* count, LONG** depths) override {
        return ToFamily(family::GetSupportedItemDepth, tree, type, count, depths);
    }
    STDMETHODIMP GetItemTreeCaps(BSTR, EKivItemTree tree, EKivItem type, LONG* caps) override {
        return ToFamily(family::GetItemTreeCaps, tree, type, caps);
    }
    STDMETHODIMP GetAvailableItemTypes(BSTR, EKivItemTree tree, ULONG* count, EKivItem** types) override {
        return ToFamily(family::GetAvailableItemTypes, tree, count, types);
    }
    STDMETHODIMP GetItemSupportedProperties(BSTR, EKivItemTree tree, EKivItem type, ULONG* count,
                                            EKivItemProperty** ids) override {
        return ToFamily(family::GetItemSupportedProperties, tree, type, count, ids);
    }

    // Reading
    STDMETHODIMP GetRootItem(BSTR id, EKivItemTree tree, ItemId* root) override {
        return ToEngine(id, &Engine::GetRootItem, tree, root);
    }
    STDMETHODIMP GetParentItem(BSTR id, ItemId item, ItemId* parent) override {
        return ToEngine(id, &Engine::GetParentItem, item, parent);
    }
    STDMETHODIMP GetChildItemCount(BSTR id, ItemId parent, ULONG* count) override {
        return ToEngine(id, &Engine::GetChildItemCount, parent, count);
    }
    STDMETHODIMP GetChildItemMaxCount(BSTR id, ItemId parent, LONG* maxCount) override {
        return ToEngine(id, &Engine::GetChildItemMaxCount, parent, maxCount);
    }
    STDMETHODIMP GetChildItems(BSTR id, ItemId parent, ULONG count, ULONG* indexes, ItemId** children) override {
        return ToEngine(id, &Engine::GetChildItems, parent, count, indexes, children);
    }
    STDMETHODIMP GetOriginalItem(BSTR id, ItemId item, ItemId* original) override {
        return ToEngine(id, &Engine::GetOriginalItem, item, original);
    }
    STDMETHODIMP GetReferenceItems(BSTR id, ItemId item, ULONG* count, ItemId** references) override {
        return ToEngine(id, &Engine::GetReferenceItems, item, count, references);
    }
    STDMETHODIMP GetItemType(BSTR id, ItemId item, EKivItem* type) override {
        return ToEngine(id, &Engine::GetItemType, item, type);
    }
    STDMETHODIMP GetItemTreeType(BSTR id, ItemId item, EKivItemTree* tree) override {
        return ToEngine(id, &Engine::GetItemTreeType, item, tree);
    }
    STDMETHODIMP GetItemProperty(BSTR id, ItemId item, ULONG count, EKivItemProperty* ids,
                                 SKivItemPropertyInfo_** properties) override {
        return ToEngine(id, &Engine::GetItemProperty, item, count, ids, properties);
    }

    // Editing
    STDMETHODIMP SetItemProperty(BSTR id, ItemId item, ULONG count, SKivItemPropertyInfo_* properties) override {
        return ToEngine(id, &Engine::SetItemProperty, item, count, properties);
    }
    STDMETHODIMP CreateItem(BSTR id, EKivItem type, ItemId destination, EKivPutPosition position,
                            ItemId* created) override {
        return ToEngine(id, &Engine::CreateItem, type, destination, position, created);
    }
    STDMETHODIMP CreateItemWithTitle(BSTR id, BSTR title, EKivItem type, ItemId destination, EKivPutPosition position,
                                     ItemId* created) override {
        return ToEngine(id, &Engine::CreateItemWithTitle, title, type, destination, position, created);
    }
    STDMETHODIMP CreateReferenceItem(BSTR id, ItemId source, EKivItem type, ItemId destination,
                                     EKivPutPosition position, ItemId* created) override {
        return ToEngine(id, &Engine::CreateReferenceItem, source, type, destination, position, created);
    }
    STDMETHODIMP MoveItem(BSTR id, ItemId destination, EKivPutPosition position, ULONG count, ItemId* sources,
                          HRESULT** results) override {
        return ToEngine(id, &Engine::MoveItem, destination, position, count, sources, results);
    }
    STDMETHODIMP DeleteItem(BSTR id, ULONG count, ItemId* items, HRESULT** results) override {
        return ToEngine(id, &Engine::DeleteItem, count, items, results);
    }
};
