#pragma once

#include "device/Drive.h"
#include "foundation/Event.h"
#include "platform/Thread.h"

#include <atomic>

/// Deletes all that a drive or its audio folder holds, on a thread of its own. Destroying the job stops it.
class CEraseJob {
public:
    /// Throws E_PENDING while any process has a job for the device.
    CEraseJob(const std::wstring& deviceId, SDrive drive, bool audioFolderOnly);
    ~CEraseJob();

    LONG Handle() const { return HandleToLong(m_thread.Handle()); }

    /// In bytes, measured by the free space gained. Answers the worker's failure, if it has had one, unless the free
    /// space cannot be measured.
    HRESULT GetErasingStatus(LONGLONG& done, LONGLONG& total);
    /// E_KIV_INVALIDSTATE while the erase is seen to be running; otherwise waits for the worker's result.
    HRESULT Finish();

private:
    SDrive m_drive;
    CKivEvent m_reservation;
    LONGLONG m_freeAtStart = 0;
    LONGLONG m_total = 0;
    LONGLONG m_done = 0; // stays once it has reached the total, so that a caller who saw that can end the job
    std::atomic<bool> m_stop = false;
    std::atomic<HRESULT> m_result = S_FALSE; // until the worker has ended
    CThread m_thread;
};
