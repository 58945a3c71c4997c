/*
 * Answers three questions about an item tree where the host is to see something other than the
 * stored value: its root, an item's type and the child limit of a parent. The root query and the
 * limit query look the tree up in one table, the former just for a name to log. The type comes
 * from a role number stored with the item.
 */
#include "engine/edit/ItemQueries.h"

#include "foundation/Trace.h"

#include <algorithm>
#include <array>

namespace {

struct STreeFacts {
    EKivItemTree tree;
    const char* name;
    LONG childLimit;
};

constexpr std::array kTreeFacts{
    STreeFacts{e_lItemTree_Group, "e_lItemTree_Group", 0x1000},
    STreeFacts{e_lItemTree_PlayList, "e_lItemTree_PlayList", 0x2000},
    STreeFacts{e_lItemTree_DataBase, "e_lItemTree_DataBase", 0xFFFF},
    STreeFacts{e_lItemTree_ArtistLink, "e_lItemTree_ArtistLink", 0xFFFF},
};

const STreeFacts* FindFacts(EKivItemTree tree) {
    const auto* facts = std::ranges::find(kTreeFacts, tree, &STreeFacts::tree);
    return facts == kTreeFacts.end() ? nullptr : facts;
}

// Values of e_lItemInfo_SecondItemType.
constexpr LONG kTreeRoot = 0;
constexpr LONG kLastDefaultContainer = 3;

} // namespace

ItemId RootShownToHost(const CLibrary& library, EKivItemTree tree) {
    if (const STreeFacts* facts = FindFacts(tree)) {
        TraceLine("eItemTreeType = %s", facts->name);
    } else {
        // A tree without a row is logged by number and still answered; ChildLimitShownToHost
        // throws for it instead.
        TraceLine("eItemTreeType = %d", tree);
    }
    if (tree == e_lItemTree_Group) {
        return library.basicTree.GetRootItemId();
    }
    AppendLogText("m_pclKivMediumContents->GetRootItem()...");
    return library.contents.GetRootItem(tree);
}

EKivItem TypeShownToHost(const CLibrary& library, ItemId item) {
    const EKivItem type = library.contents.GetItemType(item);
    const ValueView role = library.contents.FindItemProperty(item, e_lItemInfo_SecondItemType);
    // This also guards front() below, which needs at least one value.
    if (type != e_lItem_Container || role.empty()) {
        return type;
    }
    const LONG value = role.front().GetLong();
    if (value == kTreeRoot) {
        return e_lItem_Root;
    }
    // A container with role 2 shows as a default container; with 4 or -1 it keeps its own type.
    return value > kTreeRoot && value <= kLastDefaultContainer ? e_lItem_DefaultContainer : type;
}

LONG ChildLimitShownToHost(const CLibrary& library, ItemId parent) {
    // The caller gets E_FAIL for an unknown item; the more exact code goes into the message only.
    Require(library.contents.HasItem(parent), E_FAIL, "CKivApiBaseMediumContents::GetItemType() failed. [0x%08X]",
            E_KIV_ITEMNOTFOUND);
    if (library.contents.GetItemType(parent) == e_lItem_Component) {
        return 0;
    }
    const EKivItemTree tree = library.contents.GetItemTreeType(parent);
    const STreeFacts* facts = FindFacts(tree);
    Require(facts, E_FAIL, "Unknown Tree Type. [0x%08X]", tree);
    return facts->childLimit;
}
