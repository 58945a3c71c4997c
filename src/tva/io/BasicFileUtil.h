#pragma once

#include "tva/io/CachedFile.h"

#include <memory>

class CTpdBasicFileUtil {
public:
    static std::unique_ptr<ITpdBasicFile> CreateBasicFileInstance();
    static std::unique_ptr<CTpdCachedFile> CreateCachedFileInstance(DWORD blockSize, DWORD blockCount);

    /// Shifts a range of bytes within a file that is open for reading and writing. What the range leaves behind keeps
    /// its old contents. After a failure, the pieces copied so far stay copied.
    static void MoveDataBlock(ITpdBasicFile& file, ULONGLONG start, ULONGLONG length, LONGLONG distance);
};
