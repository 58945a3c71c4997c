#include "engine/operations/OpErase.h"

void COpErase::SetEraseData(EKivEraseMethod method) {
    const CFunctionLog scope(Untraced("COpErase::SetEraseData"));
    const CPlayer& player = m_state.player;
    Check(player.Protocol().StartErasingMedium(player.DeviceId(), method, &m_eraseHandle),
          "#ERROR# StartErasingMedium () hr = 0x%08x");
}

SProgress COpErase::GetModifyingStatus() {
    const CPlayer& player = m_state.player;
    SProgress progress;
    Check(player.Protocol().GetErasingStatus(player.DeviceId(), m_eraseHandle, &progress.current, &progress.total));
    return progress;
}

void COpErase::End() {
    const CFunctionLog scope(Untraced("COpErase::End"));
    const CPlayer& player = m_state.player;
    Check(player.Protocol().EndErasingMedium(player.DeviceId(), m_eraseHandle),
          "#ERROR# EndErasingMedium () hr = 0x%08x");
}

void COpErase::FormatErasedMedium() {
    const CFunctionLog scope(Untraced("COpErase::End"));
    const CKivAutoLock lock(m_state.databaseLock);
    Check(m_loader.McInit(), "#ERROR# McInit () hr = 0x%08x");
    Check(m_loader.Loading(eDbLoadingForFormat));
    m_state.library->changes.RaiseErased();
    m_state.library->SetFormatLegal(true);
}

void COpErase::Cancel() {
    const CFunctionLog scope(Untraced("COpErase::Cancel"));
    const CPlayer& player = m_state.player;
    Check(player.Protocol().StopErasingMedium(player.DeviceId(), m_eraseHandle),
          "#ERROR# StopErasingMedium () hr = 0x%08x");
    const CKivAutoLock lock(m_state.databaseLock);
    Require(m_state.library, E_FAIL);
    Logged([&] { m_state.library->RemoveAllGroups(); }, "#ERROR# DeleteItem () hr = 0x%08x");
    m_state.library->changes.RaiseErased();
}
