#pragma once

#include "engine/library/Library.h"

/// Throws E_KIV_MEDIUMFULL unless the drive has room for the database files as a commit would leave them.
void CheckDiskFreeSpaceForCommit(CLibrary& library);

/// What one more transfer must leave free for the commit after it. A rough figure that reads no file.
ULONGLONG EstimateCommitSpace(const CLibrary& library);
