#pragma once

#include "engine/player/Player.h"
#include "transfer/FreeSpaceInfo.h"

/// The room that one transfer may use. It never takes the database lock: the copy asks while it holds its file's path
/// lock, for which a holder of the database lock may be waiting.
class CFreeSpaceInfo final : public CQadTransfer_FreeSpaceInfo {
public:
    explicit CFreeSpaceInfo(const CPlayer& player) : m_player(player) {}

    /// What the next commit needs.
    void SetCommitSpace(ULONGLONG size) { m_commitSpace = size; }

    void UpdateFreeSpace() override {
        m_free = m_player.QueryMediumCapacity().free;
        m_reserved = 0;
    }

    HRESULT CheckTransferDataSize(ULONGLONG size) override {
        return InClusters(size) + m_commitSpace + m_reserved > m_free ? E_KIV_MEDIUMFULL : S_OK;
    }

    void AddTransferDataSize(ULONGLONG size) override { m_reserved += InClusters(size); }

private:
    ULONGLONG InClusters(ULONGLONG size) const { return RoundUp(size, m_player.ClusterSize()); }

    const CPlayer& m_player;
    ULONGLONG m_free = 0;
    ULONGLONG m_reserved = 0;
    ULONGLONG m_commitSpace = 0;
};
