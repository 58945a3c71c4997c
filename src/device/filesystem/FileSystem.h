#pragma once

#include "device/filesystem/Accession.h"
#include "device/filesystem/EraseJob.h"
#include "device/filesystem/OpenFile.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

/// All that is going on on one player's drive: the accession, open files, searches, announced writes and the erase.
/// The protocol wrapper makes one call at a time. Failures are thrown; a handle of nobody's is E_INVALIDARG.
class CTolvoFileSystem {
public:
    CTolvoFileSystem(SDrive drive, std::wstring deviceId) : m_drive(drive), m_deviceId(std::move(deviceId)) {}

    // The accession is counted, and belongs to no thread.
    void StartAccession();
    void CheckAccession() const { Require(m_accession, E_KIV_INVALIDSTATE); }
    /// The last one is refused with E_UNEXPECTED while a write is announced.
    void EndAccession();
    LONG GetAccessionHandle() const { return m_accession ? m_accession->Handle() : 0; }

    LONG CreateFile(const std::wstring& path, EKivFileAccess access, EKivFileOpen method);
    COpenFile& File(LONG fileHandle);
    /// A write that was announced for the file stays until it is ended or stopped.
    void CloseHandle(LONG fileHandle);

    /// Answers the search's handle.
    LONG FindFirstFile(const std::wstring& pattern, std::wstring& name);
    /// Empty at the end.
    std::wstring FindNextFile(LONG findHandle);
    void FindClose(LONG findHandle);

    /// Answers the modify handle. An empty file is grown to the size; E_PENDING while the file has an announced write.
    LONG StartAsyncWriteFile(LONG fileHandle, LONGLONG size);
    /// At the file's position, or at `offset` without a seek.
    ULONG AsyncWriteFile(LONG fileHandle, ByteView bytes, std::optional<LONGLONG> offset = std::nullopt);
    /// Flushes the file. The write is over also when that fails.
    void EndAsyncWriteFile(LONG fileHandle);
    /// Answers the latest failure of a block.
    HRESULT GetModifyingStatus(LONG modifyHandle, LONGLONG& written, LONGLONG& total) const;
    void StopModifying(LONG modifyHandle);

    LONG StartQuickFmt() { return StartErase(false); }
    LONG StartQuickFmtAudioDir() { return StartErase(true); }
    HRESULT GetErasingStatus(LONG eraseHandle, LONGLONG& done, LONGLONG& total) const {
        return Job(eraseHandle, E_FAIL).GetErasingStatus(done, total);
    }
    void StopErasingMedium(LONG eraseHandle);
    /// A job that failed stays for `StopErasingMedium`.
    void EndErasingMedium(LONG eraseHandle);

private:
    struct SAsyncWrite {
        CKivEvent reservation; // only its name matters; its handle is the modify handle
        LONG fileHandle = 0;
        std::optional<HRESULT> flushAtClose; // once the file is closed, and its handle may be another file's
        LONGLONG written = 0;
        LONGLONG total = 0;
        HRESULT result = S_OK;
    };
    using AsyncWrites = std::vector<SAsyncWrite>;

    /// The end for the handle that `CommitModification` gives, which stands for no write.
    AsyncWrites::const_iterator FindWrite(LONG modifyHandle) const;
    AsyncWrites::iterator FindWriteOf(LONG fileHandle);
    void EndWrite(AsyncWrites::const_iterator write);
    LONG StartErase(bool audioFolderOnly);
    CEraseJob& Job(LONG eraseHandle, HRESULT whenNone) const;

    SDrive m_drive;
    std::wstring m_deviceId;
    std::unique_ptr<CAccession> m_accession; // outlives all that changes the drive
    ULONG m_accessionCount = 0;
    std::map<LONG, COpenFile> m_files;
    std::map<LONG, CFindHandle> m_searches; // by a token, because a find handle is a pointer
    LONG m_lastSearch = 0;
    AsyncWrites m_writes; // the latest first
    std::unique_ptr<CEraseJob> m_erase;
};
