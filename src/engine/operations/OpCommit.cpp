#include "engine/operations/OpCommit.h"

#include "engine/commit/Commit.h"

void COpCommit::SetCommitData() {
    Check(m_thread.Start([this] { Run(); }));
}

SProgress COpCommit::GetModifyingStatus() {
    const CFunctionLog scope(Untraced("COpCommit::GetModifyingStatus"));
    Check(m_result, "#ERROR# Commit スレッドが S_OK 以外で終了している。 %08x");
    return {m_percent, kCommitComplete};
}

void COpCommit::Run() {
    const HRESULT result = Traced("CkoDeviceFormatTolvo::Commit", [&] { Commit(*CLockedLibrary(m_state), m_percent); });
    if (result == E_KIV_MEDIUMFULL) {
        // The edits cannot be kept, so memory is made to match the files again.
        m_loader.LoadDatabase();
    }
    m_result = result;
}
