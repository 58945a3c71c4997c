#pragma once

#include "foundation/Event.h"
#include "platform/Failure.h"

/// Takes a name for as long as the event lives. E_PENDING when this or another process holds it already.
inline CKivEvent Reserve(std::wstring_view name) {
    CKivEvent event;
    bool taken = false;
    Require(SUCCEEDED(event.CreateWide(EEventReset::Auto, false, name, &taken)), E_FAIL);
    Require(!taken, E_PENDING);
    return event;
}
