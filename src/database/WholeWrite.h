// Writing a database file anew in one go.
#pragma once

#include "device/filesystem/KivFile.h"

/// Holds every write to one database file in memory, from an empty file, until `Finish` writes the whole of it at once:
/// a player unplugged before then finds the file as it was. For a file that is written anew from what the library
/// holds, whose old bytes are lost as soon as its first write lands. Destroyed unfinished, it writes nothing.
class CWholeWrite {
public:
    explicit CWholeWrite(const CKivFile& file);
    CWholeWrite(const CWholeWrite&) = delete;
    CWholeWrite& operator=(const CWholeWrite&) = delete;
    ~CWholeWrite();

    void Finish();

private:
    std::wstring m_deviceId;
    std::wstring m_path;
};

namespace whole_write {

/// The bytes that a `CWholeWrite` holds for the file, or null. Any thread may ask.
Bytes* Find(const std::wstring& deviceId, const std::wstring& path);

} // namespace whole_write
