#include "database/WholeWrite.h"

#include "database/FormatFile.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

/// The files that a `CWholeWrite` holds, by device and path. Each device is used by one thread at a time.
class CHeldFiles {
public:
    static CHeldFiles& Instance() {
        static CHeldFiles instance;
        return instance;
    }

    Bytes* Find(const std::wstring& deviceId, const std::wstring& path) {
        if (m_count == 0) {
            return nullptr; // as almost always: every read and write asks
        }
        const std::scoped_lock lock(m_lock);
        const auto held = m_files.find({deviceId, path});
        return held == m_files.end() ? nullptr : &held->second;
    }
    void Hold(const std::wstring& deviceId, const std::wstring& path) {
        const std::scoped_lock lock(m_lock);
        Require(m_files.try_emplace({deviceId, path}).second, E_UNEXPECTED);
        ++m_count;
    }
    Bytes Release(const std::wstring& deviceId, const std::wstring& path) {
        const std::scoped_lock lock(m_lock);
        auto held = m_files.extract({deviceId, path});
        if (!held) {
            return {};
        }
        --m_count;
        return std::move(held.mapped());
    }

private:
    std::atomic<int> m_count = 0;
    std::mutex m_lock; // guards m_files, whose entries stay where they are
    std::map<std::pair<std::wstring, std::wstring>, Bytes> m_files;
};

} // namespace

CWholeWrite::CWholeWrite(const CKivFile& file) : m_deviceId(file.DeviceId()), m_path(file.Path()) {
    CHeldFiles::Instance().Hold(m_deviceId, m_path);
}

CWholeWrite::~CWholeWrite() {
    CHeldFiles::Instance().Release(m_deviceId, m_path);
}

void CWholeWrite::Finish() {
    const Bytes bytes = CHeldFiles::Instance().Release(m_deviceId, m_path);
    CKivFormatFile(m_deviceId, m_path).WriteWhole(bytes);
}

Bytes* whole_write::Find(const std::wstring& deviceId, const std::wstring& path) {
    return CHeldFiles::Instance().Find(deviceId, path);
}
