#include "foundation/OsVersion.h"
#include "foundation/Registry.h"
#include "foundation/Security.h"
#include "foundation/log/LogSystem.h"
#include "foundation/log/ModuleLog.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "tests/foundation/LogLines.h"

#include <shlobj.h>

using namespace tpLogSys;

namespace {

class ErrorLog : public testing::Test {
protected:
    void Append(std::string_view text, DWORD sizeLimit, bool trim) const {
        COutputErrorLogIO({m_file, sizeLimit, trim}).Write(text);
    }

    CTempFolder m_folder;
    const std::filesystem::path m_file = m_folder / "Errors.log";
    const std::filesystem::path m_backup = m_folder / "Errors.log.bak";
};

TEST_F(ErrorLog, AProcessWritesItsHeaderOnce) {
    // What says that this process has written its header: a mutex named after the process and the file.
    std::wstring mutexName = FormatWide("TPLOGSYS_ERRORLOG:%08X:", GetCurrentProcessId()) + m_file.wstring();
    std::ranges::replace_if(
        mutexName, [](wchar_t unit) { return unit == L'\\' || unit == L':' || unit == L'.'; }, L'_');
    const auto headerWritten = [&] {
        return static_cast<bool>(CHandle(OpenMutexW(SYNCHRONIZE, FALSE, mutexName.c_str())));
    };

    CLogSystem first(L"First", {}, {m_file, 0x10000});
    CLogSystem second(L"Second", {}, {m_file, 0x10000});
    EXPECT_FALSE(headerWritten());
    first.WriteError("one");
    EXPECT_TRUE(headerWritten());
    first.WriteError("two");
    second.WriteError("three");

    const std::string rule = " " + std::string(79, '-');
    EXPECT_THAT(LinesOf(ReadText(m_file)),
                testing::ElementsAre(rule, " " + ToNarrow(ModulePath(nullptr)), rule, " one", " two", " three"));
}

TEST_F(ErrorLog, MovesAsideOneByteOverItsLimit) {
    WriteAllBytes(m_backup, AsBytes("the generation before"));
    SetFileAttributesW(m_backup.c_str(), FILE_ATTRIBUTE_READONLY);

    Append("12345678\r\n", 10, false);
    EXPECT_EQ(ReadText(m_file), "12345678\r\n");

    Append("x", 10, false);
    EXPECT_FALSE(exists(m_file));
    EXPECT_EQ(ReadText(m_backup), "12345678\r\nx");

    Append("new\r\n", 10, false);
    EXPECT_EQ(ReadText(m_file), "new\r\n");
}

TEST_F(ErrorLog, TrimmingDropsWholeLinesFromTheFront) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"first\r\nsecond\r\n", "first\r\nsecond\r\n"},
        {"first\r\nsecond\r\nthird\r\n", "second\r\nthird\r\n"},
        {"one line that is too long\r\n", ""},
        {"no line end\nanywhere\rat all", ""},
        {"leaves four bytes\r\nab\r\n", ""},
    };
    for (const auto& [written, kept] : cases) {
        std::filesystem::remove(m_file);
        Append(written, 15, true);
        EXPECT_EQ(ReadText(m_file), kept);
    }
    EXPECT_FALSE(exists(m_backup));
}

TEST_F(ErrorLog, WaitsForWhoeverHoldsTheMachinesMutex) {
    const CHandle mutex = OpenSharedMutex(L"Global\\COutputErrorLogIO::Errors");
    ASSERT_EQ(WaitForSingleObject(mutex.Get(), 0), WAIT_OBJECT_0);
    CThread writer;
    ASSERT_OK(writer.Start([&] { Append("line\r\n", 100, false); }));

    EXPECT_FALSE(writer.Wait(200));
    ReleaseMutex(mutex.Get());
    writer.Join();
    EXPECT_EQ(ReadText(m_file), "line\r\n");
}

TEST_F(ErrorLog, AFileThatCannotBeOpenedCostsOnlyThatLine) {
    CLogSystem system(L"Test", {}, {m_file, 0x10000});
    CHandle exclusive(CreateFileW(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    system.WriteError("lost");
    exclusive.Close();
    system.WriteError("kept");

    EXPECT_THAT(LinesOf(ReadText(m_file)), testing::ElementsAre(" kept"));
}

constexpr const wchar_t* kOldWindowsVariable = L"KIV_OLD_WINDOWS";

/// Runs the current test again in a process to which Wine reports a Windows before NT 6; that process's exit code.
DWORD RunOnOldWindows() {
    const std::filesystem::path program = ModulePath(nullptr);
    const std::wstring key = L"Software\\Wine\\AppDefaults\\" + program.filename().wstring();
    const std::wstring version = sizeof(void*) == 8 ? L"winxp64" : L"winxp";
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Version", REG_SZ, version.c_str(),
                    (version.size() + 1) * sizeof(wchar_t));
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::wstring command =
        L'"' + program.wstring() + L"\" --gtest_filter=" + ToWide(test.test_suite_name()) + L'.' + ToWide(test.name());
    SetEnvironmentVariableW(kOldWindowsVariable, L"1");
    STARTUPINFOW startup{.cb = sizeof(startup)};
    PROCESS_INFORMATION started{};
    const BOOL created =
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started);
    SetEnvironmentVariableW(kOldWindowsVariable, nullptr);
    DWORD exitCode = created ? ERROR_PROCESS_ABORTED : GetLastError();
    if (created) {
        const CHandle process(started.hProcess);
        const CHandle thread(started.hThread);
        WaitForSingleObject(process.Get(), INFINITE);
        GetExitCodeProcess(process.Get(), &exitCode);
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return exitCode;
}

TEST(ErrorLogFolder, BeforeNt6IsTheRevlibFolderWhenItsValueIsAWholeString) {
    if (GetEnvironmentVariableW(kOldWindowsVariable, nullptr, 0) == 0) {
        EXPECT_EQ(RunOnOldWindows(), 0U);
        return;
    }
    ASSERT_FALSE(CKivOsVersion::IsNt6OrLater());
    const CTempFolder folder;
    const std::wstring path = folder.Path().wstring();
    const std::filesystem::path usual = *SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\Velmo Corporation\\Tavrel";
    const struct {
        DWORD type;
        std::wstring value; // as stored, with its terminator if any
        bool kept;
    } cases[] = {
        {REG_SZ, path + L'\0', true},
        {REG_EXPAND_SZ, path + L'\0', true},
        {REG_SZ, path, false},
        {REG_BINARY, path + L'\0', false},
    };
    for (const auto& [type, value, kept] : cases) {
        // The system adds a terminator to a text that lacks one only when one follows it in memory.
        const std::wstring buffer = value + L'!';
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kProductKey, L"Revlib", type, buffer.data(),
                                  value.size() * sizeof(wchar_t)),
                  0);
        CTpLogUtil(L"Old", L"Old.log", 0x10000, false, kPlugInKey).WriteError("record");
        EXPECT_EQ(std::filesystem::exists(folder / "Old.log"), kept) << type << ' ' << value.size();
        EXPECT_FALSE(std::filesystem::exists(usual / "Old.log"));
        std::filesystem::remove(folder / "Old.log");
    }
}

} // namespace
