/*
 * Holds the current sink in an atomic pointer and falls back to a default one, built at first
 * need, while none is installed.
 */
#include "foundation/log/LogSink.h"

#include <atomic>

namespace {

class CTpdLogImp final : public ITpdLog {
public:
    tpLogSys::CLogSystem& GetLogSystem() override { return m_silent; }
    bool IsBreakForAssert() const override { return true; }
    bool IsBreakForWarning() const override { return false; }
    bool IsBreakForThrow() const override { return true; }
    bool IsBreakForError() const override { return true; }
    bool IsBreakForJudge() const override { return false; }

private:
    // There is no filter and no error log path, so traces go to the null output and errors return
    // early.
    tpLogSys::CLogSystem m_silent{L"TpdUtil", {}, {.sizeLimit = 0x10000, .trim = true}};
};

std::atomic<ITpdLog*> g_sink = nullptr;

} // namespace

ITpdLog& GetTpdLog() {
    // Read once, so that a change of sink between the test and the use cannot yield null.
    if (ITpdLog* sink = g_sink) {
        return *sink;
    }
    static CTpdLogImp s_default;
    return s_default;
}

void SetTpdLog(ITpdLog* sink) {
    g_sink = sink;
}

bool IsTpdLogTraceEnabled() {
    return GetTpdLog().GetLogSystem().IsTraceEnabled();
}
