#include "engine/ListAnswer.h"
#include "engine/dispatcher/FamilyAnswers.h"
#include "model/tree/ItemTreeManager.h"
#include "platform/Table.h"

namespace family {
namespace {

// The DataBase tree can be read, but is not advertised.
constexpr std::array kTrees{e_lItemTree_Group, e_lItemTree_PlayList};
constexpr std::array kItemTypes{e_lItem_Root, e_lItem_Component, e_lItem_Container};

constexpr LONG kMaxDepth = 8;
constexpr LONG kContainerDepths[] = {1, 2, 3, 4, 5, 6, 7};
constexpr LONG kComponentDepths[] = {2, 3, 4, 5, 6, 7, kMaxDepth};

constexpr LONG kCapsOfOriginal = e_lItemCaps_Create | e_lItemCaps_Move | e_lItemCaps_Delete;
constexpr LONG kCapsOfReference = e_lItemCaps_Reference | e_lItemCaps_Move | e_lItemCaps_Delete;

struct SShape {
    std::pair<EKivItemTree, EKivItem> item;
    LONG caps = 0;
    std::span<const LONG> depths;
};

constexpr SShape kShapes[] = {
    {{e_lItemTree_Group, e_lItem_Root}},
    {{e_lItemTree_Group, e_lItem_Component}, kCapsOfOriginal, kComponentDepths},
    {{e_lItemTree_Group, e_lItem_Container}, kCapsOfOriginal, kContainerDepths},
    {{e_lItemTree_PlayList, e_lItem_Root}},
    {{e_lItemTree_PlayList, e_lItem_Component}, kCapsOfReference, kComponentDepths},
    {{e_lItemTree_PlayList, e_lItem_Container}, kCapsOfOriginal, kContainerDepths},
};

const SShape* FindShape(EKivItemTree tree, EKivItem type) {
    return FindRow(kShapes, std::pair(tree, type), &SShape::item);
}

} // namespace

HRESULT GetAvailableTreeTypes(ULONG* count, EKivItemTree** trees, LONG** maxDepths) {
    return AnswerTwoLists(kTrees, std::array{kMaxDepth, kMaxDepth}, count, trees, maxDepths);
}

HRESULT GetAvailableItemTypes(EKivItemTree tree, ULONG* count, EKivItem** types) {
    return FindShape(tree, e_lItem_Root) ? AnswerList(kItemTypes, count, types) : E_INVALIDARG;
}

HRESULT GetSupportedItemDepth(EKivItemTree tree, EKivItem type, ULONG* count, LONG** depths) {
    const SShape* shape = FindShape(tree, type);
    if (!shape || !count || !depths) {
        return E_INVALIDARG;
    }
    *count = 0;
    return shape->depths.empty() ? S_OK : AnswerList(shape->depths, count, depths);
}

HRESULT GetItemTreeCaps(EKivItemTree tree, EKivItem type, LONG* caps) {
    const SShape* shape = FindShape(tree, type);
    if (!shape || !caps) {
        return E_INVALIDARG;
    }
    *caps = shape->caps;
    return S_OK;
}

} // namespace family
