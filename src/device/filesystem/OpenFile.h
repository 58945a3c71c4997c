#pragma once

#include "api/KivApi.h"
#include "platform/Bytes.h"
#include "platform/Handle.h"

#include <optional>
#include <string>

/// One open file on a player's drive. Failures are thrown.
class COpenFile {
public:
    COpenFile(std::wstring path, EKivFileAccess access, EKivFileOpen method);

    /// What the caller knows it by.
    LONG Id() const { return HandleToLong(m_handle.Get()); }
    const std::wstring& Path() const { return m_path; }

    // Each answers the count of bytes; a short one is no failure.
    ULONG ReadFile(ByteSpan buffer) const;
    /// At the position, or at `offset` without a seek; the position then lies behind the bytes.
    ULONG WriteFile(ByteView bytes, std::optional<LONGLONG> offset = std::nullopt) const;

    /// Answers the new position.
    LONGLONG SetPosition(LONGLONG offset, EKivFileOrigin origin = e_lFileOrigin_Begin) const;
    LONGLONG GetPosition() const { return SetPosition(0, e_lFileOrigin_Current); }
    LONGLONG GetFileSizeByHandle() const;
    void SetEndOfFile() const;
    void Flush() const;
    void CloseHandle();

    /// Makes room at a position by moving the rest of the file up, and writes there.
    ULONG InsertWriteFile(LONGLONG offset, EKivFileOrigin origin, ByteView bytes) const;
    /// Cuts `size` bytes out at the origin; the rest of the file moves down.
    void TruncateFile(LONGLONG size, EKivFileOrigin origin) const;

private:
    void WriteAll(ByteView bytes) const;
    void WriteZeros(LONGLONG size) const;
    void MoveBytes(LONGLONG from, LONGLONG to, LONGLONG size) const;

    std::wstring m_path;
    CHandle m_handle;
};
