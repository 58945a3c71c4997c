#pragma once

#include "engine/EngineState.h"

#include <string>

struct SProgress {
    LONGLONG current = 0;
    LONGLONG total = 0;

    bool IsComplete() const { return current == total; }
};

/// One long piece of work that the host starts, polls and ends. Whatever fails here throws its HRESULT.
class COperation {
public:
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;
    virtual ~COperation() = default;

    virtual EOperationType GetOperationType() const = 0;
    virtual SProgress GetModifyingStatus() = 0;
    virtual void Cancel() = 0;

    LONG Handle() const { return m_handle; }
    /// Draws from one counter for the whole process. A transfer draws none: its handle stays 0.
    void AssignHandle();

    /// Whether a file of that size fits beside what the next commit needs: E_KIV_MEDIUMFULL when not.
    void CheckFreeSpace(LONGLONG size) const;
    /// The same for a file on the PC.
    void CheckFreeSpaceForFile(const std::wstring& path) const;

protected:
    explicit COperation(CEngineState& state) : m_state(state) {}

    CEngineState& m_state;

private:
    LONG m_handle = 0;
};
