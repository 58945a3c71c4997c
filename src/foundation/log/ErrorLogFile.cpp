/*
 * Appends text to an error log that several processes share, keeping the file open only while it
 * is locked. The first `Lock` waits for the named mutex and opens the file; the last `Unlock`
 * closes it and then releases the mutex. The size is checked at that close, and an oversized file
 * is either cut down to its last lines or moved to a backup.
 */
#include "foundation/log/ErrorLogFile.h"

#include "foundation/Security.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace tpLogSys {
namespace {

/// The last whole lines that fit the limit. No second byte of code page 932 is a CR, so a plain search is safe.
std::string_view LastLines(std::string_view text, std::size_t limit) {
    constexpr std::string_view kLineEnd = "\r\n";
    constexpr std::size_t kShortestRest = 5;
    // With a limit of 10, three lines of 6 bytes each shrink from 18 to 12 to 6. Text without a
    // line end is dropped whole.
    while (text.size() > limit) {
        const std::size_t end = text.find(kLineEnd);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + kLineEnd.size());
    }
    return text.size() < kShortestRest ? std::string_view() : text;
}

} // namespace

COutputErrorLogIO::COutputErrorLogIO(SErrorLogFile file) : m_settings(std::move(file)) {
    const std::wstring_view name = FileNameOf(m_settings.path);
    // Only the file name goes in, without its extension, since no further backslash may follow
    // `Global\` in a mutex name.
    m_mutex = OpenSharedMutex(std::wstring(L"Global\\COutputErrorLogIO::").append(name.substr(0, name.rfind(L'.'))));
}

void COutputErrorLogIO::Lock() {
    if (m_openCount++ == 0) {
        WaitForSingleObject(m_mutex.Get(), INFINITE);
        Guarded([&] { Open(); });
    }
}

void COutputErrorLogIO::Unlock() {
    if (m_openCount > 0 && --m_openCount == 0) {
        Guarded([&] { Close(); });
        ReleaseMutex(m_mutex.Get());
    }
}

int COutputErrorLogIO::Write(std::string_view text) {
    const COutputLock lock(*this);
    DWORD written = 0;
    if (m_file) {
        WriteFile(m_file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    return static_cast<int>(written);
}

void COutputErrorLogIO::Open() {
    m_file = CHandle(CreateFileW(m_settings.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                 CSecurityAttributes::ForSharedFiles().Get(), OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
    SeekFile(m_file.Get(), 0, FILE_END);
}

void COutputErrorLogIO::Close() {
    const auto size = static_cast<DWORD>(FileSize(m_file.Get()).value_or(0));
    const bool tooLarge = size > m_settings.sizeLimit;
    if (tooLarge && m_settings.trim) {
        Guarded([&] { Trim(size); });
    }
    // `Trim` needs the open handle, but the move needs it closed, because the file is opened
    // without delete sharing.
    m_file.Close();
    if (tooLarge && !m_settings.trim) {
        const std::wstring backup = m_settings.path + L".bak";
        // `DeleteFileW` refuses a read-only file, and `MoveFileW` does not replace an existing
        // one.
        SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(backup.c_str());
        MoveFileW(m_settings.path.c_str(), backup.c_str());
    }
}

void COutputErrorLogIO::Trim(DWORD size) {
    std::string text(size, '\0');
    DWORD count = 0;
    Require(SeekFile(m_file.Get(), 0, FILE_BEGIN) && ReadFile(m_file.Get(), text.data(), size, &count, nullptr) &&
                count == size,
            E_FAIL);
    const std::string_view rest = LastLines(text, m_settings.sizeLimit);
    Require(SeekFile(m_file.Get(), 0, FILE_BEGIN) &&
                WriteFile(m_file.Get(), rest.data(), static_cast<DWORD>(rest.size()), &count, nullptr),
            E_FAIL);
    // The file pointer now stands just after the kept lines, so this cuts off the old rest.
    SetEndOfFile(m_file.Get());
}

} // namespace tpLogSys
