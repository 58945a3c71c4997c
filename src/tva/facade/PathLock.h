#pragma once

#include "platform/Handle.h"

#include <string_view>

/// Holds the lock of one track file's path against all threads and processes of the logon session.
///
/// It is a semaphore and must not become a mutex: a transfer takes it on one thread and gives it up on another, and
/// the first thread's own readers have to wait for it meanwhile.
class CPathLock {
public:
    /// Waits without a time limit. Holds nothing when the system has no semaphore to give.
    explicit CPathLock(std::wstring_view path);
    CPathLock(const CPathLock&) = delete;
    CPathLock& operator=(const CPathLock&) = delete;
    ~CPathLock();

    bool IsHeld() const { return static_cast<bool>(m_semaphore); }

private:
    CHandle m_semaphore;
};
