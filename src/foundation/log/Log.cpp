/*
 * Builds each log line as prefix, text and CRLF and hands it to the output in a single write. The
 * derived logs supply the prefix, and the trace log can also group lines by holding the output's
 * lock.
 */
#include "foundation/log/Log.h"

#include "platform/Format.h"

namespace tpLogSys {

void ILog::Write(std::string_view text) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    WriteWithTime(now, text);
}

void ILog::WriteWithTime(const SYSTEMTIME& time, std::string_view text) {
    m_output.Write(Prefix(time).append(text).append("\r\n"));
}

void CLog::BeginBlock() {
    ++m_blockDepth;
    m_output.Lock();
}

void CLog::EndBlock() {
    if (--m_blockDepth < 1) {
        // Only the outermost block flushes, and it does so while it still holds the output's lock.
        m_output.Flush();
    }
    m_output.Unlock();
}

std::string CLog::Prefix(const SYSTEMTIME& time) const {
    constexpr int kMaxBars = 63;
    constexpr std::string_view kBar = "\x84\xA0";
    std::string prefix = Format("[%08X][%04d/%02d/%02d(%02d:%02d:%02d.%03d)]", m_threadId, time.wYear, time.wMonth,
                                time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    // Indent 1 draws no bar, indent 3 draws two, and from indent 64 on it stays at 63.
    for (int bars = std::min(m_indent - 1, kMaxBars); bars > 0; --bars) {
        prefix += kBar;
    }
    return prefix;
}

std::string CErrorLog::Prefix(const SYSTEMTIME& time) const {
    return Format("[%04d/%02d/%02d %02d:%02d:%02d][%X] ", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute,
                  time.wSecond, GetCurrentProcessId());
}

} // namespace tpLogSys
