#pragma once

#include "device/Drive.h"
#include "platform/Handle.h"

/// The USB device that carries a drive letter, found by way of the registry and of SETUPAPI, which is loaded for this.
class CRemovableDevice {
public:
    /// Throws E_FAIL when there is none, or it cannot be removed.
    explicit CRemovableDevice(SDrive drive);

    /// Asks once a second for half a minute. False when it was vetoed every time.
    bool RequestEject() const;

private:
    CLoadedModule m_setupApi;
    DWORD m_instance = 0;
};
