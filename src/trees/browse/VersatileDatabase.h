#pragma once

#include "trees/browse/ExtensionTreeHelperDatabase.h"
#include "trees/model/GroupRecord.h"

/// A tree whose groups are the player's own, kept as they were read. New tracks all go into the group read last.
class CVersatileDatabase final : public CExtensionTreeHelperDatabase {
public:
    explicit CVersatileDatabase(const STreeContext& context)
        : CExtensionTreeHelperDatabase(context, e_TreeType_VersatileDatabase, {kTitleFrame}) {}

    bool AcceptsRebuiltTrack() const override { return false; }

    ItemId AddTrack(ItemId track) override {
        return m_contents.HasItem(m_transferTarget)
                   ? CreateTrackReference(track, {m_transferTarget, e_lPosition_Inside})
                   : 0;
    }

private:
    /// A group that is left empty stays.
    void RemoveReference(ItemId reference) override { DeleteTreeItem(reference); }
    void SetOthersGroup(ItemId group) override { m_transferTarget = group; }

    ItemId m_transferTarget = 0;
};
