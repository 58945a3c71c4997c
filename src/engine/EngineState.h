#pragma once

#include "engine/library/Library.h"
#include "engine/player/DatabaseMode.h"
#include "engine/player/Player.h"
#include "foundation/Lock.h"
#include "foundation/Trace.h"

#include <atomic>
#include <memory>

enum class EOperationType { None = 0, Transfer = 1, Delete = 4, Erase = 16, Commit = 32 };

/// What the front of an engine shares with its loader and its operations, and the checks that admit a call.
class CEngineState {
public:
    CPlayer player; // fixed once the engine is initialised

    // Touched only by the dispatcher's calls, which come one at a time.
    bool inTransaction = false;
    EOperationType operation = EOperationType::None;

    /// A database has been set up for the medium; it may still be loading.
    std::atomic<bool> mediumInserted = false;

    /// Guards the members below and all that the library holds. Nobody waits for another thread while holding it.
    CKivCriticalSection databaseLock;
    CDatabaseMode mode{player};
    std::unique_ptr<CLibrary> library;
    bool cacheCompleted = false;
    HRESULT loadResult = S_OK;

    HRESULT CanGetContentsInfo() const;

    /// Throws unless a medium is loaded and a transaction open.
    void RequireTransaction() const;
    /// The same, and no operation may be registered.
    void RequireIdleTransaction() const;
    /// The same as `RequireTransaction`, and neither a commit nor an erase may be registered: they would lose an edit.
    void RequireEditableTransaction() const;

    /// The library, once it is loaded; before that, throws the load's failure. The caller holds the database lock.
    CLibrary& LoadedLibrary(SLogText whenIncomplete = nullptr) const;
};

/// Holds the database lock and lends the loaded library.
class [[nodiscard]] CLockedLibrary {
public:
    explicit CLockedLibrary(CEngineState& state) : m_lock(state.databaseLock), m_library(state.LoadedLibrary()) {}

    CLibrary& operator*() const { return m_library; }
    CLibrary* operator->() const { return &m_library; }

private:
    CKivAutoLock m_lock;
    CLibrary& m_library;
};

/// The same for an edit, which the database mode must allow.
class [[nodiscard]] CEditableLibrary : public CLockedLibrary {
public:
    explicit CEditableLibrary(CEngineState& state) : CLockedLibrary(state) { state.mode.RequireEditAllowed(); }
};
