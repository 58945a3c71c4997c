#pragma once

#include "foundation/log/LogSystem.h"

/// Where the audio file library logs, and at which kinds of record a debugger is to stop.
class ITpdLog {
public:
    virtual tpLogSys::CLogSystem& GetLogSystem() = 0;
    virtual bool IsBreakForAssert() const = 0;
    virtual bool IsBreakForWarning() const = 0;
    virtual bool IsBreakForThrow() const = 0;
    virtual bool IsBreakForError() const = 0;
    virtual bool IsBreakForJudge() const = 0;

protected:
    ~ITpdLog() = default;
};

ITpdLog& GetTpdLog();
/// The caller keeps the sink alive. Null installs the default sink, which writes nothing.
void SetTpdLog(ITpdLog* sink);
bool IsTpdLogTraceEnabled();
