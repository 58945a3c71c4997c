#pragma once

#include "engine/load/DatabaseLoader.h"
#include "engine/operations/Operation.h"

/// Watches an erase, which runs on a thread of the drive's file system.
class COpErase final : public COperation {
public:
    COpErase(CEngineState& state, CDatabaseLoader& loader) : COperation(state), m_loader(loader) {}

    /// Starts the erase.
    void SetEraseData(EKivEraseMethod method);
    /// Ends the erase on the device. After that only `FormatErasedMedium` is left to do.
    void End();
    /// Writes an empty database and loads it.
    void FormatErasedMedium();

    EOperationType GetOperationType() const override { return EOperationType::Erase; }
    SProgress GetModifyingStatus() override;
    /// Stops the erase. Nobody knows which files are left, so the database in memory is emptied.
    void Cancel() override;

private:
    CDatabaseLoader& m_loader;
    LONG m_eraseHandle = 0;
};
