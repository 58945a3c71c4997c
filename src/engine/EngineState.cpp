/*
 * Admits or refuses calls by checks that build on each other: medium, then transaction, then
 * operation. `CanGetContentsInfo` returns its answer, while the others throw. The library is
 * checked apart, under the caller's lock.
 */
#include "engine/EngineState.h"

namespace {

constexpr int kChattyLevel = 30;

} // namespace

HRESULT CEngineState::CanGetContentsInfo() const {
    return Traced({"CkoDeviceFormatTolvo::CanGetContentsInfo", kChattyLevel},
                  [&] { return mediumInserted ? S_OK : E_KIV_MEDIUMNOTFOUND; });
}

void CEngineState::RequireTransaction() const {
    Check(CanGetContentsInfo());
    Require(inTransaction, E_KIV_INVALIDSTATE);
}

void CEngineState::RequireIdleTransaction() const {
    RequireTransaction();
    Require(operation == EOperationType::None, E_KIV_INVALIDSTATE);
}

void CEngineState::RequireEditableTransaction() const {
    RequireTransaction();
    Require(operation != EOperationType::Commit && operation != EOperationType::Erase, E_KIV_INVALIDSTATE);
}

CLibrary& CEngineState::LoadedLibrary(SLogText whenIncomplete) const {
    Require(library, E_KIV_MEDIUMNOTFOUND);
    // A load still running, with `loadResult` at S_OK, gives E_FAIL; a failed one gives its own
    // code.
    Require(cacheCompleted, FAILED(loadResult) ? loadResult : E_FAIL, whenIncomplete, loadResult);
    return *library;
}
