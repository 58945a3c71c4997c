#pragma once

#include "platform/Handle.h"
#include "tva/io/FileInterface.h"

/// A file of the system's, without a cache. While it is not open, operations throw ERROR_INVALID_HANDLE.
class CTpdBasicFile final : public ITpdBasicFile {
public:
    /// E_FAIL when it is open already.
    void Open(const std::wstring& path, DWORD openFlags) override;
    void Close() override;
    void Write(ByteView data) override;
    void Read(ByteSpan buffer) override;
    void SetFilePointer(EMoveMethod method, LONGLONG distance) override;
    ULONGLONG GetFilePointer() const override;
    void SetEOF() override;
    void FlushBuffer() override;
    CTpdSafeTypeValue GetFileProperty(EFileProp id) const override;
    void SetFileProperty(EFileProp id, const CTpdSafeTypeValue& value) override;

private:
    template <class Body>
    decltype(auto) WhileOpen(const char* method, Body&& body) const;
    HRESULT TryOpen();
    void AdvanceAfter(BOOL succeeded, DWORD transferred, SLogText onFailure);
    void SetReadOnly(bool readOnly);

    std::wstring m_FileName;
    CHandle m_hFile;
    ULONGLONG m_FilePos = 0; // always the system's pointer, so that a move to where the file stands costs no call
    DWORD m_OpenFlags = 0;
};
