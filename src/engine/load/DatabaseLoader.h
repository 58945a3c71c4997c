#pragma once

#include "engine/EngineState.h"
#include "platform/Thread.h"

/// Only the trace tells these apart.
enum EDatabaseLoadingType {
    eDbLoadingForRead,
    eDbLoadingForFormat,
    eDbLoadingForRebuildFunction,
    eDbLoadingForRebuildDatabase,
};

/// Brings an engine's library into being and fills it from the player's files, on a thread of its own.
class CDatabaseLoader {
public:
    explicit CDatabaseLoader(CEngineState& state) : m_state(state) {}

    /// Starts afresh. Normally returns once the loading thread holds the database lock, so that every later call waits
    /// for the load.
    HRESULT LoadDatabase();
    /// Waits for a load, then drops the library.
    void Unload();

    /// Replaces the library by an empty one, which keeps the player's answer about its change log. The caller holds the
    /// database lock.
    HRESULT McInit();
    /// Fills the empty library, on the calling thread. A malformed database is no failure: the medium is then shown as
    /// empty, with FormatLegal false.
    HRESULT Loading(EDatabaseLoadingType type);

private:
    void BeginLoading();
    void CacheDatabase();

    CEngineState& m_state;
    CThread m_thread;
};
