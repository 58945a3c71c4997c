#pragma once

#include <string_view>

namespace tpLogSys {

/// Where a log's bytes go. Writes answer the number of bytes written; nobody is told of a failure.
class ILogIO {
public:
    virtual ~ILogIO() = default;

    /// Keeps what is written until `Unlock` together. The holder may lock again.
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual int Write(std::string_view text) = 0;
    virtual int WriteLine(std::string_view text);
    virtual void Flush() {}
};

class [[nodiscard]] COutputLock {
public:
    explicit COutputLock(ILogIO& output) : m_output(output) { m_output.Lock(); }
    COutputLock(const COutputLock&) = delete;
    COutputLock& operator=(const COutputLock&) = delete;
    ~COutputLock() { m_output.Unlock(); }

private:
    ILogIO& m_output;
};

inline int ILogIO::WriteLine(std::string_view text) {
    const COutputLock lock(*this);
    const int written = Write(text);
    return written + Write("\r\n");
}

} // namespace tpLogSys
