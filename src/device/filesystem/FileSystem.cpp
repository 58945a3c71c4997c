#include "device/filesystem/FileSystem.h"

#include "device/filesystem/Reservation.h"
#include "foundation/Trace.h"

namespace {

template <class Table>
auto& Find(Table& table, LONG handle) {
    const auto entry = table.find(handle);
    Require(entry != table.end(), E_INVALIDARG);
    return entry->second;
}

} // namespace

void CTolvoFileSystem::StartAccession() {
    if (!m_accession) {
        m_accession = std::make_unique<CAccession>(m_deviceId);
    }
    ++m_accessionCount;
}

void CTolvoFileSystem::EndAccession() {
    Require(m_accession, E_FAIL);
    Require(m_accessionCount > 1 || m_writes.empty(), E_UNEXPECTED);
    if (--m_accessionCount == 0) {
        m_accession.reset();
    }
}

LONG CTolvoFileSystem::CreateFile(const std::wstring& path, EKivFileAccess access, EKivFileOpen method) {
    COpenFile file(path, access, method);
    const LONG id = file.Id();
    m_files.emplace(id, std::move(file));
    return id;
}

COpenFile& CTolvoFileSystem::File(LONG fileHandle) {
    return Find(m_files, fileHandle);
}

void CTolvoFileSystem::CloseHandle(LONG fileHandle) {
    COpenFile file = std::move(File(fileHandle));
    m_files.erase(fileHandle);
    for (SAsyncWrite& write : m_writes) {
        if (write.fileHandle == fileHandle && !write.flushAtClose) {
            write.flushAtClose = Guarded([&] { file.Flush(); });
        }
    }
    file.CloseHandle();
}

LONG CTolvoFileSystem::FindFirstFile(const std::wstring& pattern, std::wstring& name) {
    const CFunctionLog scope(Untraced("CTolvoFileSystem::FindFirstFileA"));
    WIN32_FIND_DATAW entry{};
    CFindHandle search(FindFirstFileW(pattern.c_str(), &entry));
    Require(search || GetLastError() != ERROR_FILE_NOT_FOUND, E_KIV_FILENOTFOUND);
    Require(search, E_FAIL, "CTolvoFileSystem::FindFirstFile( %lS ) faild. LastError:%d", pattern, GetLastError());
    name = entry.cFileName;
    m_searches.emplace(++m_lastSearch, std::move(search));
    return m_lastSearch;
}

std::wstring CTolvoFileSystem::FindNextFile(LONG findHandle) {
    const CFunctionLog scope(Untraced("CTolvoFileSystem::FindNextFileA"));
    WIN32_FIND_DATAW entry{};
    if (FindNextFileW(Find(m_searches, findHandle).Get(), &entry)) {
        return entry.cFileName;
    }
    Require(GetLastError() == ERROR_NO_MORE_FILES, E_FAIL, "CTolvoFileSystem::FindNextFile() E_FAIL  GetLastError()=%d",
            GetLastError());
    return {};
}

void CTolvoFileSystem::FindClose(LONG findHandle) {
    CFindHandle search = std::move(Find(m_searches, findHandle));
    m_searches.erase(findHandle);
    if (!search.Close()) {
        AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::FindClose() E_FAIL  GetLastError()=%d", GetLastError());
    }
}

LONG CTolvoFileSystem::StartAsyncWriteFile(LONG fileHandle, LONGLONG size) {
    constexpr std::size_t kLongestName = 256 - std::size("Global\\") + 1;
    const COpenFile& file = File(fileHandle);
    const std::wstring name = (L"Tolvo" + file.Path() + L'_' + m_deviceId).substr(0, kLongestName);
    SAsyncWrite write{.reservation = Reserve(name), .fileHandle = fileHandle, .total = size};
    // Sizing an empty file to nothing would change nothing, so a write that announces no size asks nothing.
    if (size != 0 && file.GetFileSizeByHandle() == 0) {
        // Only a hint for the drive's allocation: if there is no room, the writes will say so.
        Guarded([&] {
            file.SetPosition(size);
            file.SetEndOfFile();
        });
        file.SetPosition(0);
    }
    return HandleToLong(m_writes.insert(m_writes.begin(), std::move(write))->reservation.Handle());
}

CTolvoFileSystem::AsyncWrites::iterator CTolvoFileSystem::FindWriteOf(LONG fileHandle) {
    const auto write = std::ranges::find(m_writes, fileHandle, &SAsyncWrite::fileHandle);
    Require(write != m_writes.end(), E_KIV_INVALIDSTATE);
    return write;
}

ULONG CTolvoFileSystem::AsyncWriteFile(LONG fileHandle, ByteView bytes, std::optional<LONGLONG> offset) {
    SAsyncWrite& write = *FindWriteOf(fileHandle);
    Require(!write.flushAtClose, E_INVALIDARG);
    const COpenFile& file = File(fileHandle);
    ULONG written = 0;
    if (const HRESULT result = Guarded([&] { written = file.WriteFile(bytes, offset); }); FAILED(result)) {
        Fail(write.result = result);
    }
    write.written += written;
    return written;
}

void CTolvoFileSystem::EndAsyncWriteFile(LONG fileHandle) {
    EndWrite(FindWriteOf(fileHandle));
}

void CTolvoFileSystem::EndWrite(AsyncWrites::const_iterator write) {
    const HRESULT flushed =
        write->flushAtClose ? *write->flushAtClose : Guarded([&] { File(write->fileHandle).Flush(); });
    m_writes.erase(write);
    Check(flushed);
}

CTolvoFileSystem::AsyncWrites::const_iterator CTolvoFileSystem::FindWrite(LONG modifyHandle) const {
    const auto write = std::ranges::find(
        m_writes, modifyHandle, [](const SAsyncWrite& entry) { return HandleToLong(entry.reservation.Handle()); });
    Require(write != m_writes.end() || modifyHandle == GetAccessionHandle(), E_HANDLE);
    return write;
}

HRESULT CTolvoFileSystem::GetModifyingStatus(LONG modifyHandle, LONGLONG& written, LONGLONG& total) const {
    const auto write = FindWrite(modifyHandle);
    if (write == m_writes.end()) {
        return S_OK;
    }
    written = write->written;
    total = write->total;
    return write->result;
}

void CTolvoFileSystem::StopModifying(LONG modifyHandle) {
    if (const auto write = FindWrite(modifyHandle); write != m_writes.end()) {
        EndWrite(write);
    }
}

LONG CTolvoFileSystem::StartErase(bool audioFolderOnly) {
    m_erase = std::make_unique<CEraseJob>(m_deviceId, m_drive, audioFolderOnly);
    return m_erase->Handle();
}

CEraseJob& CTolvoFileSystem::Job(LONG eraseHandle, HRESULT whenNone) const {
    Require(m_erase, whenNone);
    Require(m_erase->Handle() == eraseHandle, E_HANDLE);
    return *m_erase;
}

void CTolvoFileSystem::StopErasingMedium(LONG eraseHandle) {
    Job(eraseHandle, E_KIV_INVALIDSTATE);
    m_erase.reset();
}

void CTolvoFileSystem::EndErasingMedium(LONG eraseHandle) {
    Check(Job(eraseHandle, E_KIV_INVALIDSTATE).Finish());
    m_erase.reset();
}
