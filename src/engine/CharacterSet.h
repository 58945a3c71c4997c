#pragma once

#include "api/KivApi.h"

#include <atomic>

/// The character set of new text values, as the host chose it with `SetCharacterSet`. Process-wide.
inline std::atomic<EKivCharacterSet> g_characterSet = e_lCharSet_UTF_16_BE;
