#include "device/detection/MessageWindow.h"

#include "foundation/Event.h"
#include "platform/Format.h"

#include <memory>

namespace {

constexpr WPARAM kSuspend = 4;
constexpr WPARAM kStandby = 5;
constexpr WPARAM kResumeCritical = 6;
constexpr WPARAM kResumeStandby = 8;

} // namespace

HRESULT CKivMessageWindow::StartMessageThread(SHandlers handlers) {
    return Guarded([&] {
        m_handlers = std::move(handlers);
        const auto ready = std::make_shared<CKivEvent>();
        Check(ready->Create(EEventReset::Auto));
        if (FAILED(m_thread.Start([this, ready] { MessageLoop([&] { ready->Set(); }); }))) {
            return LastErrorResult();
        }
        return ready->Wait(INFINITE);
    });
}

void CKivMessageWindow::Destroy() {
    if (const HWND window = std::exchange(m_window, nullptr)) {
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    m_thread.Join();
}

void CKivMessageWindow::MessageLoop(const std::function<void()>& onReady) {
    // A class for this window alone, so that none outlives the module that holds its procedure.
    const std::wstring className = FormatWide("KivMessageWindow:%X", GetCurrentThreadId());
    const WNDCLASSW windowClass{
        .lpfnWndProc = WindowProcedure, .hInstance = GetModuleHandleW(nullptr), .lpszClassName = className.c_str()};
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, className.c_str(), nullptr, WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                        windowClass.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_window = window;
    onReady();
    for (MSG message; window && GetMessageW(&message, nullptr, 0, 0) > 0;) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    UnregisterClassW(className.c_str(), windowClass.hInstance);
}

LRESULT CKivMessageWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const auto* self = reinterpret_cast<const CKivMessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self ? self->ProcessWindowMessage(window, message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CKivMessageWindow::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    const auto call = [&](const Handler& handler) {
        return handler && FAILED(Guarded([&] { return handler(message, wParam, lParam); })) ? -1 : 0;
    };
    switch (message) {
    case WM_POWERBROADCAST:
        if (wParam == kSuspend || wParam == kStandby) {
            return call(m_handlers.suspend);
        }
        return wParam >= kResumeCritical && wParam <= kResumeStandby ? call(m_handlers.resume) : 0;
    case WM_DEVICECHANGE:
        return call(m_handlers.deviceChange);
    case WM_DEVMODECHANGE:
        return call(m_handlers.deviceMode);
    case WM_TIMER:
        return call(m_handlers.timer);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}
