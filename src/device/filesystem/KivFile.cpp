#include "device/filesystem/KivFile.h"

#include "platform/Files.h"

#include <atomic>

namespace {

std::atomic<IKivFileSystem*> g_fileSystem = nullptr;
std::atomic<ULONGLONG> g_fileSystemSerial = 0;

/// A name that was never set is a missing argument, and not the drive's current folder.
LPCWSTR NullIfUnset(const std::wstring& name) {
    return name.empty() ? nullptr : name.c_str();
}

} // namespace

template <class Operation, class... Arguments>
HRESULT CKivFile::Call(Operation operation, Arguments... arguments) const {
    IKivFileSystem* fileSystem = g_fileSystem;
    return fileSystem ? (fileSystem->*operation)(NullIfUnset(m_deviceId), arguments...) : E_POINTER;
}

template <class Operation, class... Arguments>
HRESULT CKivFile::CallOnHandle(Operation operation, Arguments... arguments) {
    const HRESULT opened = m_fileHandle == 0 ? Open(false) : S_OK;
    return FAILED(opened) ? opened : Call(operation, m_fileHandle, arguments...);
}

CKivFile::~CKivFile() {
    Close();
}

void CKivFile::SetFileSystem(IKivFileSystem* fileSystem) {
    g_fileSystem = fileSystem;
    ++g_fileSystemSerial;
}

ULONGLONG CKivFile::FileSystemSerial() {
    return g_fileSystemSerial;
}

HRESULT CKivFile::SetDeviceId(std::wstring_view deviceId) {
    Close();
    m_deviceId = deviceId;
    m_path.clear();
    return S_OK;
}

HRESULT CKivFile::SetPath(std::wstring_view deviceId, std::wstring_view path, bool readOnly) {
    SetName(deviceId, path);
    Open(readOnly);
    return S_OK;
}

void CKivFile::SetName(std::wstring_view deviceId, std::wstring_view path) {
    SetDeviceId(deviceId);
    m_path = path;
}

HRESULT CKivFile::SetKeepOpen(bool keepOpen) {
    return keepOpen ? S_OK : Close();
}

HRESULT CKivFile::Open(bool readOnly) {
    return Guarded([&] {
        Close();
        bool exists = false;
        Check(IsFileExist(exists));
        if (!exists) {
            Check(CreateFolderOf(m_path));
        }
        return Call(&IKivFileSystem::CreateFile, NullIfUnset(m_path),
                    readOnly ? e_lFileAccess_ShareRead : e_lFileAccess_ReadWrite,
                    exists || readOnly ? e_lFileOpen_OpenExisting : e_lFileOpen_CreateNew, &m_fileHandle);
    });
}

HRESULT CKivFile::OpenExisting(bool readOnly) {
    Close();
    return Call(&IKivFileSystem::CreateFile, NullIfUnset(m_path),
                readOnly ? e_lFileAccess_ShareRead : e_lFileAccess_ReadWrite, e_lFileOpen_OpenExisting, &m_fileHandle);
}

HRESULT CKivFile::Close() {
    // The modify handle is given up also when stopping fails: the write is gone, and its number may go to another.
    const HRESULT stopped = m_modifyHandle == 0 ? S_OK : EndAsyncWriteFile(true);
    if (m_fileHandle != 0) {
        Call(&IKivFileSystem::CloseFile, std::exchange(m_fileHandle, 0));
    }
    return stopped;
}

HRESULT CKivFile::ReadFile(ULONG size, ULONG& readSize, CTaskArray<BYTE>& buffer) {
    return size == 0 ? S_OK : CallOnHandle(&IKivFileSystem::ReadFile, size, &readSize, buffer.Put(size));
}

HRESULT CKivFile::StartAsyncWriteFile(LONGLONG announcedSize) {
    LONG modifyHandle = 0;
    const HRESULT result =
        CallOnHandle(&IKivFileSystem::StartAsyncWriteFile, announcedSize, e_lConsecutive_Normal, &modifyHandle);
    if (SUCCEEDED(result)) {
        m_modifyHandle = modifyHandle;
    }
    return result;
}

HRESULT CKivFile::AsyncWriteFile(ByteView bytes, ULONG& writtenSize) {
    return bytes.empty() ? S_OK
                         : Call(&IKivFileSystem::AsyncWriteFile, m_fileHandle, static_cast<ULONG>(bytes.size()),
                                bytes.data(), &writtenSize);
}

HRESULT CKivFile::AsyncWriteFileAt(LONGLONG offset, ByteView bytes, ULONG& writtenSize) {
    return bytes.empty() ? S_OK
                         : Call(&IKivFileSystem::AsyncWriteFileAt, m_fileHandle, offset,
                                static_cast<ULONG>(bytes.size()), bytes.data(), &writtenSize);
}

HRESULT CKivFile::EndAsyncWriteFile(bool stop) {
    const LONG modifyHandle = std::exchange(m_modifyHandle, 0);
    return stop ? Call(&IKivFileSystem::StopModifying, modifyHandle)
                : Call(&IKivFileSystem::EndAsyncWriteFile, m_fileHandle);
}

HRESULT CKivFile::GetModifyingStatus(LONGLONG& writtenSize, LONGLONG& announcedSize) {
    writtenSize = announcedSize = 0;
    return m_modifyHandle == 0
               ? S_OK
               : Call(&IKivFileSystem::GetModifyingStatus, m_modifyHandle, &writtenSize, &announcedSize);
}

HRESULT CKivFile::SetPosition(LONGLONG offset, EKivFileOrigin origin) {
    return CallOnHandle(&IKivFileSystem::SetPosition, offset, origin);
}

HRESULT CKivFile::GetPosition(LONGLONG& position) {
    return CallOnHandle(&IKivFileSystem::GetPosition, &position);
}

HRESULT CKivFile::SetEndOfFile() {
    return CallOnHandle(&IKivFileSystem::SetEndOfFile);
}

HRESULT CKivFile::InsertWriteFile(LONGLONG offset, EKivFileOrigin origin, ByteView bytes, ULONG& writtenSize) {
    static constexpr BYTE kNothing = 0; // an empty view may have no address, which would be refused
    return CallOnHandle(&IKivFileSystem::InsertWriteFile, offset, origin, static_cast<ULONG>(bytes.size()),
                        bytes.empty() ? &kNothing : bytes.data(), &writtenSize);
}

HRESULT CKivFile::TruncateFile(LONGLONG size, EKivFileOrigin origin) {
    return CallOnHandle(&IKivFileSystem::TruncateFile, size, origin);
}

HRESULT CKivFile::IsFileExist(bool& exists) {
    LONG answer = FALSE;
    const HRESULT result = Call(&IKivFileSystem::IsFileExist, NullIfUnset(m_path), &answer);
    exists = answer != FALSE;
    return result;
}

HRESULT CKivFile::GetFileSize(LONGLONG& size) {
    return GetFileSizeOf(m_path, size);
}

HRESULT CKivFile::GetFileAttribute(LONG& attributes) {
    return Call(&IKivFileSystem::GetFileAttribute, NullIfUnset(m_path), &attributes);
}

HRESULT CKivFile::GetFileTime(DATE& creation, DATE& lastAccess, DATE& lastWrite) {
    return Call(&IKivFileSystem::GetFileTime, NullIfUnset(m_path), &creation, &lastAccess, &lastWrite);
}

HRESULT CKivFile::GetFileStamp(LONGLONG& size, FILETIME& lastWrite) {
    return Call(&IKivFileSystem::GetFileStamp, NullIfUnset(m_path), &size, &lastWrite);
}

HRESULT CKivFile::DeleteFile() {
    Close();
    return Call(&IKivFileSystem::DeleteFile, NullIfUnset(m_path));
}

HRESULT CKivFile::GetFileSizeOf(const std::wstring& path, LONGLONG& size) {
    return Call(&IKivFileSystem::GetFileSize, NullIfUnset(path), &size);
}

HRESULT CKivFile::MoveFile(const std::wstring& source, const std::wstring& destination, bool replace) {
    return Guarded([&] {
        Check(CreateFolderOf(destination));
        constexpr std::size_t kDriveLength = 2;
        Require(source.size() > kDriveLength, E_INVALIDARG);
        const std::wstring driveless = source.substr(source[1] == L':' ? kDriveLength : 0);
        return Call(&IKivFileSystem::MoveFile, driveless.c_str(), destination.c_str(), LONG{replace});
    });
}

HRESULT CKivFile::CopyFile(const std::wstring& source, const std::wstring& destination, bool replace) {
    const HRESULT prepared = CreateFolderOf(destination);
    return FAILED(prepared) ? prepared
                            : Call(&IKivFileSystem::CopyFile, source.c_str(), destination.c_str(), LONG{replace});
}

HRESULT CKivFile::CreateFolderOf(const std::wstring& path) {
    return Guarded([&] {
        Require(!path.empty() && path != L"\\", E_FAIL);
        const std::wstring folder = FolderOf(path).empty() ? L"\\" : FolderOf(path);
        const HRESULT created = Call(&IKivFileSystem::CreateDirectory, folder.c_str(), TRUE, FALSE);
        if (SUCCEEDED(created)) {
            return created;
        }
        // E_INVALIDARG: something of that name exists. Any other failure may come of a file in the folder's place,
        // which the system need not take for a folder. Either way such a medium is not laid out as a player's.
        LONG isFile = FALSE;
        const HRESULT looked = Call(&IKivFileSystem::IsFileExist, folder.c_str(), &isFile);
        if (SUCCEEDED(looked) && isFile) {
            return E_KIV_BADFORMAT;
        }
        if (created != E_INVALIDARG) {
            return created;
        }
        return FAILED(looked) ? looked : S_OK;
    });
}
