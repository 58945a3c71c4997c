#include "tva/io/BasicFile.h"

#include "platform/Files.h"

#include <utility>

namespace {

struct SFlagMeaning {
    DWORD openFlag;
    DWORD systemValue;
};

constexpr SFlagMeaning kDispositions[] = {
    {ITpdBasicFile::eOpenFlags_OpenExisting, OPEN_EXISTING},
    {ITpdBasicFile::eOpenFlags_OpenAlways, OPEN_ALWAYS},
    {ITpdBasicFile::eOpenFlags_CreateAlways, CREATE_ALWAYS},
    {ITpdBasicFile::eOpenFlags_CreateNew, CREATE_NEW},
    {ITpdBasicFile::eOpenFlags_TruncateExisting, TRUNCATE_EXISTING},
};

constexpr DWORD kCreatingFlags =
    ITpdBasicFile::eOpenFlags_OpenAlways | ITpdBasicFile::eOpenFlags_CreateAlways | ITpdBasicFile::eOpenFlags_CreateNew;

DWORD DispositionOf(DWORD openFlags) {
    for (const SFlagMeaning& rule : kDispositions) {
        if (openFlags & rule.openFlag) {
            return rule.systemValue;
        }
    }
    return OPEN_EXISTING;
}

bool CreateMissingFolderOf(const std::wstring& path) {
    const std::wstring folder = FolderOf(path);
    return !IsFolder(folder) && EnsureFolder(folder);
}

/// Records and throws the failure of a system call. The text is given the system's own error code.
template <class... Arguments>
void CheckSystemCall(bool succeeded, SLogText text, const Arguments&... arguments) {
    if (!succeeded) {
        const DWORD error = GetLastError();
        AppendLogTextAndThrow(LastErrorResult(), text, arguments..., error);
    }
}

} // namespace

template <class Body>
decltype(auto) CTpdBasicFile::WhileOpen(const char* method, Body&& body) const {
    return TpdCall(method, [&] {
        Require(m_hFile, HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "Invalid File Handle.");
        return body();
    });
}

void CTpdBasicFile::Open(const std::wstring& path, DWORD openFlags) {
    TpdCall("CTpdBasicFile::Open", [&] {
        Require(!m_hFile, E_FAIL, "Invalid File Handle.");
        m_OpenFlags = openFlags;
        m_FileName = path;

        HRESULT result = TryOpen();
        if (FAILED(result) && (openFlags & kCreatingFlags) && CreateMissingFolderOf(path)) {
            result = TryOpen();
        }
        Check(result, "Open Failed.[0x%08X]");
        Require(m_hFile, HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE), "Open Failed.");
        // Costs no call, since the position is 0 already, but shows in the trace as every move does.
        Logged([&] { SetFilePointer(eMoveMethod_Begin, 0); }, "SetFilePointer() failed.[0x%08X]");
    });
}

HRESULT CTpdBasicFile::TryOpen() {
    const auto when = [&](DWORD openFlag, DWORD systemValue) { return m_OpenFlags & openFlag ? systemValue : 0; };
    const DWORD access = when(eOpenFlags_Read, GENERIC_READ) | when(eOpenFlags_Write, GENERIC_WRITE);
    const DWORD sharing = when(eOpenFlags_ShareRead, FILE_SHARE_READ) | when(eOpenFlags_ShareWrite, FILE_SHARE_WRITE);
    m_hFile = CHandle(CreateFileW(m_FileName.c_str(), access, sharing, nullptr, DispositionOf(m_OpenFlags),
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    const DWORD error = m_hFile ? ERROR_SUCCESS : GetLastError();
    return HRESULT_FROM_WIN32(error);
}

void CTpdBasicFile::Close() {
    TpdCall("CTpdBasicFile::Close", [&] {
        m_hFile.Close();
        m_FilePos = 0;
    });
}

void CTpdBasicFile::Write(ByteView data) {
    WhileOpen("CTpdBasicFile::Write", [&] {
        if (!(m_OpenFlags & eOpenFlags_Write)) {
            AppendLogText("! m_OpenFlags & ITpdBasicFile::eOpenFlags_Write");
        }
        if (data.empty()) {
            return;
        }
        Require(data.data(), E_POINTER, "pWriteData is null.");

        DWORD written = 0;
        const BOOL succeeded =
            WriteFile(m_hFile.Get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        AdvanceAfter(succeeded, written, "WriteFile() Failed.[%d]");
        Require(written == data.size(), E_FAIL, "dwWroteSize(%d) != WriteSize(%d)", written, data.size());
    });
}

void CTpdBasicFile::Read(ByteSpan buffer) {
    WhileOpen("CTpdBasicFile::Read", [&] {
        if (!(m_OpenFlags & eOpenFlags_Read)) {
            AppendLogText("! m_OpenFlags & ITpdBasicFile::eOpenFlags_Read");
        }
        DWORD read = 0;
        const BOOL succeeded =
            ReadFile(m_hFile.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr);
        AdvanceAfter(succeeded, read, "ReadFile() Failed.[%d]");
        Require(read == buffer.size(), E_FAIL, "dwRead(%d) != ReadSize(%d)", read, buffer.size());
    });
}

void CTpdBasicFile::AdvanceAfter(BOOL succeeded, DWORD transferred, SLogText onFailure) {
    m_FilePos += transferred;
    if (!succeeded) {
        // Only the system knows how far a failed call came.
        const DWORD error = GetLastError();
        m_FilePos = SeekFile(m_hFile.Get(), 0, FILE_CURRENT).value_or(m_FilePos);
        SetLastError(error);
    }
    CheckSystemCall(succeeded, onFailure);
}

void CTpdBasicFile::SetFilePointer(EMoveMethod method, LONGLONG distance) {
    WhileOpen("CTpdBasicFile::SetFilePointer", [&] {
        if ((method == eMoveMethod_Begin && std::cmp_equal(distance, m_FilePos)) ||
            (method == eMoveMethod_Current && distance == 0)) {
            return;
        }
        Require(method <= eMoveMethod_End, E_FAIL, "eMoveMethod is invalid value.(%d)", method);
        const std::optional<LONGLONG> position = SeekFile(m_hFile.Get(), distance, method);
        CheckSystemCall(position.has_value(), "SetFilePointerEx() Failed.[%d]");
        m_FilePos = *position;
    });
}

ULONGLONG CTpdBasicFile::GetFilePointer() const {
    return WhileOpen("CTpdBasicFile::GetFilePointer", [&] { return m_FilePos; });
}

void CTpdBasicFile::SetEOF() {
    WhileOpen("CTpdBasicFile::SetEOF",
              [&] { CheckSystemCall(SetEndOfFile(m_hFile.Get()), "SetEndOfFile() Failed.[%d]"); });
}

void CTpdBasicFile::FlushBuffer() {
    WhileOpen("CTpdBasicFile::FlushBuffer",
              [&] { CheckSystemCall(FlushFileBuffers(m_hFile.Get()), "FlushFileBuffers() Failed.[%d]"); });
}

CTpdSafeTypeValue CTpdBasicFile::GetFileProperty(EFileProp id) const {
    return WhileOpen("CTpdBasicFile::GetFileProperty", [&]() -> CTpdSafeTypeValue {
        switch (id) {
        case eFileProp_ReadOnly: {
            BY_HANDLE_FILE_INFORMATION information{};
            CheckSystemCall(GetFileInformationByHandle(m_hFile.Get(), &information),
                            "GetFileInformationByHandle() failed.[%d]");
            return (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        }
        case eFileProp_FileSize: {
            const std::optional<LONGLONG> size = FileSize(m_hFile.Get());
            CheckSystemCall(size.has_value(), "GetFileSize() failed.[%d]");
            return static_cast<ULONGLONG>(*size);
        }
        case eFileProp_FilePath:
            return m_FileName;
        }
        return {};
    });
}

void CTpdBasicFile::SetFileProperty(EFileProp id, const CTpdSafeTypeValue& value) {
    WhileOpen("CTpdBasicFile::SetFileProperty", [&] {
        switch (id) {
        case eFileProp_ReadOnly:
            return SetReadOnly(value.Get<bool>());
        case eFileProp_FileSize:
            return Resize(value.Get<ULONGLONG>());
        case eFileProp_FilePath:
            Fail(E_INVALIDARG);
        }
    });
}

void CTpdBasicFile::SetReadOnly(bool readOnly) {
    const DWORD attributes = GetFileAttributesW(m_FileName.c_str());
    CheckSystemCall(attributes != INVALID_FILE_ATTRIBUTES, "GetFileAttributesW(\"%s\") failed.[%d]", m_FileName);
    const DWORD wanted = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    CheckSystemCall(SetFileAttributesW(m_FileName.c_str(), wanted), "SetFileAttributesW(\"%s\") failed.[%d]",
                    m_FileName);
}
