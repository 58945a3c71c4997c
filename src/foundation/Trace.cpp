/*
 * Keeps a per-thread chain of running methods and writes trace lines and error records on their
 * behalf. A scope puts itself into the thread's slot on entry and restores its predecessor on
 * exit, so scopes must end on their own thread in reverse order. The static writers look up the
 * innermost scope to learn the method name and the log to use. The thread's last error survives
 * all of this.
 */
#include "foundation/Trace.h"

#include "foundation/log/LogSink.h"
#include "foundation/log/MethodTrace.h"
#include "foundation/log/ModuleLog.h"

namespace {

/// Each thread's innermost scope. A slot of the system's, because `thread_local` is emulated here, and slow.
class CScopeSlot {
public:
    CScopeSlot() = default;
    CScopeSlot(const CScopeSlot&) = delete;
    CScopeSlot& operator=(const CScopeSlot&) = delete;
    ~CScopeSlot() { TlsFree(m_index); }

    CFunctionLog* Get() const { return static_cast<CFunctionLog*>(TlsGetValue(m_index)); }
    void Set(CFunctionLog* scope) const { TlsSetValue(m_index, scope); }

private:
    DWORD m_index = TlsAlloc();
};

const CScopeSlot g_innermost;

/// Logging must not disturb the error that its caller is about to read.
class CLastErrorKeeper {
public:
    ~CLastErrorKeeper() { SetLastError(m_error); }

private:
    DWORD m_error = GetLastError();
};

tpLogSys::CLogSystem& LogSystemOf(ELogRoute route) {
    tpLogSys::CLogSystem& moduleLog = GetModuleLog(); // also installs the file library's sink
    return route == ELogRoute::Module ? moduleLog : GetTpdLog().GetLogSystem();
}

bool IsTraceEnabled(ELogRoute route) {
    // Asked for on either route, because GetModuleLog also installs the file library's sink.
    const bool moduleTraces = GetModuleLog().IsTraceEnabled();
    return route == ELogRoute::Module ? moduleTraces : IsTpdLogTraceEnabled();
}

// "src/foundation/Event.cpp" gives "Event". Without a slash, npos + 1 wraps to 0 and the search
// starts at the front.
std::string_view StemOf(std::string_view path) {
    const std::string_view name = path.substr(path.find_last_of("/\\") + 1);
    return name.substr(0, name.rfind('.'));
}

} // namespace

CFunctionLog::CFunctionLog(SMethod method, const HRESULT* result, ELogRoute route) noexcept
    : m_method(method), m_route(route) {
    const CLastErrorKeeper keeper;
    m_outer = g_innermost.Get();
    g_innermost.Set(this);
    // If building the trace throws, m_trace stays null and the method runs untraced, but it is
    // still named in error records.
    Guarded([&] {
        if (method.level != SMethod::kNoLevel && IsTraceEnabled(route)) {
            const std::string_view name = method.name;
            // "CExample::Rename" gives "CExample"; a name without "::" is its own subject.
            const std::string_view subject = method.subject ? method.subject : name.substr(0, name.rfind("::"));
            m_trace = std::make_unique<tpLogSys::CMethodTrace>(subject, method.level, name, result, LogSystemOf(route));
        }
    });
}

CFunctionLog::~CFunctionLog() {
    const CLastErrorKeeper keeper;
    // The trace ends while this scope is still the innermost one; after that the outer scope takes
    // over again.
    m_trace.reset();
    g_innermost.Set(m_outer);
}

void CFunctionLog::WriteError(SLogText text, FormatArguments arguments) noexcept {
    if (!text.format) {
        return;
    }
    const CLastErrorKeeper keeper;
    Guarded([&] {
        const CFunctionLog* scope = g_innermost.Get();
        // Outside any scope, the record carries the stem of the source file as its method and goes
        // to the module's log.
        const std::string_view method = scope ? scope->m_method.name : StemOf(text.file);
        LogSystemOf(scope ? scope->m_route : ELogRoute::Module)
            .WriteErrorRecord(text.line, method, FormatList(text.format, arguments));
    });
}

void CFunctionLog::WriteTrace(const char* format, FormatArguments arguments) noexcept {
    const CLastErrorKeeper keeper;
    // An untraced inner scope silences these lines even when the method around it is being traced.
    if (const CFunctionLog* scope = g_innermost.Get(); scope && scope->m_trace && format) {
        Guarded([&] { scope->m_trace->WriteLine(FormatList(format, arguments)); });
    }
}
