#pragma once

#include "device/ProtocolInterfaces.h"
#include "platform/Bytes.h"
#include "platform/TaskMemory.h"

#include <string>
#include <string_view>

/// A file on a player, named by device id and drive-less path, for use while the accession is held. An operation that
/// needs the file open opens it for reading and writing, which creates a missing file and its folder.
class CKivFile {
public:
    CKivFile() = default;
    CKivFile(const CKivFile&) = delete;
    CKivFile& operator=(const CKivFile&) = delete;
    virtual ~CKivFile();

    /// Where all file objects send their calls. Every start-up sets it anew.
    static void SetFileSystem(IKivFileSystem* fileSystem);
    /// Counts the calls of `SetFileSystem`: what a process knew of the files before a start-up is forgotten.
    static ULONGLONG FileSystemSerial();

    HRESULT SetDeviceId(std::wstring_view deviceId);
    /// Also opens the file, and answers S_OK whatever that gives.
    HRESULT SetPath(std::wstring_view deviceId, std::wstring_view path, bool readOnly);
    /// Leaves the opening to the first operation that needs it.
    void SetName(std::wstring_view deviceId, std::wstring_view path);
    /// Clearing it closes the file as `Close` does, which also stops a write announced for it: once the file is closed,
    /// ending that write by its file handle would no longer find it.
    HRESULT SetKeepOpen(bool keepOpen);
    HRESULT Open(bool readOnly);
    /// For a file that is known to exist: asks nothing first, and creates nothing.
    HRESULT OpenExisting(bool readOnly);
    HRESULT Close();

    /// `buffer` always has the full size; what was not read is zeros.
    HRESULT ReadFile(ULONG size, ULONG& readSize, CTaskArray<BYTE>& buffer);

    // Writes are announced, made and ended; the end flushes the medium.
    HRESULT StartAsyncWriteFile(LONGLONG announcedSize);
    HRESULT AsyncWriteFile(ByteView bytes, ULONG& writtenSize);
    /// The same at an offset, with no seek.
    HRESULT AsyncWriteFileAt(LONGLONG offset, ByteView bytes, ULONG& writtenSize);
    HRESULT EndAsyncWriteFile(bool stop);
    HRESULT GetModifyingStatus(LONGLONG& writtenSize, LONGLONG& announcedSize);

    HRESULT SetPosition(LONGLONG offset, EKivFileOrigin origin);
    HRESULT GetPosition(LONGLONG& position);
    HRESULT Seek(LONGLONG offset, EKivFileOrigin origin) { return SetPosition(offset, origin); }
    HRESULT Tell(LONGLONG& position) { return GetPosition(position); }
    HRESULT SetEndOfFile();
    HRESULT InsertWriteFile(LONGLONG offset, EKivFileOrigin origin, ByteView bytes, ULONG& writtenSize);
    HRESULT TruncateFile(LONGLONG size, EKivFileOrigin origin);

    HRESULT IsFileExist(bool& exists);
    HRESULT GetFileSize(LONGLONG& size);
    HRESULT GetFileAttribute(LONG& attributes);
    HRESULT GetFileTime(DATE& creation, DATE& lastAccess, DATE& lastWrite);
    /// The size is -1 for a missing file.
    HRESULT GetFileStamp(LONGLONG& size, FILETIME& lastWrite);
    bool IsOpen() const { return m_fileHandle != 0; }
    const std::wstring& DeviceId() const { return m_deviceId; }
    const std::wstring& Path() const { return m_path; }
    HRESULT DeleteFile();
    HRESULT NoOperation(LONG) { return S_OK; }

    // These work on the paths that they are given, not on the object's own.
    HRESULT GetFileSizeOf(const std::wstring& path, LONGLONG& size);
    HRESULT MoveFile(const std::wstring& source, const std::wstring& destination, bool replace);
    HRESULT CopyFile(const std::wstring& source, const std::wstring& destination, bool replace);
    HRESULT CreateFolderOf(const std::wstring& path);

private:
    template <class Operation, class... Arguments>
    HRESULT Call(Operation operation, Arguments... arguments) const;
    template <class Operation, class... Arguments>
    HRESULT CallOnHandle(Operation operation, Arguments... arguments);

    std::wstring m_deviceId;
    std::wstring m_path;
    LONG m_fileHandle = 0;   // 0 while closed
    LONG m_modifyHandle = 0; // 0 unless a write is announced
};
