#pragma once

#include "foundation/log/LogSystem.h"
#include "platform/Format.h"

namespace tpLogSys {

/// The entry, inner and exit lines of one run of a method, when the filter matches it.
class CMethodTrace {
public:
    /// `result` is read for the exit line; null for a method that has none.
    CMethodTrace(std::string_view subject, int level, std::string_view method, const HRESULT* result,
                 CLogSystem& system)
        : m_system(system), m_log(system.Filter().Match(subject, level) ? &system.GetThreadLog() : nullptr),
          m_method(method), m_result(result) {
        if (m_log) {
            m_log->IndentUp();
            m_system.Write(Format("┌ %s()", m_method));
        }
    }
    CMethodTrace(const CMethodTrace&) = delete;
    CMethodTrace& operator=(const CMethodTrace&) = delete;

    ~CMethodTrace() {
        if (m_log) {
            Guarded([&] {
                m_system.Write(m_result ? Format("└ %s() : return 0x%08X [%d]", m_method, *m_result, *m_result)
                                        : Format("└ %s()", m_method));
            });
            m_log->IndentDown();
        }
    }

    void WriteLine(std::string_view text) {
        if (m_log) {
            m_system.Write(Format("│ %s", text));
        }
    }

    void BeginBlock() {
        if (m_log) {
            m_log->BeginBlock();
        }
    }

    void EndBlock() {
        if (m_log) {
            m_log->EndBlock();
        }
    }

private:
    CLogSystem& m_system;
    CLog* m_log; // null when the filter does not match
    std::string_view m_method;
    const HRESULT* m_result;
};

} // namespace tpLogSys
