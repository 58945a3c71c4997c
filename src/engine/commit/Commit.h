#pragma once

#include "engine/library/Library.h"

#include <atomic>

inline constexpr int kCommitComplete = 100;

/// Writes the files that the library's changes select, in place and in a fixed order. A failure is thrown and undoes
/// nothing; the changes then stay recorded, so that another commit can finish the work. On a medium that loaded
/// malformed it writes nothing and throws E_KIV_BADFORMAT.
void Commit(CLibrary& library, std::atomic<int>& percent);
