#include "sim/player/IoMonitor.h"

#include "platform/Text.h"

namespace sim {

bool CIoGate::WaitUntilReached() const {
    constexpr DWORD kPatienceMs = 30'000;
    return WaitForSingleObject(m_events->reached.Get(), kPatienceMs) == WAIT_OBJECT_0;
}

void CIoGate::Release() const {
    SetEvent(m_events->released.Get());
}

CIoGate CIoMonitor::Hold(SIoSelector calls) {
    const auto events = std::make_shared<CIoGate::SEvents>();
    Before(std::move(calls), [events](const std::wstring&) {
        SignalObjectAndWait(events->reached.Get(), events->released.Get(), INFINITE, FALSE);
    });
    return CIoGate(events);
}

void CIoMonitor::Add(SIoSelector calls, SVerdict verdict, Action action) {
    calls.path = ToUpperAscii(calls.path);
    const std::scoped_lock lock(m_lock);
    m_rules.push_back({std::move(calls), verdict, std::move(action)});
}

void CIoMonitor::Reset() {
    const std::scoped_lock lock(m_lock);
    m_rules.clear();
    m_counts.clear();
    m_paths.clear();
    m_bytes.clear();
    m_callsByPath.clear();
    m_faultCount = 0;
}

int CIoMonitor::Count(EIo kind) const {
    const std::scoped_lock lock(m_lock);
    return m_counts[kind];
}

int CIoMonitor::FaultCount() const {
    const std::scoped_lock lock(m_lock);
    return m_faultCount;
}

std::vector<std::wstring> CIoMonitor::Paths(EIo kind) const {
    const std::scoped_lock lock(m_lock);
    return m_paths[kind];
}

ULONGLONG CIoMonitor::Bytes(EIo kind) const {
    const std::scoped_lock lock(m_lock);
    return m_bytes[kind];
}

std::map<std::wstring, std::map<EIo, int>> CIoMonitor::CallsByPath() const {
    const std::scoped_lock lock(m_lock);
    return m_callsByPath;
}

CIoMonitor::SVerdict CIoMonitor::OnCall(EIo kind, const std::wstring& path) {
    SVerdict verdict;
    std::vector<Action> actions;
    std::unique_lock lock(m_lock);
    ++m_counts[kind];
    if (!path.empty()) {
        ++m_callsByPath[ToUpperAscii(path)][kind];
    }
    for (SRule& rule : m_rules) {
        const bool matches = rule.calls.kind == kind && ToUpperAscii(path).find(rule.calls.path) != std::wstring::npos;
        if (!matches || (rule.calls.nth != SIoSelector::kEvery && ++rule.seen != rule.calls.nth)) {
            continue;
        }
        if (rule.action) {
            actions.push_back(rule.action);
        } else {
            verdict = rule.verdict;
            ++m_faultCount;
        }
    }
    lock.unlock();
    for (const Action& action : actions) {
        action(path);
    }
    return verdict;
}

void CIoMonitor::OnChanged(EIo kind, const std::wstring& path) {
    const std::scoped_lock lock(m_lock);
    std::vector<std::wstring>& paths = m_paths[kind];
    if (kind != EIo::Write || paths.empty() || paths.back() != path) {
        paths.push_back(path);
    }
}

void CIoMonitor::OnTransferred(EIo kind, ULONGLONG bytes) {
    const std::scoped_lock lock(m_lock);
    m_bytes[kind] += bytes;
}

} // namespace sim
