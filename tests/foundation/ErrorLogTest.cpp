#include "foundation/Security.h"
#include "foundation/log/LogSystem.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "tests/foundation/LogLines.h"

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

} // namespace
