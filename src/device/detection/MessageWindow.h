#pragma once

#include "platform/Thread.h"

#include <functional>

/// A hidden top-level window on a thread of its own, because the system sends its broadcasts only to such windows.
class CKivMessageWindow {
public:
    using Handler = std::function<HRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

    /// They run on the window's thread; any may be empty.
    struct SHandlers {
        Handler suspend;
        Handler resume;
        Handler deviceChange;
        Handler deviceMode;
        Handler timer;
    };

    ~CKivMessageWindow() { Destroy(); }

    /// Returns once the window exists. That it could not be made is no failure: no message arrives then.
    HRESULT StartMessageThread(SHandlers handlers);
    void Destroy();

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;
    void MessageLoop(const std::function<void()>& onReady);

    SHandlers m_handlers;
    HWND m_window = nullptr;
    CThread m_thread;
};
