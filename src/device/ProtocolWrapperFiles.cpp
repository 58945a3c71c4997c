#include "device/ProtocolWrapper.h"

#include "device/filesystem/PathOperations.h"
#include "platform/Bstr.h"
#include "platform/TaskMemory.h"

namespace {

constexpr LONG kNoHandle = -1;
constexpr const char* kDeviceIdLine = R"(DeviceId   = "%s")";

bool IsPath(LPCWSTR path) {
    constexpr std::size_t kLongestPath = 253;
    return path && TextView(path).size() <= kLongestPath;
}

bool CanGoTo(LPCWSTR source, LPCWSTR destination, bool replace) {
    return replace ? IsPath(source) && IsPath(destination) : source && destination && TextView(source) != destination;
}

/// Only `CopyFile` reaches beyond the player: a path that does not begin with a single backslash is the PC's.
bool IsOnPlayer(std::wstring_view path) {
    return path.starts_with(L'\\') && !path.starts_with(LR"(\\)");
}

void TracePaths(const std::wstring& source, const std::wstring& destination) {
    TraceLine(R"(des = "%s")", destination);
    TraceLine(R"(src = "%s")", source);
}

} // namespace

template <class Arguments, class Body>
HRESULT CTolvoProtocolWrapper::OnPath(const char* method, LPCWSTR deviceId, LPCWSTR path, const Arguments& arguments,
                                      Body&& body) {
    return OnDrive(method, deviceId, IsPath(path) && arguments, [&](SDriveRecord& record) {
        const std::wstring fullPath = record.FullPath(path);
        TraceLine(R"(Path = "%s")", fullPath);
        return body(record, fullPath);
    });
}

template <class Arguments, class Body>
HRESULT CTolvoProtocolWrapper::OnFile(const char* method, LPCWSTR deviceId, LONG fileHandle, const Arguments& arguments,
                                      Body&& body, ETraceId traceId) {
    return OnDrive(method, deviceId, fileHandle != kNoHandle && arguments, [&](SDriveRecord& record) {
        if (traceId == ETraceId::Yes) {
            TraceLine(kDeviceIdLine, deviceId);
        }
        TraceLine("FileHandle = %d", fileHandle);
        return body(record.files);
    });
}

HRESULT CTolvoProtocolWrapper::StartAccession(LPCWSTR deviceId) {
    return OnDevice("CTolvoProtocolWrapper::StartAccession", deviceId, true,
                    [&](SDriveRecord& record) { record.files.StartAccession(); });
}

HRESULT CTolvoProtocolWrapper::EndAccession(LPCWSTR deviceId) {
    return OnDrive("CTolvoProtocolWrapper::EndAccession", deviceId, true,
                   [&](SDriveRecord& record) { record.files.EndAccession(); });
}

HRESULT CTolvoProtocolWrapper::CommitModification(LPCWSTR deviceId, LONG* modifyHandle) {
    // File operations change the drive at once, so there is nothing left to write.
    return OnDrive("CTolvoProtocolWrapper::CommitModification", deviceId, Clear(modifyHandle),
                   [&](SDriveRecord& record) { *modifyHandle = record.files.GetAccessionHandle(); });
}

HRESULT CTolvoProtocolWrapper::CommitModification2(LPCWSTR deviceId, LONG commitOption, LONG* modifyHandle) {
    return commitOption == e_lCommitOption_Normal ? CommitModification(deviceId, modifyHandle) : E_INVALIDARG;
}

HRESULT CTolvoProtocolWrapper::GetModifyingStatus(LPCWSTR deviceId, LONG modifyHandle, LONGLONG* currentSize,
                                                  LONGLONG* totalSize) {
    return OnDrive(
        "CTolvoProtocolWrapper::GetModifyingStatus", deviceId, Clear(currentSize, totalSize),
        [&](SDriveRecord& record) { return record.files.GetModifyingStatus(modifyHandle, *currentSize, *totalSize); });
}

HRESULT CTolvoProtocolWrapper::StopModifying(LPCWSTR deviceId, LONG modifyHandle) {
    return OnDrive("CTolvoProtocolWrapper::StopModifying", deviceId, true,
                   [&](SDriveRecord& record) { record.files.StopModifying(modifyHandle); });
}

HRESULT CTolvoProtocolWrapper::CreateDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) {
    return OnDrive("CTolvoProtocolWrapper::CreateDirectoryA", deviceId, IsPath(pathName), [&](SDriveRecord& record) {
        TraceLine(R"(strDirPath = "%s")", record.FullPath(pathName));
        return drive::CreateDirectory(record.FullPath(pathName), nestedPath, fileExist);
    });
}

HRESULT CTolvoProtocolWrapper::RemoveDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) {
    return OnDrive("CTolvoProtocolWrapper::RemoveDirectoryA", deviceId, IsPath(pathName), [&](SDriveRecord& record) {
        TraceLine(R"(strDirPath = "%s")", record.FullPath(pathName));
        drive::RemoveDirectory(record.FullPath(pathName), nestedPath, fileExist);
    });
}

HRESULT CTolvoProtocolWrapper::CreateFile(LPCWSTR deviceId, LPCWSTR filePath, EKivFileAccess desiredAccess,
                                          EKivFileOpen openMethod, LONG* fileHandle) {
    return OnPath("CTolvoProtocolWrapper::CreateFileA", deviceId, filePath, Clear(fileHandle),
                  [&](SDriveRecord& record, const std::wstring& path) {
                      *fileHandle = record.files.CreateFile(path, desiredAccess, openMethod);
                  });
}

HRESULT CTolvoProtocolWrapper::CloseFile(LPCWSTR deviceId, LONG fileHandle) {
    return OnFile(
        "CTolvoProtocolWrapper::CloseFile", deviceId, fileHandle, true,
        [&](CTolvoFileSystem& files) { files.CloseHandle(fileHandle); }, ETraceId::No);
}

HRESULT CTolvoProtocolWrapper::ReadFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToRead, ULONG* readSize,
                                        BYTE** buffer) {
    return OnFile(
        "CTolvoProtocolWrapper::ReadFile", deviceId, fileHandle, Clear(readSize, buffer),
        [&](CTolvoFileSystem& files) {
            const COpenFile& file = files.File(fileHandle);
            // The block is the caller's also when the read fails.
            *buffer = CTaskArray<BYTE>(sizeToRead).Release();
            *readSize = file.ReadFile({*buffer, sizeToRead});
        },
        ETraceId::No);
}

HRESULT CTolvoProtocolWrapper::StartAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG dataSize,
                                                   EKivConsecutiveLength, LONG* modifyHandle) {
    return OnFile("CTolvoProtocolWrapper::StartAsyncWriteFile", deviceId, fileHandle, Clear(modifyHandle),
                  [&](CTolvoFileSystem& files) { *modifyHandle = files.StartAsyncWriteFile(fileHandle, dataSize); });
}

HRESULT CTolvoProtocolWrapper::AsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToWrite, const BYTE* buffer,
                                              ULONG* writtenSize) {
    return OnFile("CTolvoProtocolWrapper::AsyncWriteFile", deviceId, fileHandle, buffer && Clear(writtenSize),
                  [&](CTolvoFileSystem& files) {
                      *writtenSize = files.AsyncWriteFile(fileHandle, {buffer, sizeToWrite});
                  });
}

HRESULT CTolvoProtocolWrapper::AsyncWriteFileAt(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, ULONG sizeToWrite,
                                                const BYTE* buffer, ULONG* writtenSize) {
    return OnFile("CTolvoProtocolWrapper::AsyncWriteFileAt", deviceId, fileHandle,
                  buffer && offset >= 0 && Clear(writtenSize), [&](CTolvoFileSystem& files) {
                      *writtenSize = files.AsyncWriteFile(fileHandle, {buffer, sizeToWrite}, offset);
                  });
}

HRESULT CTolvoProtocolWrapper::EndAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle) {
    return OnFile("CTolvoProtocolWrapper::EndAsyncWriteFile", deviceId, fileHandle, true,
                  [&](CTolvoFileSystem& files) { files.EndAsyncWriteFile(fileHandle); });
}

HRESULT CTolvoProtocolWrapper::GetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG* position) {
    return OnFile("CTolvoProtocolWrapper::GetPosition", deviceId, fileHandle, Clear(position),
                  [&](CTolvoFileSystem& files) { *position = files.File(fileHandle).GetPosition(); });
}

HRESULT CTolvoProtocolWrapper::SetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) {
    return OnFile("CTolvoProtocolWrapper::SetPosition", deviceId, fileHandle, true,
                  [&](CTolvoFileSystem& files) { files.File(fileHandle).SetPosition(offset, origin); });
}

HRESULT CTolvoProtocolWrapper::SetEndOfFile(LPCWSTR deviceId, LONG fileHandle) {
    return OnFile(
        "CTolvoProtocolWrapper::SetEndOfFile", deviceId, fileHandle, true,
        [&](CTolvoFileSystem& files) { files.File(fileHandle).SetEndOfFile(); }, ETraceId::No);
}

HRESULT CTolvoProtocolWrapper::InsertWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset,
                                               EKivFileOrigin origin, ULONG size, const BYTE* buffer,
                                               ULONG* writtenSize) {
    return OnFile("CTolvoProtocolWrapper::InsertWriteFile", deviceId, fileHandle, buffer && Clear(writtenSize),
                  [&](CTolvoFileSystem& files) {
                      *writtenSize = files.File(fileHandle).InsertWriteFile(offset, origin, {buffer, size});
                  });
}

HRESULT CTolvoProtocolWrapper::TruncateFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) {
    return OnFile("CTolvoProtocolWrapper::TruncateFile", deviceId, fileHandle, true,
                  [&](CTolvoFileSystem& files) { files.File(fileHandle).TruncateFile(offset, origin); });
}

HRESULT CTolvoProtocolWrapper::GetFileSize(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* fileSize) {
    return OnPath("CTolvoProtocolWrapper::GetFileSize", deviceId, filePath, Clear(fileSize),
                  [&](SDriveRecord&, const std::wstring& path) { *fileSize = drive::GetFileSize(path); });
}

HRESULT CTolvoProtocolWrapper::GetFileStamp(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* size, FILETIME* lastWrite) {
    return OnPath("CTolvoProtocolWrapper::GetFileStamp", deviceId, filePath, Clear(size, lastWrite),
                  [&](SDriveRecord&, const std::wstring& path) {
                      // A folder of that name is no file either.
                      const std::optional<WIN32_FILE_ATTRIBUTE_DATA> data = drive::StampOf(path);
                      const bool isFile = data && (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
                      *size = isFile ? LONGLONG{data->nFileSizeHigh} << 32 | data->nFileSizeLow : -1;
                      *lastWrite = isFile ? data->ftLastWriteTime : FILETIME{};
                  });
}

HRESULT CTolvoProtocolWrapper::GetFileTime(LPCWSTR deviceId, LPCWSTR filePath, DATE* creationDate, DATE* lastAccessDate,
                                           DATE* lastWriteDate) {
    return OnPath("CTolvoProtocolWrapper::GetFileTime", deviceId, filePath,
                  creationDate && lastAccessDate && lastWriteDate, [&](SDriveRecord&, const std::wstring& path) {
                      const SFileTimes times = drive::GetFileTime(path);
                      *creationDate = times.creation;
                      *lastAccessDate = times.lastAccess;
                      *lastWriteDate = times.lastWrite;
                  });
}

HRESULT CTolvoProtocolWrapper::GetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG* attributes) {
    return OnPath("CTolvoProtocolWrapper::GetFileAttribute", deviceId, filePath, Clear(attributes),
                  [&](SDriveRecord&, const std::wstring& path) { *attributes = drive::GetFileAttribute(path); });
}

HRESULT CTolvoProtocolWrapper::SetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG attributes) {
    return OnPath("CTolvoProtocolWrapper::SetFileAttribute", deviceId, filePath, attributes > 0,
                  [&](SDriveRecord&, const std::wstring& path) { drive::SetFileAttribute(path, attributes); });
}

HRESULT CTolvoProtocolWrapper::GetVolumeLabel(LPCWSTR deviceId, BSTR* volumeLabel) {
    return OnDrive("CTolvoProtocolWrapper::GetVolumeLabel", deviceId, Clear(volumeLabel), [&](SDriveRecord& record) {
        *volumeLabel = CBstr(drive::GetVolumeLabel(record.drive.Root())).Release();
    });
}

HRESULT CTolvoProtocolWrapper::SetVolumeLabel(LPCWSTR deviceId, LPCWSTR volumeLabel) {
    return OnDrive("CTolvoProtocolWrapper::SetVolumeLabelA", deviceId, volumeLabel,
                   [&](SDriveRecord& record) { drive::SetVolumeLabel(record.drive.Root(), volumeLabel); });
}

HRESULT CTolvoProtocolWrapper::MoveFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) {
    return OnDrive("CTolvoProtocolWrapper::MoveFileA", deviceId, CanGoTo(srcFilePath, dstFilePath, fileExist),
                   [&](SDriveRecord& record) {
                       const std::wstring source = record.FullPath(srcFilePath);
                       const std::wstring destination = record.FullPath(dstFilePath);
                       TracePaths(source, destination);
                       drive::MoveFile(source, destination, fileExist);
                   });
}

HRESULT CTolvoProtocolWrapper::CopyFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) {
    return OnDrive("CTolvoProtocolWrapper::CopyFileA", deviceId, CanGoTo(srcFilePath, dstFilePath, fileExist),
                   [&](SDriveRecord& record) {
                       const std::wstring source = IsOnPlayer(srcFilePath) ? record.FullPath(srcFilePath) : srcFilePath;
                       const std::wstring destination =
                           IsOnPlayer(dstFilePath) ? record.FullPath(dstFilePath) : dstFilePath;
                       TracePaths(source, destination);
                       drive::CopyFile(source, destination, fileExist);
                   });
}

HRESULT CTolvoProtocolWrapper::DeleteFile(LPCWSTR deviceId, LPCWSTR filePath) {
    return OnPath("CTolvoProtocolWrapper::DeleteFileA", deviceId, filePath, true,
                  [&](SDriveRecord&, const std::wstring& path) { drive::DeleteFile(path); });
}

HRESULT CTolvoProtocolWrapper::FindFirstFile(LPCWSTR deviceId, LPCWSTR filePath, BSTR* foundFileName,
                                             LONG* findHandle) {
    return OnPath("CTolvoProtocolWrapper::FindFirstFileA", deviceId, filePath, Clear(foundFileName, findHandle),
                  [&](SDriveRecord& record, const std::wstring& path) {
                      std::wstring name;
                      *findHandle = record.files.FindFirstFile(path, name);
                      TraceLine("Handle = %d", *findHandle);
                      *foundFileName = CBstr(name).Release();
                  });
}

HRESULT CTolvoProtocolWrapper::FindNextFile(LPCWSTR deviceId, LONG findHandle, BSTR* foundFileName) {
    return OnDrive("CTolvoProtocolWrapper::FindNextFileA", deviceId, findHandle != kNoHandle && Clear(foundFileName),
                   [&](SDriveRecord& record) {
                       TraceLine("Handle = %d", findHandle);
                       if (const std::wstring name = record.files.FindNextFile(findHandle); !name.empty()) {
                           TraceLine(R"(FoundFile : "%s")", name);
                           *foundFileName = CBstr(name).Release();
                       }
                   });
}

HRESULT CTolvoProtocolWrapper::FindClose(LPCWSTR deviceId, LONG findHandle) {
    return OnDrive("CTolvoProtocolWrapper::FindClose", deviceId, findHandle != kNoHandle, [&](SDriveRecord& record) {
        TraceLine("Handle = %d", findHandle);
        record.files.FindClose(findHandle);
    });
}

HRESULT CTolvoProtocolWrapper::IsFileExist(LPCWSTR deviceId, LPCWSTR filePath, LONG* fileExist) {
    return OnDrive("CTolvoProtocolWrapper::IsFileExist", deviceId, IsPath(filePath) && Clear(fileExist),
                   [&](SDriveRecord& record) {
                       TraceLine(kDeviceIdLine, deviceId);
                       TraceLine(R"(FilePaht   = "%s")", filePath);
                       *fileExist = drive::IsFileExist(record.FullPath(filePath));
                       TraceLine("%s", *fileExist ? "Found." : "Not Found");
                   });
}
