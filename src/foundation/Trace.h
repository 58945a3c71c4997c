// Tracing, logging a failure and turning exceptions into a result, each at the cost of one line:
//
//     HRESULT CExample::Rename(ItemId item, std::wstring_view title) {
//         return Traced("CExample::Rename", [&] {
//             Require(!title.empty(), E_INVALIDARG, "#ERROR# item %d", item);
//             Check(m_contents.SetTitle(item, title), "SetTitle() = 0x%08X");
//         });
//     }
//
// An error record names the innermost traced method of its thread. Texts are UTF-8 formats (platform/Format.h); the
// failure's code is always offered as one more argument behind the given ones. Nothing is formatted until it is
// written.
#pragma once

#include "platform/Failure.h"
#include "platform/Format.h"

#include <concepts>
#include <memory>

namespace tpLogSys {
class CMethodTrace;
} // namespace tpLogSys

/// A traced method. The log's filter matches its subject: unless one is given, what stands before the last "::" of its
/// name.
struct SMethod {
    static constexpr int kUsualLevel = 10;
    static constexpr int kNoLevel = -1;

    constexpr SMethod(const char* qualifiedName, int traceLevel = kUsualLevel, const char* subjectName = nullptr)
        : name(qualifiedName), level(traceLevel), subject(subjectName) {}

    const char* name;
    int level;
    const char* subject;
};

/// A method that is named in its error records but writes no trace lines.
constexpr SMethod Untraced(const char* qualifiedName) {
    return {qualifiedName, SMethod::kNoLevel};
}

/// A format, with the place where it was written.
struct SLogText {
    constexpr SLogText(const char* text, int sourceLine = __builtin_LINE(), const char* sourceFile = __builtin_FILE())
        : format(text), line(sourceLine), file(sourceFile) {}

    const char* format; // null writes nothing
    int line;
    const char* file;
};

/// Which log a scope writes to: the module's own, or the one behind the audio file library's sink.
enum class ELogRoute { Module, FileLibrary };

/// One run of a method: its entry and exit lines when the filter asks for them, and its name for error records.
class CFunctionLog {
public:
    /// `result` is read for the exit line; null for a method that has none.
    explicit CFunctionLog(SMethod method, const HRESULT* result = nullptr,
                          ELogRoute route = ELogRoute::Module) noexcept;
    CFunctionLog(const CFunctionLog&) = delete;
    CFunctionLog& operator=(const CFunctionLog&) = delete;
    ~CFunctionLog();

    /// Writes an error record for the calling thread's innermost scope. Keeps the thread's last error.
    static void WriteError(SLogText text, FormatArguments arguments) noexcept;
    /// Writes an inner line when that scope is being traced. Keeps the thread's last error.
    static void WriteTrace(const char* format, FormatArguments arguments) noexcept;

private:
    SMethod m_method;
    ELogRoute m_route;
    CFunctionLog* m_outer;
    std::unique_ptr<tpLogSys::CMethodTrace> m_trace; // null unless tracing is on
};

template <class... Arguments>
void TraceLine(const char* format, const Arguments&... arguments) noexcept {
    CFunctionLog::WriteTrace(format, {arguments...});
}

/// Writes an error record and goes on.
template <class... Arguments>
void AppendLogText(SLogText text, const Arguments&... arguments) noexcept {
    CFunctionLog::WriteError(text, {arguments...});
}

/// A check that does not stop the method: writes an error record only when the value that it tests is zero.
template <std::integral Tested, class... Arguments>
void AppendLogText(Tested tested, SLogText text, const Arguments&... arguments) noexcept {
    if (tested == 0) {
        AppendLogText(text, arguments...);
    }
}

/// Writes an error record when `result` is a failure, and hands it back either way.
template <class... Arguments>
HRESULT LogIfFailed(HRESULT result, SLogText text, const Arguments&... arguments) noexcept {
    if (FAILED(result)) {
        AppendLogText(text, arguments..., result);
    }
    return result;
}

/// Writes an error record and throws `failure`.
template <class... Arguments>
[[noreturn]] void AppendLogTextAndThrow(HRESULT failure, SLogText text, const Arguments&... arguments) {
    AppendLogText(text, arguments..., failure);
    Fail(failure);
}

template <class... Arguments>
HRESULT Check(HRESULT result, SLogText text, const Arguments&... arguments) {
    return Check(LogIfFailed(result, text, arguments...));
}

template <class Condition, class... Arguments>
void Require(const Condition& holds, HRESULT otherwise, SLogText text, const Arguments&... arguments) {
    if (!holds) {
        AppendLogTextAndThrow(otherwise, text, arguments...);
    }
}

/// The value of `step`. A failure that it throws is recorded and thrown on.
template <class Step, class... Arguments>
decltype(auto) Logged(Step&& step, SLogText text, const Arguments&... arguments) {
    try {
        return step();
    } catch (HRESULT failure) {
        AppendLogTextAndThrow(failure, text, arguments...);
    }
}

/// Runs `body`, which returns an HRESULT or nothing, as a traced method that throws nothing.
template <ELogRoute Route = ELogRoute::Module, class Body>
HRESULT Traced(SMethod method, Body&& body) noexcept {
    HRESULT result = S_OK;
    const CFunctionLog scope(method, &result, Route);
    result = Guarded(body);
    return result;
}

/// The same; a failure that `body` throws, as opposed to one that it returns, is recorded with `onThrow`.
template <ELogRoute Route = ELogRoute::Module, class Body>
HRESULT Traced(SMethod method, SLogText onThrow, Body&& body) noexcept {
    return Traced<Route>(method, [&] { return Logged([&] { return ResultOf(body); }, onThrow); });
}

/// `Traced` for the audio file library.
template <class Body>
HRESULT TpdTraced(SMethod method, Body&& body) noexcept {
    return Traced<ELogRoute::FileLibrary>(method, body);
}
