// Inside the plug-in a failure travels as a thrown HRESULT; at every boundary it becomes a result again.
// foundation/Trace.h adds the forms that also write to the log.
#pragma once

#include "api/ResultCodes.h"

#include <new>
#include <type_traits>

[[noreturn]] void Fail(HRESULT failure);

/// Throws a failure; hands back a success, S_FALSE included.
inline HRESULT Check(HRESULT result) {
    if (FAILED(result)) {
        Fail(result);
    }
    return result;
}

template <class Condition>
void Require(const Condition& holds, HRESULT otherwise) {
    if (!holds) {
        Fail(otherwise);
    }
}

/// The result of a Win32 call that has just failed. Never a success, even when the call left no error behind.
HRESULT LastErrorResult();

/// Runs a body that returns an HRESULT or nothing, which counts as S_OK.
template <class Body>
HRESULT ResultOf(Body&& body) {
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        body();
        return S_OK;
    } else {
        static_assert(std::is_same_v<std::invoke_result_t<Body>, HRESULT>);
        return body();
    }
}

/// Runs `body` and answers its result, or the failure that it threw.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
    try {
        return ResultOf(body);
    } catch (HRESULT failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
