#pragma once

#include "foundation/Trace.h"

/// Runs `body` as a method of the audio file library that returns its value and throws its failure. The method is
/// named in the error records written meanwhile, and traced unless it is `Untraced`.
template <class Body>
decltype(auto) TpdCall(SMethod method, Body&& body) {
    HRESULT result = S_OK;
    const CFunctionLog scope(method, &result, ELogRoute::FileLibrary);
    try {
        return body();
    } catch (HRESULT failure) {
        result = failure;
        throw;
    }
}

/// For as long as it lives, error records go to the audio file library's log under this method's name.
class [[nodiscard]] CTpdLogScope : CFunctionLog {
public:
    explicit CTpdLogScope(const char* method) : CFunctionLog(Untraced(method), nullptr, ELogRoute::FileLibrary) {}
};
