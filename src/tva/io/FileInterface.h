#pragma once

#include "platform/Bytes.h"
#include "tva/io/SafeTypeValue.h"

#include <string>

/// The file that the audio file library reads and writes through. Every operation throws its failure.
/// One thread at a time uses an object.
class ITpdBasicFile {
public:
    /// Of the five creation rules the lowest that is set applies; with none, the file must exist.
    enum EOpenFlags : DWORD {
        eOpenFlags_OpenExisting = 0x00000001,
        eOpenFlags_OpenAlways = 0x00000002,
        eOpenFlags_CreateAlways = 0x00000004,
        eOpenFlags_CreateNew = 0x00000008,
        eOpenFlags_TruncateExisting = 0x00000010,
        eOpenFlags_Read = 0x00010000,
        eOpenFlags_Write = 0x00020000,
        eOpenFlags_ShareRead = 0x01000000,
        eOpenFlags_ShareWrite = 0x02000000,
    };

    enum EMoveMethod : DWORD {
        eMoveMethod_Begin = FILE_BEGIN,
        eMoveMethod_Current = FILE_CURRENT,
        eMoveMethod_End = FILE_END,
    };

    enum EFileProp : DWORD {
        eFileProp_ReadOnly = 1, // bool
        eFileProp_FileSize = 2, // ULONGLONG
        eFileProp_FilePath = 3, // std::wstring; cannot be set
    };

    ITpdBasicFile() = default;
    ITpdBasicFile(const ITpdBasicFile&) = delete;
    ITpdBasicFile& operator=(const ITpdBasicFile&) = delete;
    virtual ~ITpdBasicFile() = default;

    /// A rule that may create the file also creates its missing folders.
    virtual void Open(const std::wstring& path, DWORD openFlags) = 0;
    virtual void Close() = 0;
    virtual void Write(ByteView data) = 0;
    /// Fills the whole buffer: E_FAIL when the file ends first.
    virtual void Read(ByteSpan buffer) = 0;
    virtual void SetFilePointer(EMoveMethod method, LONGLONG distance) = 0;
    virtual ULONGLONG GetFilePointer() const = 0;
    /// Makes the file end at its pointer.
    virtual void SetEOF() = 0;
    virtual void FlushBuffer() = 0;
    /// An unknown id has no value, and setting it does nothing.
    virtual CTpdSafeTypeValue GetFileProperty(EFileProp id) const = 0;
    virtual void SetFileProperty(EFileProp id, const CTpdSafeTypeValue& value) = 0;

    void MoveTo(ULONGLONG position) { SetFilePointer(eMoveMethod_Begin, static_cast<LONGLONG>(position)); }
    ULONGLONG Size() const { return GetFileProperty(eFileProp_FileSize).Get<ULONGLONG>(); }

protected:
    /// Sets the size through the other operations. The pointer stays, unless it would lie behind the new end.
    void Resize(ULONGLONG size);
};

/// An existing file, which others may read meanwhile.
inline constexpr DWORD kOpenForReading =
    ITpdBasicFile::eOpenFlags_OpenExisting | ITpdBasicFile::eOpenFlags_Read | ITpdBasicFile::eOpenFlags_ShareRead;
/// An existing file, to read and to write.
inline constexpr DWORD kOpenForUpdate =
    ITpdBasicFile::eOpenFlags_OpenExisting | ITpdBasicFile::eOpenFlags_Read | ITpdBasicFile::eOpenFlags_Write;
/// A new file in place of any old one, to write only.
inline constexpr DWORD kCreateForWriting = ITpdBasicFile::eOpenFlags_CreateAlways | ITpdBasicFile::eOpenFlags_Write;
