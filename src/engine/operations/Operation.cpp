#include "engine/operations/Operation.h"

#include "engine/commit/SpaceEstimate.h"
#include "transfer/local/PCFile.h"

void COperation::AssignHandle() {
    static std::atomic<LONG> s_lastHandle = 0;
    m_handle = ++s_lastHandle;
}

void COperation::CheckFreeSpace(LONGLONG size) const {
    const LONGLONG free = m_state.player.QueryMediumCapacity().free;
    const auto needed =
        static_cast<LONGLONG>(RoundUp(size, kNominalClusterSize) + EstimateCommitSpace(*CLockedLibrary(m_state)));
    Require(free >= needed, E_KIV_MEDIUMFULL);
}

void COperation::CheckFreeSpaceForFile(const std::wstring& path) const {
    CheckFreeSpace(CPCFile(path).GetFileSize());
}
