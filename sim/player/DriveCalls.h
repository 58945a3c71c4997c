#pragma once

#include "api/Win32.h"

namespace sim {

/// Leads a module's file, folder and volume calls through the drive table. Those on other drives pass unchanged.
void RedirectDriveCalls(HMODULE module);

} // namespace sim
