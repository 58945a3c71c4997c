#pragma once

#include "api/Win32.h"

/// An in-process lock. Its holder may take it again.
class CKivCriticalSection {
public:
    CKivCriticalSection() { InitializeCriticalSection(&m_section); }
    CKivCriticalSection(const CKivCriticalSection&) = delete;
    CKivCriticalSection& operator=(const CKivCriticalSection&) = delete;
    ~CKivCriticalSection() { DeleteCriticalSection(&m_section); }

    void Lock() { EnterCriticalSection(&m_section); }
    void Unlock() { LeaveCriticalSection(&m_section); }

private:
    friend class CKivCondition;

    CRITICAL_SECTION m_section{};
};

/// Lets a holder of a critical section wait until another holder wakes it. It needs no kernel object, so a hand-over
/// between two threads costs far less than one through an event.
class CKivCondition {
public:
    CKivCondition() = default;
    CKivCondition(const CKivCondition&) = delete;
    CKivCondition& operator=(const CKivCondition&) = delete;

    /// The caller holds `section` once; the wait releases it, and it is held again on return. A wake can be spurious.
    void Wait(CKivCriticalSection& section) { SleepConditionVariableCS(&m_condition, &section.m_section, INFINITE); }
    void WakeAll() { WakeAllConditionVariable(&m_condition); }

private:
    CONDITION_VARIABLE m_condition = CONDITION_VARIABLE_INIT;
};

class [[nodiscard]] CKivAutoLock {
public:
    explicit CKivAutoLock(CKivCriticalSection& section) : m_section(section) { m_section.Lock(); }
    CKivAutoLock(const CKivAutoLock&) = delete;
    CKivAutoLock& operator=(const CKivAutoLock&) = delete;
    ~CKivAutoLock() { m_section.Unlock(); }

private:
    CKivCriticalSection& m_section;
};
