// Everything that reaches a player by its device id goes through these interfaces. Their arguments come straight from
// the host, so any pointer may be null. Records, arrays and strings handed out belong to the caller.
#pragma once

#include "api/KivApi.h"

#include <map>
#include <string>

struct SDeviceListEntry {
    bool mediumPresent = false;
    bool secondFlag = false;
};

/// The attached players by device id.
using DeviceList = std::map<std::wstring, SDeviceListEntry>;

/// A player's drive as a file system. Paths have no drive letter and begin with a backslash. Every operation but
/// `StartAccession` answers E_KIV_INVALIDSTATE unless the accession, the right to change the player's files, is held.
class IKivFileSystem {
public:
    virtual ~IKivFileSystem() = default;

    virtual HRESULT StartAccession(LPCWSTR deviceId) = 0;
    virtual HRESULT CommitModification(LPCWSTR deviceId, LONG* modifyHandle) = 0;
    virtual HRESULT EndAccession(LPCWSTR deviceId) = 0;
    virtual HRESULT GetModifyingStatus(LPCWSTR deviceId, LONG modifyHandle, LONGLONG* currentSize,
                                       LONGLONG* totalSize) = 0;
    virtual HRESULT StopModifying(LPCWSTR deviceId, LONG modifyHandle) = 0;
    virtual HRESULT CreateDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) = 0;
    virtual HRESULT RemoveDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) = 0;
    virtual HRESULT CreateFile(LPCWSTR deviceId, LPCWSTR filePath, EKivFileAccess desiredAccess,
                               EKivFileOpen openMethod, LONG* fileHandle) = 0;
    virtual HRESULT CloseFile(LPCWSTR deviceId, LONG fileHandle) = 0;
    virtual HRESULT ReadFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToRead, ULONG* readSize, BYTE** buffer) = 0;
    virtual HRESULT StartAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG dataSize,
                                        EKivConsecutiveLength consecutiveLength, LONG* modifyHandle) = 0;
    virtual HRESULT AsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToWrite, const BYTE* buffer,
                                   ULONG* writtenSize) = 0;
    virtual HRESULT EndAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle) = 0;
    virtual HRESULT GetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG* position) = 0;
    virtual HRESULT SetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) = 0;
    virtual HRESULT SetEndOfFile(LPCWSTR deviceId, LONG fileHandle) = 0;
    virtual HRESULT GetFileSize(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* fileSize) = 0;
    virtual HRESULT GetFileTime(LPCWSTR deviceId, LPCWSTR filePath, DATE* creationDate, DATE* lastAccessDate,
                                DATE* lastWriteDate) = 0;
    virtual HRESULT GetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG* attributes) = 0;
    virtual HRESULT SetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG attributes) = 0;
    virtual HRESULT GetVolumeLabel(LPCWSTR deviceId, BSTR* volumeLabel) = 0;
    virtual HRESULT SetVolumeLabel(LPCWSTR deviceId, LPCWSTR volumeLabel) = 0;
    virtual HRESULT MoveFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) = 0;
    virtual HRESULT CopyFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) = 0;
    virtual HRESULT DeleteFile(LPCWSTR deviceId, LPCWSTR filePath) = 0;
    virtual HRESULT FindFirstFile(LPCWSTR deviceId, LPCWSTR filePath, BSTR* foundFileName, LONG* findHandle) = 0;
    virtual HRESULT FindNextFile(LPCWSTR deviceId, LONG findHandle, BSTR* foundFileName) = 0;
    virtual HRESULT FindClose(LPCWSTR deviceId, LONG findHandle) = 0;
    virtual HRESULT IsFileExist(LPCWSTR deviceId, LPCWSTR filePath, LONG* fileExist) = 0;
    virtual HRESULT CommitModification2(LPCWSTR deviceId, LONG commitOption, LONG* modifyHandle) = 0;
    virtual HRESULT InsertWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin,
                                    ULONG size, const BYTE* buffer, ULONG* writtenSize) = 0;
    virtual HRESULT TruncateFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) = 0;
    /// The size and the last write of a file in one query, which the system's cache answers; the size is -1 for a file
    /// that is missing.
    virtual HRESULT GetFileStamp(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* size, FILETIME* lastWrite) = 0;
    /// `AsyncWriteFile` at an offset, in one call that needs no seek first. The file position ends behind the bytes.
    virtual HRESULT AsyncWriteFileAt(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, ULONG sizeToWrite,
                                     const BYTE* buffer, ULONG* writtenSize) = 0;
};

/// A player as a device: finding it, what it says of itself, raw commands and erasing.
class IKivDeviceControl {
public:
    virtual ~IKivDeviceControl() = default;

    virtual HRESULT Initialize() = 0;
    /// Scans the drives of the mask, bit 0 for A. S_FALSE when some failed their check.
    virtual HRESULT GetDeviceList(ULONG driveMask, ULONG& failedDriveMask, DeviceList& devices) = 0;

    virtual HRESULT GetDeviceInfo(LPCWSTR deviceId, SKivDeviceInfo_** deviceInfo) = 0;
    virtual HRESULT GetDeviceLeafId(LPCWSTR deviceId, ULONG* size, BYTE** leafId) = 0;
    virtual HRESULT GetDeviceUserName(LPCWSTR deviceId, BSTR* userName, EKivCharacterSet* characterSet) = 0;
    virtual HRESULT SetDeviceUserName(LPCWSTR deviceId, LPCWSTR userName, EKivCharacterSet characterSet) = 0;
    virtual HRESULT GetDeviceTime(LPCWSTR deviceId, DATE* time) = 0;
    virtual HRESULT SetDeviceTime(LPCWSTR deviceId, DATE time) = 0;
    virtual HRESULT TestDeviceReady(LPCWSTR deviceId, LONG* ready) = 0;
    virtual HRESULT InsertMedium(LPCWSTR deviceId) = 0;
    virtual HRESULT EjectMedium(LPCWSTR deviceId) = 0;
    virtual HRESULT PowerOn(LPCWSTR deviceId) = 0;
    virtual HRESULT PowerOff(LPCWSTR deviceId) = 0;
    virtual HRESULT LockMediumRemoval(LPCWSTR deviceId) = 0;
    virtual HRESULT UnlockMediumRemoval(LPCWSTR deviceId) = 0;
    virtual HRESULT IsMediumRemovalLocked(LPCWSTR deviceId, LONG* locked) = 0;
    virtual HRESULT LockMediumAccess(LPCWSTR deviceId) = 0;
    virtual HRESULT UnlockMediumAccess(LPCWSTR deviceId) = 0;
    virtual HRESULT IsMediumAccessLocked(LPCWSTR deviceId, LONG* locked) = 0;
    virtual HRESULT ExecCommand(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, LONG* sense, LONG* asc,
                                LONG* ascq) = 0;
    virtual HRESULT ExecCommandIn(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize, BYTE** data,
                                  LONG* sense, LONG* asc, LONG* ascq) = 0;
    virtual HRESULT ExecCommandOut(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize,
                                   const BYTE* data, LONG* sense, LONG* asc, LONG* ascq) = 0;
    virtual HRESULT GetDeviceStatus(LPCWSTR deviceId, LONG* sense, LONG* asc, LONG* ascq) = 0;
    virtual HRESULT GetMediumInfo(LPCWSTR deviceId, SKivMediumInfo_** mediumInfo) = 0;
    virtual HRESULT TestMediumReady(LPCWSTR deviceId, LONG* ready) = 0;
    virtual HRESULT IsMediumPresent(LPCWSTR deviceId, LONG* present) = 0;
    virtual HRESULT GetMediumCapacity(LPCWSTR deviceId, LONGLONG* usedSize, LONGLONG* freeSize,
                                      LONGLONG* totalSize) = 0;
    virtual HRESULT StartErasingMedium(LPCWSTR deviceId, EKivEraseMethod eraseMethod, LONG* operationHandle) = 0;
    virtual HRESULT StopErasingMedium(LPCWSTR deviceId, LONG operationHandle) = 0;
    virtual HRESULT EndErasingMedium(LPCWSTR deviceId, LONG operationHandle) = 0;
    virtual HRESULT GetErasingStatus(LPCWSTR deviceId, LONG operationHandle, LONGLONG* currentSize,
                                     LONGLONG* totalSize) = 0;
    virtual HRESULT GetMediumId(LPCWSTR deviceId, ULONG* size, BYTE** mediumId) = 0;
    virtual HRESULT GetMediumUserName(LPCWSTR deviceId, BSTR* userName) = 0;
    virtual HRESULT SetMediumUserName(LPCWSTR deviceId, LPCWSTR userName) = 0;
};

class IKivProtocolWrapper : public IKivFileSystem, public IKivDeviceControl {
public:
    /// The option's bits choose which kinds of player are admitted.
    virtual HRESULT Initialize2(LONG initOption) = 0;
};
