#pragma once

#include "platform/Thread.h"
#include "sim/converters/HandOut.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace sim {

/// What the scripted components answer, whichever of them the plug-in creates.
struct SConverterScript {
    PcFileProperties properties;
    STvrPackagedFileInfo packagedFile{};
    Bytes header;                     // empty hands out no block
    std::optional<Bytes> finalHeader; // else the same again
    std::vector<Bytes> blocks;
    std::optional<ULONG> total; // else the blocks' sum
    /// Hears of each call first, on the caller's thread, in the words of `Calls`. It may block; a failure is the
    /// answer.
    std::function<HRESULT(const std::string& call)> onCall;
};

/// While it lives, doubles take the place of all PC-file components and brokers, for the multithreaded apartment of
/// this process. They read no file. Change the script only while no transfer runs.
class CScriptedConverters {
public:
    CScriptedConverters();
    CScriptedConverters(const CScriptedConverters&) = delete;
    CScriptedConverters& operator=(const CScriptedConverters&) = delete;
    ~CScriptedConverters();

    /// Oldest first: a class's name for its creation, "readData", "init(a.wma, 0xFFFF)". Paths have no folder.
    std::vector<std::string> Calls() const;
    void ForgetCalls();
    /// For the doubles.
    HRESULT OnCall(const std::string& call);

    SConverterScript script;

private:
    std::vector<DWORD> m_registrations;
    mutable CSlimLock m_lock; // guards m_calls
    std::vector<std::string> m_calls;
};

} // namespace sim
