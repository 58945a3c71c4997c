#pragma once

#include "platform/Handle.h"

#include <functional>

/// A lock for `std::scoped_lock` and `std::unique_lock`. Unlike `std::mutex` here, it waits without a kernel object and
/// without calling `Sleep`.
class CSlimLock {
public:
    CSlimLock() = default;
    CSlimLock(const CSlimLock&) = delete;
    CSlimLock& operator=(const CSlimLock&) = delete;

    void lock() { AcquireSRWLockExclusive(&m_lock); }
    bool try_lock() { return TryAcquireSRWLockExclusive(&m_lock) != FALSE; }
    void unlock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
};

/// Owns one thread and waits for it when destroyed. Declare it after the members that the thread uses, or join it in
/// the destructor's body.
class CThread {
public:
    CThread() = default;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;
    ~CThread() { Join(); }

    /// Joins an earlier thread first. E_FAIL when the system starts none. No exception leaves `body`'s thread.
    [[nodiscard]] HRESULT Start(std::function<void()> body);

    /// True from `Start` until `Join`, also when the thread has ended.
    bool IsStarted() const { return static_cast<bool>(m_handle); }
    /// True when the thread ended in time, or none was started. Several threads may wait at once.
    bool Wait(DWORD timeoutMs = INFINITE) const;
    /// Waits for the thread and forgets it.
    void Join();

    HANDLE Handle() const { return m_handle.Get(); }

private:
    static unsigned __stdcall Run(void* self);

    std::function<void()> m_body;
    CHandle m_handle;
};

/// Keeps the calling thread in a COM apartment for a scope.
class CComApartment {
public:
    explicit CComApartment(COINIT model = COINIT_MULTITHREADED) : m_result(CoInitializeEx(nullptr, model)) {}
    CComApartment(const CComApartment&) = delete;
    CComApartment& operator=(const CComApartment&) = delete;
    ~CComApartment() {
        if (SUCCEEDED(m_result)) {
            CoUninitialize();
        }
    }

    HRESULT Result() const { return m_result; }

private:
    HRESULT m_result;
};
