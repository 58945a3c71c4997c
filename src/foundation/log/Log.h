#pragma once

#include "api/Win32.h"
#include "foundation/log/LogIO.h"

#include <string>

namespace tpLogSys {

/// Turns texts, already in code page 932, into the lines of an output.
class ILog {
public:
    explicit ILog(ILogIO& output) : m_output(output) {}
    virtual ~ILog() = default;

    void Write(std::string_view text);
    void WriteWithTime(const SYSTEMTIME& time, std::string_view text);

protected:
    virtual std::string Prefix(const SYSTEMTIME& time) const = 0;

    ILogIO& m_output;
};

/// The trace of one thread, used by that thread alone.
class CLog final : public ILog {
public:
    CLog(DWORD threadId, ILogIO& output) : ILog(output), m_threadId(threadId) {}

    void IndentUp() { ++m_indent; }
    void IndentDown() { m_indent -= m_indent > 0 ? 1 : 0; }
    /// Keeps other threads' lines out until `EndBlock`.
    void BeginBlock();
    void EndBlock();
    DWORD GetThreadId() const { return m_threadId; }

private:
    std::string Prefix(const SYSTEMTIME& time) const override;

    DWORD m_threadId;
    int m_indent = 0;
    int m_blockDepth = 0;
};

class CErrorLog final : public ILog {
public:
    using ILog::ILog;

private:
    std::string Prefix(const SYSTEMTIME& time) const override;
};

} // namespace tpLogSys
