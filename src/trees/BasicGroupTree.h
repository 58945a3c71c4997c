#pragma once

#include "trees/ExtensionTreeHelper.h"
#include "trees/model/GroupRecord.h"

/// The player's main tree. It holds the tracks themselves, to which all other trees refer. The engine creates its items
/// and writes its files.
class CBasicGroupTree final : public CExtensionTreeHelper {
public:
    explicit CBasicGroupTree(const STreeContext& context)
        : CExtensionTreeHelper(context, e_TreeType_BasicGroupTree, FullFringeFrames()) {}

    /// It always has a root.
    void ResetTree() override {
        CExtensionTreeHelper::ResetTree();
        CreateTree();
    }

    std::vector<ItemId> GetAllTracks() const {
        return m_contents.GetDescendantItems(GetRootItemId(), e_lItem_Component);
    }

private:
    LONG GetMaxChildTracks() const override { return 999; }
};
