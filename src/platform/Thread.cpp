/*
 * Runs a function on a thread of its own, from the suspended start to the join that closes the
 * handle.
 */
#include "platform/Thread.h"

#include "platform/Failure.h"

#include <process.h>

HRESULT CThread::Start(std::function<void()> body) {
    // The earlier thread may still be running m_body, so it must end before the function is
    // replaced.
    Join();
    m_body = std::move(body);
    // Suspended, so that the body already sees its own handle.
    m_handle = CHandle(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Run, this, CREATE_SUSPENDED, nullptr)));
    if (!m_handle) {
        return E_FAIL;
    }
    ResumeThread(m_handle.Get());
    return S_OK;
}

bool CThread::Wait(DWORD timeoutMs) const {
    return !m_handle || WaitForSingleObject(m_handle.Get(), timeoutMs) == WAIT_OBJECT_0;
}

void CThread::Join() {
    Wait();
    m_handle.Close();
}

unsigned __stdcall CThread::Run(void* self) {
    return static_cast<unsigned>(Guarded(static_cast<CThread*>(self)->m_body));
}
