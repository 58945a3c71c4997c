#pragma once

#include "engine/load/DatabaseLoader.h"
#include "engine/operations/Operation.h"
#include "platform/Thread.h"

#include <atomic>

/// Runs a commit on a thread of its own, and waits for it when destroyed.
class COpCommit final : public COperation {
public:
    COpCommit(CEngineState& state, CDatabaseLoader& loader) : COperation(state), m_loader(loader) {}

    /// Starts the thread.
    void SetCommitData();

    EOperationType GetOperationType() const override { return EOperationType::Commit; }
    /// Percent. Throws the commit's failure once it has ended with one; only a commit that succeeded reaches 100.
    SProgress GetModifyingStatus() override;
    /// A commit cannot be cancelled.
    void Cancel() override { Fail(E_FAIL); }

private:
    void Run();

    CDatabaseLoader& m_loader;
    std::atomic<int> m_percent = 0;
    std::atomic<HRESULT> m_result = S_OK;
    CThread m_thread;
};
