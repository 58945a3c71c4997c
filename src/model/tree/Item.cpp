#include "model/tree/Item.h"

#include <atomic>

namespace {

/// From the back, where children are mostly added and removed.
std::vector<ItemId>::iterator FindChild(std::vector<ItemId>& children, ItemId child) {
    const auto found = std::find(children.rbegin(), children.rend(), child);
    Require(found != children.rend(), E_KIV_ITEMNOTFOUND);
    return std::prev(found.base());
}

} // namespace

void CKivItem::InsertChildItems(ItemId sibling, EKivPutPosition position, std::span<const ItemId> items) {
    Require(position == e_lPosition_Fore || position == e_lPosition_Back, E_INVALIDARG);
    children.insert(FindChild(children, sibling) + (position == e_lPosition_Back ? 1 : 0), items.begin(), items.end());
}

void CKivItem::RemoveChildItem(ItemId child) {
    children.erase(FindChild(children, child));
}

ItemId NewItemId() {
    static std::atomic<ItemId> s_lastId = 0;
    return ++s_lastId;
}
