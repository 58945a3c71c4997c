#include "device/filesystem/OpenFile.h"

#include "device/filesystem/PathOperations.h"
#include "foundation/Trace.h"
#include "platform/Files.h"
#include "platform/Table.h"

namespace {

constexpr LONGLONG kChunkSize = 0x10000;

constexpr std::pair<EKivFileAccess, DWORD> kAccesses[] = {
    {e_lFileAccess_ReadOnly, GENERIC_READ},
    {e_lFileAccess_WriteOnly, GENERIC_WRITE},
    {e_lFileAccess_ReadWrite, GENERIC_READ | GENERIC_WRITE},
    {e_lFileAccess_ShareRead, GENERIC_READ},
};
constexpr std::pair<EKivFileOpen, DWORD> kDispositions[] = {
    {e_lFileOpen_CreateNew, CREATE_NEW},
    {e_lFileOpen_CreateAlways, CREATE_ALWAYS},
    {e_lFileOpen_OpenExisting, OPEN_EXISTING},
    {e_lFileOpen_OpenAlways, OPEN_ALWAYS},
};
constexpr std::pair<EKivFileOrigin, DWORD> kOrigins[] = {{e_lFileOrigin_Current, FILE_CURRENT},
                                                         {e_lFileOrigin_End, FILE_END}};

/// 0 for a value that the table lacks.
template <class Table, class Value>
DWORD ToWin32(const Table& table, Value value) {
    using Row = std::pair<Value, DWORD>;
    return LookUp(table, value, &Row::first, &Row::second).value_or(0);
}

HRESULT WriteFailure() {
    return GetLastError() == ERROR_DISK_FULL ? E_KIV_MEDIUMFULL : E_KIV_WRITEFAILED;
}

} // namespace

COpenFile::COpenFile(std::wstring path, EKivFileAccess access, EKivFileOpen method) : m_path(std::move(path)) {
    Check(Traced("CTolvoFileSystem::CreateFileA", [&] {
        // An existing file is opened without asking after it first: a bus pays for each question. Only a failure
        // says whether it was missing.
        const bool existing = method == e_lFileOpen_OpenExisting;
        Require(existing || drive::Exists(m_path.substr(0, m_path.rfind(L'\\') + 1)), E_INVALIDARG);
        TraceLine(R"(::CreateFileW( "%s" )...)", m_path);
        m_handle = CHandle(CreateFileW(m_path.c_str(), ToWin32(kAccesses, access), FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, ToWin32(kDispositions, method), FILE_ATTRIBUTE_NORMAL, nullptr));
        const DWORD error = GetLastError();
        TraceLine("::CreateFileW()... hFile = 0x%08X", Id());
        if (!m_handle && existing && drive::MeansAbsent(error)) {
            AppendLogTextAndThrow(E_KIV_FILENOTFOUND, "CTolvoFileSystem::CreateFile( %lS ) exception. LastError:%d",
                                  m_path, error);
        }
        Require(m_handle, E_FAIL, "CTolvoFileSystem::CreateFile( %lS ) failed. LastError:%d", m_path, error);
    }));
}

ULONG COpenFile::ReadFile(ByteSpan buffer) const {
    DWORD read = 0;
    Check(Traced("CTolvoFileSystem::ReadFile", [&] {
        TraceLine("::ReadFile()...");
        const BOOL done = ::ReadFile(m_handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
        TraceLine("::ReadFile()...OK bResult = %d", done);
        Require(done, E_KIV_READFAILED, "::ReadFile(%d) faild. [Error:%d]", Id(), GetLastError());
    }));
    return read;
}

ULONG COpenFile::WriteFile(ByteView bytes, std::optional<LONGLONG> offset) const {
    DWORD written = 0;
    Check(Traced("CTolvoFileSystem::WriteFile", [&] {
        TraceLine("::WriteFile()...");
        // On a handle that is not overlapped, the offset only places the write, which still ends when it is done.
        OVERLAPPED at{};
        if (offset) {
            at.Offset = static_cast<DWORD>(*offset);
            at.OffsetHigh = static_cast<DWORD>(static_cast<ULONGLONG>(*offset) >> 32);
        }
        const BOOL done = ::WriteFile(m_handle.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                      offset ? &at : nullptr);
        TraceLine("::WriteFile()...OK isRtn = %d", done);
        return done ? S_OK : WriteFailure();
    }));
    return written;
}

LONGLONG COpenFile::SetPosition(LONGLONG offset, EKivFileOrigin origin) const {
    const std::optional<LONGLONG> position = SeekFile(m_handle.Get(), offset, ToWin32(kOrigins, origin));
    Require(position, E_FAIL);
    return *position;
}

LONGLONG COpenFile::GetFileSizeByHandle() const {
    const std::optional<LONGLONG> size = FileSize(m_handle.Get());
    Require(size, E_FAIL);
    return *size;
}

void COpenFile::SetEndOfFile() const {
    if (!::SetEndOfFile(m_handle.Get())) {
        AppendLogTextAndThrow(WriteFailure(), "CTolvoFileSystem::SetEndOfFile() 0x%08X  GetLastError()=%d",
                              WriteFailure(), GetLastError());
    }
}

void COpenFile::Flush() const {
    if (!FlushFileBuffers(m_handle.Get())) {
        Fail(WriteFailure());
    }
}

void COpenFile::CloseHandle() {
    const LONG id = Id();
    if (!m_handle.Close()) {
        AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::CloseHandle() GetLastError = %d  FileHandle=%d",
                              GetLastError(), id);
    }
}

ULONG COpenFile::InsertWriteFile(LONGLONG offset, EKivFileOrigin origin, ByteView bytes) const {
    if (bytes.empty()) {
        return 0;
    }
    const LONGLONG oldSize = GetFileSizeByHandle();
    const LONGLONG position = SetPosition(offset, origin);
    if (position < oldSize) {
        // The file grows first, so that a full medium fails before a byte has moved.
        SetPosition(oldSize);
        WriteZeros(std::ssize(bytes));
        for (LONGLONG end = oldSize; end > position; end -= kChunkSize) {
            const LONGLONG start = std::max(position, end - kChunkSize);
            MoveBytes(start, start + std::ssize(bytes), end - start);
        }
    }
    SetPosition(position);
    const ULONG written = WriteFile(bytes);
    Flush();
    return written;
}

void COpenFile::TruncateFile(LONGLONG size, EKivFileOrigin origin) const {
    Require(size >= 0, E_INVALIDARG);
    const LONGLONG fileSize = GetFileSizeByHandle();
    const LONGLONG position = SetPosition(0, origin);
    if (size < fileSize - position) {
        for (LONGLONG from = position + size; from < fileSize; from += kChunkSize) {
            MoveBytes(from, from - size, std::min(kChunkSize, fileSize - from));
        }
        Flush();
    }
    if (!::SetEndOfFile(m_handle.Get())) {
        AppendLogTextAndThrow(E_FAIL, "CTolvoFileSystem::TruncateFile() E_FAIL  GetLastError()=%d", GetLastError());
    }
}

void COpenFile::WriteAll(ByteView bytes) const {
    Require(WriteFile(bytes) == bytes.size(), E_KIV_WRITEFAILED);
}

void COpenFile::WriteZeros(LONGLONG size) const {
    for (; size > 0; size -= kChunkSize) {
        WriteAll(Bytes(static_cast<std::size_t>(std::min(size, kChunkSize))));
    }
}

void COpenFile::MoveBytes(LONGLONG from, LONGLONG to, LONGLONG size) const {
    Bytes chunk(static_cast<std::size_t>(size));
    SetPosition(from);
    Require(ReadFile(chunk) == chunk.size(), E_KIV_READFAILED);
    SetPosition(to);
    WriteAll(chunk);
}
