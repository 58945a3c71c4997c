/*
 * Provides the trace outputs, which discard text, pass it to the debugger or write it to a file,
 * and the factories that make them. The file output picks its folder and time stamp when it is
 * made, but opens its file at the first write. Its lock covers single writes as well as whole
 * blocks.
 */
#include "foundation/log/TraceOutputs.h"

#include "foundation/Lock.h"
#include "platform/Files.h"
#include "platform/Format.h"

#include <shlobj.h>

namespace tpLogSys {
namespace {

struct CNullIO final : ILogIO {
    int Write(std::string_view) override { return 0; }
};

struct COutputDebugStringIO final : ILogIO {
    int Write(std::string_view text) override {
        // The view need not end in a null, so it is copied into a string that does.
        OutputDebugStringA(std::string(text).c_str());
        return 0;
    }
    // Joined into one call, because this output has no lock to hold a line and its end together.
    int WriteLine(std::string_view text) override { return Write(std::string(text) + '\n'); }
};

std::wstring FolderAt(const std::wstring& location) {
    std::wstring hostFolder = FolderOf(ModulePath(nullptr));
    if (location == L"desktop") {
        return SpecialFolder(CSIDL_DESKTOP).value_or(hostFolder);
    }
    if (location.empty() || location == L"current") {
        return hostFolder;
    }
    if (location.starts_with(L'.')) {
        // With the host in `C:\App\bin`, `..\logs` becomes `C:\App\logs`. Only locations that
        // start with a dot are created when missing.
        const std::wstring path = AbsolutePath(JoinPath(hostFolder, location));
        return EnsureFolder(path) ? path : hostFolder;
    }
    std::wstring path = location.substr(0, MAX_PATH - 1);
    if (IsFolder(path)) {
        return path;
    }
    // A path to a file stands for its folder; one that does not exist falls back to the host's
    // folder.
    return PathExists(path) ? FolderOf(AbsolutePath(path)) : hostFolder;
}

class CFileIO final : public ILogIO {
public:
    CFileIO(const std::wstring& logName, bool autoFlush, const std::wstring& location) : m_autoFlush(autoFlush) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        m_stem = JoinPath(FolderAt(location), logName) + FormatWide("-%04d-%02d-%02d [%02d-%02d-%02d]", now.wYear,
                                                                    now.wMonth, now.wDay, now.wHour, now.wMinute,
                                                                    now.wSecond);
    }

    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }

    int Write(std::string_view text) override {
        // The critical section lets its owner enter again, so a thread that already holds `Lock`
        // can write.
        const CKivAutoLock lock(m_lock);
        if (!m_file) {
            Open();
        }
        DWORD written = 0;
        return m_file && WriteFile(m_file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
                   ? static_cast<int>(written)
                   : -1;
    }

    void Flush() override {
        const CKivAutoLock lock(m_lock);
        if (m_file && m_autoFlush) {
            FlushFileBuffers(m_file.Get());
        }
    }

private:
    void Open() {
        constexpr int kLastNumber = 99;
        std::wstring path = m_stem + L".log";
        // Tries `.log`, then `[01].log` up to `[99].log`. The last is taken even if it exists, and
        // the seek to the end then appends to it.
        for (int number = 1; number <= kLastNumber && PathExists(path); ++number) {
            path = m_stem + FormatWide("[%02d].log", number);
        }
        m_file = CHandle(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        SetFilePointer(m_file.Get(), 0, nullptr, FILE_END);
    }

    CKivCriticalSection m_lock; // guards the file
    CHandle m_file;
    std::wstring m_stem;
    bool m_autoFlush;
};

} // namespace

std::unique_ptr<ILogIO> Null::COutputLogSystemFactory::CreateIO(const std::wstring&) const {
    return std::make_unique<CNullIO>();
}

std::unique_ptr<ILogIO> Ods::COutputLogSystemFactory::CreateIO(const std::wstring&) const {
    return std::make_unique<COutputDebugStringIO>();
}

std::unique_ptr<ILogIO> File::COutputLogSystemFactory::CreateIO(const std::wstring& logName) const {
    return std::make_unique<CFileIO>(logName, m_autoFlush, m_location);
}

} // namespace tpLogSys
