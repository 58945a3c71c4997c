/*
 * Creates the two kinds of file, and shifts byte ranges inside an open one through a buffer of at
 * most 0x10000 bytes.
 */
#include "tva/io/BasicFileUtil.h"

#include "tva/io/BasicFile.h"

namespace {

constexpr ULONGLONG kMovePieceSize = 0x10000;

} // namespace

std::unique_ptr<ITpdBasicFile> CTpdBasicFileUtil::CreateBasicFileInstance() {
    return std::make_unique<CTpdBasicFile>();
}

std::unique_ptr<CTpdCachedFile> CTpdBasicFileUtil::CreateCachedFileInstance(DWORD blockSize, DWORD blockCount) {
    auto file = std::make_unique<CTpdCachedFile>();
    file->SetCacheParameters(blockSize, blockCount);
    return file;
}

void CTpdBasicFileUtil::MoveDataBlock(ITpdBasicFile& file, ULONGLONG start, ULONGLONG length, LONGLONG distance) {
    if (distance == 0) {
        return;
    }
    Bytes buffer(static_cast<std::size_t>(std::min(length, kMovePieceSize)));
    // Moving 0x18000 bytes up from 0 copies 0x10000 bytes from 0x8000 first, then 0x8000 from 0.
    // The step still sees the size of the piece just copied, because the buffer is resized at the
    // top of the next round.
    for (ULONGLONG copied = 0; copied < length; copied += buffer.size()) {
        buffer.resize(static_cast<std::size_t>(std::min(length - copied, kMovePieceSize)));
        // The leading end goes first, so that no byte is overwritten before it is read.
        const ULONGLONG source = distance > 0 ? start + length - copied - buffer.size() : start + copied;
        file.MoveTo(source);
        file.Read(buffer);
        file.MoveTo(source + distance);
        file.Write(buffer);
    }
}
