#pragma once

#include <utility>

/// Runs an action, which must not throw, when the scope is left, unless it was dismissed.
template <class Action>
class [[nodiscard]] CScopeExit {
public:
    explicit CScopeExit(Action action) : m_action(std::move(action)) {}
    CScopeExit(const CScopeExit&) = delete;
    CScopeExit& operator=(const CScopeExit&) = delete;
    ~CScopeExit() {
        if (m_armed) {
            m_action();
        }
    }

    void Dismiss() { m_armed = false; }

private:
    Action m_action;
    bool m_armed = true;
};
