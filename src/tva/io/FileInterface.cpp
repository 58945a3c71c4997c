/*
 * Changes a file's size by moving the pointer there and cutting, then puts the pointer back.
 */
#include "tva/io/FileInterface.h"

void ITpdBasicFile::Resize(ULONGLONG size) {
    const auto moveTo = [&](ULONGLONG target) {
        Logged([&] { MoveTo(target); }, "SetFilePointer( eMoveMethod_Begin, %I64d) failed.[0x%08X]", target);
    };
    const ULONGLONG position = Logged([&] { return GetFilePointer(); }, "GetFilePointer() failed.[0x%08X]");
    moveTo(size);
    Logged([&] { SetEOF(); }, "SetEOF() failed.[0x%08X]");
    // From 100, a resize to 40 leaves the pointer at 40; moving back would put it behind the end.
    if (position < size) {
        moveTo(position);
    }
}
