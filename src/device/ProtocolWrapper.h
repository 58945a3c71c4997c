#pragma once

#include "device/ProtocolInterfaces.h"
#include "device/filesystem/FileSystem.h"
#include "device/scsi/DeviceControl.h"
#include "foundation/Trace.h"

#include <set>
#include <tuple>

/// Turns drive letters into device ids and back: it keeps a record for each drive that holds a player, and sends every
/// call to the device control or the file system of its device id.
class CTolvoProtocolWrapper : public IKivProtocolWrapper {
public:
    // Players as devices: ProtocolWrapper.cpp and ProtocolWrapperDevice.cpp
    HRESULT Initialize() override;
    HRESULT GetDeviceList(ULONG driveMask, ULONG& failedDriveMask, DeviceList& devices) override;
    HRESULT GetDeviceInfo(LPCWSTR deviceId, SKivDeviceInfo_** deviceInfo) override;
    HRESULT GetDeviceLeafId(LPCWSTR deviceId, ULONG* size, BYTE** leafId) override;
    HRESULT GetDeviceUserName(LPCWSTR deviceId, BSTR* userName, EKivCharacterSet* characterSet) override;
    HRESULT SetDeviceUserName(LPCWSTR deviceId, LPCWSTR userName, EKivCharacterSet characterSet) override;
    HRESULT GetDeviceTime(LPCWSTR deviceId, DATE* time) override;
    HRESULT SetDeviceTime(LPCWSTR deviceId, DATE time) override;
    HRESULT TestDeviceReady(LPCWSTR deviceId, LONG* ready) override;
    HRESULT InsertMedium(LPCWSTR deviceId) override;
    HRESULT EjectMedium(LPCWSTR deviceId) override;
    HRESULT PowerOn(LPCWSTR deviceId) override;
    HRESULT PowerOff(LPCWSTR deviceId) override;
    HRESULT LockMediumRemoval(LPCWSTR deviceId) override;
    HRESULT UnlockMediumRemoval(LPCWSTR deviceId) override;
    HRESULT IsMediumRemovalLocked(LPCWSTR deviceId, LONG* locked) override;
    HRESULT LockMediumAccess(LPCWSTR deviceId) override;
    HRESULT UnlockMediumAccess(LPCWSTR deviceId) override;
    HRESULT IsMediumAccessLocked(LPCWSTR deviceId, LONG* locked) override;
    HRESULT ExecCommand(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, LONG* sense, LONG* asc,
                        LONG* ascq) override;
    HRESULT ExecCommandIn(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize, BYTE** data,
                          LONG* sense, LONG* asc, LONG* ascq) override;
    HRESULT ExecCommandOut(LPCWSTR deviceId, ULONG commandSize, const BYTE* command, ULONG dataSize, const BYTE* data,
                           LONG* sense, LONG* asc, LONG* ascq) override;
    HRESULT GetDeviceStatus(LPCWSTR deviceId, LONG* sense, LONG* asc, LONG* ascq) override;
    HRESULT GetMediumInfo(LPCWSTR deviceId, SKivMediumInfo_** mediumInfo) override;
    HRESULT TestMediumReady(LPCWSTR deviceId, LONG* ready) override;
    HRESULT IsMediumPresent(LPCWSTR deviceId, LONG* present) override;
    HRESULT GetMediumCapacity(LPCWSTR deviceId, LONGLONG* usedSize, LONGLONG* freeSize, LONGLONG* totalSize) override;
    HRESULT StartErasingMedium(LPCWSTR deviceId, EKivEraseMethod eraseMethod, LONG* operationHandle) override;
    HRESULT StopErasingMedium(LPCWSTR deviceId, LONG operationHandle) override;
    HRESULT EndErasingMedium(LPCWSTR deviceId, LONG operationHandle) override;
    HRESULT GetErasingStatus(LPCWSTR deviceId, LONG operationHandle, LONGLONG* currentSize,
                             LONGLONG* totalSize) override;
    HRESULT GetMediumId(LPCWSTR deviceId, ULONG* size, BYTE** mediumId) override;
    HRESULT GetMediumUserName(LPCWSTR deviceId, BSTR* userName) override;
    HRESULT SetMediumUserName(LPCWSTR deviceId, LPCWSTR userName) override;
    HRESULT Initialize2(LONG initOption) override;

    // Their drives: ProtocolWrapperFiles.cpp
    HRESULT StartAccession(LPCWSTR deviceId) override;
    HRESULT CommitModification(LPCWSTR deviceId, LONG* modifyHandle) override;
    HRESULT EndAccession(LPCWSTR deviceId) override;
    HRESULT GetModifyingStatus(LPCWSTR deviceId, LONG modifyHandle, LONGLONG* currentSize,
                               LONGLONG* totalSize) override;
    HRESULT StopModifying(LPCWSTR deviceId, LONG modifyHandle) override;
    HRESULT CreateDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) override;
    HRESULT RemoveDirectory(LPCWSTR deviceId, LPCWSTR pathName, LONG nestedPath, LONG fileExist) override;
    HRESULT CreateFile(LPCWSTR deviceId, LPCWSTR filePath, EKivFileAccess desiredAccess, EKivFileOpen openMethod,
                       LONG* fileHandle) override;
    HRESULT CloseFile(LPCWSTR deviceId, LONG fileHandle) override;
    HRESULT ReadFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToRead, ULONG* readSize, BYTE** buffer) override;
    HRESULT StartAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG dataSize,
                                EKivConsecutiveLength consecutiveLength, LONG* modifyHandle) override;
    HRESULT AsyncWriteFile(LPCWSTR deviceId, LONG fileHandle, ULONG sizeToWrite, const BYTE* buffer,
                           ULONG* writtenSize) override;
    HRESULT EndAsyncWriteFile(LPCWSTR deviceId, LONG fileHandle) override;
    HRESULT GetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG* position) override;
    HRESULT SetPosition(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) override;
    HRESULT SetEndOfFile(LPCWSTR deviceId, LONG fileHandle) override;
    HRESULT GetFileSize(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* fileSize) override;
    HRESULT GetFileStamp(LPCWSTR deviceId, LPCWSTR filePath, LONGLONG* size, FILETIME* lastWrite) override;
    HRESULT AsyncWriteFileAt(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, ULONG sizeToWrite, const BYTE* buffer,
                             ULONG* writtenSize) override;
    HRESULT GetFileTime(LPCWSTR deviceId, LPCWSTR filePath, DATE* creationDate, DATE* lastAccessDate,
                        DATE* lastWriteDate) override;
    HRESULT GetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG* attributes) override;
    HRESULT SetFileAttribute(LPCWSTR deviceId, LPCWSTR filePath, LONG attributes) override;
    HRESULT GetVolumeLabel(LPCWSTR deviceId, BSTR* volumeLabel) override;
    HRESULT SetVolumeLabel(LPCWSTR deviceId, LPCWSTR volumeLabel) override;
    HRESULT MoveFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) override;
    HRESULT CopyFile(LPCWSTR deviceId, LPCWSTR srcFilePath, LPCWSTR dstFilePath, LONG fileExist) override;
    HRESULT DeleteFile(LPCWSTR deviceId, LPCWSTR filePath) override;
    HRESULT FindFirstFile(LPCWSTR deviceId, LPCWSTR filePath, BSTR* foundFileName, LONG* findHandle) override;
    HRESULT FindNextFile(LPCWSTR deviceId, LONG findHandle, BSTR* foundFileName) override;
    HRESULT FindClose(LPCWSTR deviceId, LONG findHandle) override;
    HRESULT IsFileExist(LPCWSTR deviceId, LPCWSTR filePath, LONG* fileExist) override;
    HRESULT CommitModification2(LPCWSTR deviceId, LONG commitOption, LONG* modifyHandle) override;
    HRESULT InsertWriteFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin, ULONG size,
                            const BYTE* buffer, ULONG* writtenSize) override;
    HRESULT TruncateFile(LPCWSTR deviceId, LONG fileHandle, LONGLONG offset, EKivFileOrigin origin) override;

private:
    /// Lives as long as one identification of the drive.
    struct SDriveRecord {
        SDrive drive;
        std::unique_ptr<CTolvoDeviceControl> control;
        CTolvoFileSystem files;

        std::wstring FullPath(LPCWSTR path) const { return drive.Name() + path; }
    };

    enum class ETraceId { No, Yes };

    /// Whether a call's arguments pass their checks, and the outputs that it clears once they have: a refused call
    /// leaves the caller's values as they were.
    template <class... Outputs>
    class CArguments {
    public:
        explicit CArguments(bool valid, Outputs*... outputs)
            : m_valid(valid && (outputs && ...)), m_outputs(outputs...) {}

        bool AreValid() const { return m_valid; }
        void ClearOutputs() const {
            std::apply([](Outputs*... outputs) { ((*outputs = {}), ...); }, m_outputs);
        }

        friend CArguments operator&&(bool valid, CArguments arguments) {
            arguments.m_valid = valid && arguments.m_valid;
            return arguments;
        }

    private:
        bool m_valid;
        std::tuple<Outputs*...> m_outputs;
    };

    /// Outputs that must be given, and are set to zero before the call's work.
    template <class... Outputs>
    static CArguments<Outputs...> Clear(Outputs*... outputs) {
        return CArguments<Outputs...>(true, outputs...);
    }
    static CArguments<> Clear(bool valid) { return CArguments<>(valid); }

    /// A traced call on a player's record. Arguments that fail their checks make it E_INVALIDARG.
    template <class... Outputs, class Body>
    HRESULT OnDevice(const char* method, LPCWSTR deviceId, const CArguments<Outputs...>& arguments, Body&& body) {
        return Traced(method, [&] {
            Require(deviceId && arguments.AreValid(), E_INVALIDARG);
            arguments.ClearOutputs();
            const CKivAutoLock lock(m_apiLock);
            return body(FindDriveByDeviceId(deviceId));
        });
    }
    template <class Body>
    HRESULT OnDevice(const char* method, LPCWSTR deviceId, bool argumentsValid, Body&& body) {
        return OnDevice(method, deviceId, Clear(argumentsValid), body);
    }

    /// The same for a call that needs the accession.
    template <class Arguments, class Body>
    HRESULT OnDrive(const char* method, LPCWSTR deviceId, const Arguments& arguments, Body&& body) {
        return OnDevice(method, deviceId, arguments, [&](SDriveRecord& record) {
            record.files.CheckAccession();
            return body(record);
        });
    }

    /// The same for a call on a path, which the body gets with its drive letter.
    template <class Arguments, class Body>
    HRESULT OnPath(const char* method, LPCWSTR deviceId, LPCWSTR path, const Arguments& arguments, Body&& body);
    /// The same for a call on an open file.
    template <class Arguments, class Body>
    HRESULT OnFile(const char* method, LPCWSTR deviceId, LONG fileHandle, const Arguments& arguments, Body&& body,
                   ETraceId traceId = ETraceId::Yes);

    SDriveRecord& FindDriveByDeviceId(LPCWSTR deviceId);
    bool CheckDevice(SDrive drive, bool quiet);
    void RemoveDevices(ULONG driveMask);

    CKivCriticalSection m_apiLock;    // held for every call; guards all below
    CKivCriticalSection m_deviceLock; // held for every command, inside m_apiLock
    ULONG m_initOption = e_InitOption_Default;
    std::map<SDrive, SDriveRecord> m_drives;
    std::set<SDrive> m_failedDrives; // are checked again without filling the log
};
