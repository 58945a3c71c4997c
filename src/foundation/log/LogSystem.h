#pragma once

#include "foundation/Lock.h"
#include "foundation/log/Configuration.h"
#include "foundation/log/ErrorLogFile.h"
#include "foundation/log/Log.h"

#include <map>

namespace tpLogSys {

/// A trace, with a log for each thread, and an error log. Texts come in as UTF-8, and are written in code page 932 and
/// cut at 1023 bytes.
class CLogSystem {
public:
    CLogSystem(std::wstring name, CLogSysInfo configuration, SErrorLogFile errorLog)
        : m_name(std::move(name)), m_configuration(std::move(configuration)), m_errorLog(std::move(errorLog)) {}

    const COutputLogState& Filter() const { return m_configuration.filter; }
    bool IsTraceEnabled() const { return Filter().HasFilters(); }

    /// The calling thread's log, which lives as long as the system.
    CLog& GetThreadLog(const std::wstring& logName);
    CLog& GetThreadLog() { return GetThreadLog(m_name); }

    void Write(std::string_view text);
    void WriteError(std::string_view text);
    /// To the error log and, whatever the filter says, to the trace.
    void WriteErrorRecord(int sourceLine, std::string_view method, std::string_view message);

private:
    struct CLogEntry {
        std::unique_ptr<ILogIO> output;
        std::map<DWORD, CLog> threadLogs;
    };

    void WriteHeaderOnce(CErrorLog& log);

    const std::wstring m_name;
    const CLogSysInfo m_configuration;
    const SErrorLogFile m_errorLog;

    CKivCriticalSection m_lock; // guards the rest and the error log; taken before an output's lock
    std::map<std::wstring, CLogEntry> m_entries;
    CHandle m_headerMutex; // never owned: that it exists says that this process has written its header
};

} // namespace tpLogSys
