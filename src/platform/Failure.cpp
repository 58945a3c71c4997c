#include "platform/Failure.h"

void Fail(HRESULT failure) {
    throw failure;
}

HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(error);
}
