#pragma once

#include "api/Win32.h"

/// The room on a player, as the engine reckons it for a transfer. Sizes count in whole clusters.
class CQadTransfer_FreeSpaceInfo {
public:
    virtual ~CQadTransfer_FreeSpaceInfo() = default;

    /// Asks the drive anew, and forgets what was reserved.
    virtual void UpdateFreeSpace() = 0;
    /// E_KIV_MEDIUMFULL unless the size fits beside what is reserved and what the next commit needs.
    [[nodiscard]] virtual HRESULT CheckTransferDataSize(ULONGLONG size) = 0;
    /// Reserves the size.
    virtual void AddTransferDataSize(ULONGLONG size) = 0;
};
