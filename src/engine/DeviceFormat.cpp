#include "engine/DeviceFormat.h"

#include "engine/EngineState.h"

namespace {

/// Puts a question to the item trees. The host is told no more of their failure than E_FAIL.
template <class Question>
HRESULT AskItemTrees(CEngineState& state, bool hasOutputs, Question&& question) {
    return Guarded([&] {
        Require(hasOutputs, E_INVALIDARG);
        state.RequireIdleTransaction();
        const CLockedLibrary library(state);
        return SUCCEEDED(Guarded([&] { question(library->contents); })) ? S_OK : E_FAIL;
    });
}

/// The same for one value, which is 0 when the trees cannot give it.
template <class Value>
HRESULT AskAboutItem(CEngineState& state, Value (CKivItemTreeManager::*question)(ItemId) const, ItemId item,
                     Value* answer) {
    return AskItemTrees(state, answer, [&](const CKivItemTreeManager& trees) {
        *answer = {};
        *answer = (trees.*question)(item);
    });
}

} // namespace

CkoDeviceFormat::CkoDeviceFormat() : m_state(std::make_unique<CEngineState>()) {}

CkoDeviceFormat::~CkoDeviceFormat() = default;

bool CkoDeviceFormat::IsMediumLoaded() const {
    return m_state->mediumInserted;
}

HRESULT CkoDeviceFormat::CheckTransactionStatus(LONG* inTransaction) {
    if (!inTransaction) {
        return E_POINTER;
    }
    *inTransaction = m_state->inTransaction;
    return S_OK;
}

HRESULT CkoDeviceFormat::GetParentItem(ItemId item, ItemId* parent) {
    return AskAboutItem(*m_state, &CKivItemTreeManager::GetParentItem, item, parent);
}

HRESULT CkoDeviceFormat::GetOriginalItem(ItemId item, ItemId* original) {
    return AskAboutItem(*m_state, &CKivItemTreeManager::GetOriginalItem, item, original);
}

HRESULT CkoDeviceFormat::GetChildItemCount(ItemId parent, ULONG* count) {
    return AskAboutItem(*m_state, &CKivItemTreeManager::GetChildItemCount, parent, count);
}

HRESULT CkoDeviceFormat::GetItemTreeType(ItemId item, EKivItemTree* tree) {
    return AskAboutItem(*m_state, &CKivItemTreeManager::GetItemTreeType, item, tree);
}

HRESULT CkoDeviceFormat::GetReferenceItems(ItemId item, ULONG* count, ItemId** references) {
    return AskItemTrees(*m_state, count && references, [&](const CKivItemTreeManager& trees) {
        *count = 0;
        *references = nullptr;
        if (const auto ids = trees.GetReferenceItems(item); !ids.empty()) {
            CTaskArray<ItemId>::CopyOf(ids).ReleaseTo(count, references);
        }
    });
}

HRESULT CkoDeviceFormat::GetChildItems(ItemId parent, ULONG count, const ULONG* indexes, ItemId** children) {
    return AskItemTrees(*m_state, indexes && children, [&](const CKivItemTreeManager& trees) {
        *children = nullptr;
        const std::vector<ItemId> ids = trees.GetChildItems(parent, {indexes, count});
        if (trees.GetChildItemCount(parent) != 0) {
            *children = CTaskArray<ItemId>::CopyOf(ids).Release();
        }
    });
}
