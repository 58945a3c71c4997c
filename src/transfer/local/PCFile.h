#pragma once

#include "api/ResultCodes.h"
#include "platform/Bytes.h"
#include "platform/Handle.h"

#include <string>

/// A file named by its full path, on the PC or on a player's drive. Failures are thrown: E_KIV_FILEACCESS for a call
/// that the system refused, E_KIV_INVALIDSTATE when the file is open and must be closed.
class CPCFile {
public:
    explicit CPCFile(std::wstring path = {}) : m_path(std::move(path)) {}
    virtual ~CPCFile() = default;

    virtual bool HasDriveLetter() const;
    /// In capitals; 0 without a path.
    wchar_t GetDriveLetter() const;
    void SetPath(std::wstring path) { m_path = std::move(path); }

    /// A disposition that may create the file creates its folder too.
    void Open(DWORD access, DWORD disposition);
    void Close() { m_file = {}; }

    // On the open file. Reading and writing answer the number of bytes.
    DWORD Write(ByteView bytes);
    DWORD Read(ByteSpan buffer);
    void Seek(LONG distance, DWORD method);
    DWORD GetPosition() const;
    void SetEndOfFile();
    void Flush();
    FILETIME GetCreationTime() const;
    void SetCreationTime(FILETIME time);

    // On the path.
    bool Exists() const;
    ULONGLONG GetFileSize() const;
    DWORD GetFileAttributes() const;
    void SetFileAttributes(DWORD attributes);
    void Delete();
    // Both replace the destination, and give it the creation and last-write times of the source.
    void CopyTo(const std::wstring& destination);
    /// Afterwards the object names the destination. A move that is refused leaves both files as they were.
    void MoveTo(const std::wstring& destination);

protected:
    bool IsOpen() const { return static_cast<bool>(m_file); }

    std::wstring m_path;

private:
    struct STimes {
        FILETIME creation;
        FILETIME lastWrite;
    };

    STimes ReadTimes() const;
    static void WriteTimes(const std::wstring& path, STimes times);

    CHandle m_file;
};
