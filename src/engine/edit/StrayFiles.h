// Audio and picture files on the player that no item of the database names: what a cut-off transfer, a failed deletion
// or another tool left behind.
#pragma once

#include "engine/library/Library.h"

#include <string>
#include <vector>

/// Full paths: audio files first, then pictures.
std::vector<std::wstring> ListStrayDeviceFiles(const CLibrary& library);

/// Refused with E_KIV_BADFORMAT for a malformed database, which is shown as empty and so would make every file a stray.
HRESULT DeleteStrayDeviceFiles(const CLibrary& library);
