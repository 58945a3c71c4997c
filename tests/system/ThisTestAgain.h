// The current test, run again by another process, for what only a second process on the same medium shows.
#pragma once

#include "platform/Handle.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <string>

/// Runs the current test again in `program`, with `variable` set for it, in `folder` when one is given, on this
/// process's console. Answers its exit code, or the error that kept it from starting.
inline DWORD RunThisTestAgain(const std::wstring& program, const wchar_t* variable, const wchar_t* folder = nullptr) {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::wstring command =
        L'"' + program + L"\" --gtest_filter=" + ToWide(test.test_suite_name()) + L'.' + ToWide(test.name());
    SetEnvironmentVariableW(variable, L"1");
    STARTUPINFOW startup{.cb = sizeof(startup), .dwFlags = STARTF_USESTDHANDLES};
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL created =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder, &startup, &started);
    SetEnvironmentVariableW(variable, nullptr);
    if (!created) {
        return GetLastError();
    }
    const CHandle process(started.hProcess);
    const CHandle thread(started.hThread);
    DWORD exitCode = ERROR_PROCESS_ABORTED;
    WaitForSingleObject(process.Get(), INFINITE);
    GetExitCodeProcess(process.Get(), &exitCode);
    return exitCode;
}
