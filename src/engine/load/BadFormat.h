#pragma once

#include "api/ResultCodes.h"
#include "foundation/Trace.h"

/// Runs a step of a load. Its own failure goes to the log; what is thrown is E_KIV_BADFORMAT.
template <class Step>
void OrBadFormat(Step&& step, SLogText text) {
    Require(SUCCEEDED(LogIfFailed(Guarded(step), text)), E_KIV_BADFORMAT);
}
