#pragma once

#include "engine/operations/Operation.h"

/// Deletes one track with its audio file. All the work is done at its end.
class COpDelete final : public COperation {
public:
    explicit COpDelete(CEngineState& state) : COperation(state) {}

    void SetDeleteData(ItemId track);
    void End();

    EOperationType GetOperationType() const override { return EOperationType::Delete; }
    SProgress GetModifyingStatus() override { return {1, 1}; }
    void Cancel() override {}

private:
    ItemId m_track = 0;
};
