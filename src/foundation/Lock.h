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
    CRITICAL_SECTION m_section{};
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
