/*
 * Routes texts to a trace output, shared by the threads that use one log name, and to an error log
 * file, converting them to code page 932 first. A trace looks up the calling thread's log under
 * the lock but writes after releasing it. An error holds the lock throughout, and a header may go
 * ahead of the first one.
 */
#include "foundation/log/LogSystem.h"

#include "foundation/StringReplacer.h"
#include "platform/Files.h"
#include "platform/Format.h"

namespace tpLogSys {
namespace {

std::string ToLogText(std::string_view utf8) {
    constexpr std::size_t kLongestText = 1023;
    return ToNarrow(ToWide(utf8, CP_UTF8), kShiftJisCodePage).substr(0, kLongestText);
}

SYSTEMTIME ProcessStartTime() {
    FILETIME creation{};
    FILETIME unused{};
    FILETIME local{};
    SYSTEMTIME time{};
    // These times are in UTC, hence the conversion to the local time that the other lines carry.
    GetProcessTimes(GetCurrentProcess(), &creation, &unused, &unused, &unused);
    FileTimeToLocalFileTime(&creation, &local);
    FileTimeToSystemTime(&local, &time);
    return time;
}

} // namespace

CLog& CLogSystem::GetThreadLog(const std::wstring& logName) {
    const CKivAutoLock lock(m_lock);
    CLogEntry& entry = m_entries[logName];
    if (!entry.output) {
        entry.output = m_configuration.factory->CreateIO(logName);
    }
    const DWORD thread = GetCurrentThreadId();
    // Map nodes do not move, so the reference stays good after the lock is released and other
    // threads add their logs.
    return entry.threadLogs.try_emplace(thread, thread, *entry.output).first->second;
}

void CLogSystem::Write(std::string_view text) {
    GetThreadLog().Write(ToLogText(text));
}

void CLogSystem::WriteError(std::string_view text) {
    if (m_errorLog.path.empty()) {
        return;
    }
    const CKivAutoLock lock(m_lock);
    COutputErrorLogIO output(m_errorLog);
    CErrorLog log(output);
    WriteHeaderOnce(log);
    log.Write(ToLogText(text));
}

void CLogSystem::WriteErrorRecord(int sourceLine, std::string_view method, std::string_view message) {
    WriteError(Format("%05d:[%s] %s", sourceLine, method, message));
    Write(Format("│ %s", message));
}

void CLogSystem::WriteHeaderOnce(CErrorLog& log) {
    if (m_headerMutex) {
        return;
    }
    const std::wstring name = CKivStringReplacer::ReplaceCharsWide(
        FormatWide("TPLOGSYS_ERRORLOG:%08X:%s", GetCurrentProcessId(), m_errorLog.path), L"\\:.", L"_");
    // Clears an older ERROR_ALREADY_EXISTS, which the test below would take for a header already
    // written.
    SetLastError(ERROR_SUCCESS);
    m_headerMutex = CHandle(CreateMutexW(nullptr, FALSE, name.c_str()));
    // Another log system in this process with the same path may have made the mutex first, and the
    // header is then left to it.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        constexpr std::size_t kRuleLength = 79;
        const std::string rule(kRuleLength, '-');
        for (const std::string& line : {rule, ToNarrow(ModulePath(nullptr), kShiftJisCodePage), rule}) {
            log.WriteWithTime(ProcessStartTime(), line);
        }
    }
}

} // namespace tpLogSys
