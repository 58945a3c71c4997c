#include "foundation/Trace.h"

#include "foundation/log/ModuleLog.h"
#include "platform/Files.h"
#include "platform/Thread.h"
#include "tests/foundation/LibraryLog.h"

#include <shlobj.h>

#include <cstdlib>

using namespace tpLogSys;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

std::atomic<int> g_allocations = 0;

} // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    return std::malloc(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

constexpr SYSTEMTIME kTime{
    .wYear = 2009, .wMonth = 1, .wDay = 7, .wHour = 8, .wMinute = 5, .wSecond = 3, .wMilliseconds = 42};

TEST(LogLine, TraceLinesCarryThreadTimeAndIndent) {
    std::string text;
    CTextOutput output(text);
    CLog log(0x1AB, output);
    const auto line = [&] {
        log.WriteWithTime(kTime, "text");
        return std::exchange(text, "");
    };
    const std::string prefix = "[000001AB][2009/01/07(08:05:03.042)]";

    log.IndentDown();
    log.IndentUp();
    EXPECT_EQ(line(), prefix + "text\r\n");
    log.IndentUp();
    EXPECT_EQ(line(), prefix + kBar + "text\r\n");
    for (int i = 0; i < 100; ++i) {
        log.IndentUp();
    }
    EXPECT_EQ(line().size(), prefix.size() + 63 * kBar.size() + 6);
}

TEST(LogLine, ErrorLinesCarryTimeAndProcess) {
    std::string text;
    CTextOutput output(text);
    CErrorLog(output).WriteWithTime(kTime, "text");

    EXPECT_EQ(text, Format("[2009/01/07 08:05:03][%X] text\r\n", GetCurrentProcessId()));
}

/// The audio file library's scopes, led into a log that traces the class CTraced at level 10.
class Scopes : public testing::Test {
protected:
    std::vector<std::string> TraceLines() const { return m_log.TraceLines(); }
    std::string ErrorLog() const { return m_log.ErrorLog(); }

private:
    CLibraryLog m_log{"CTraced", SMethod::kUsualLevel};
};

TEST_F(Scopes, NestAndShowTheirResults) {
    EXPECT_HR(
        TpdTraced("CTraced::Outer",
                  [] {
                      TraceLine("%s=%d", L"count", 3);
                      { const CFunctionLog scope("CTraced::Plain", nullptr, ELogRoute::FileLibrary); }
                      return TpdTraced("CTraced::Inner", [] { Check(E_KIV_WRITEFAILED, {"書き込み = 0x%08X", 42}); });
                  }),
        0x8004E00D);

    const std::string message = "\x8F\x91\x82\xAB\x8D\x9E\x82\xDD = 0x8004E00D";
    EXPECT_THAT(TraceLines(), ElementsAre(kEntry + " CTraced::Outer()", kBar + " count=3",
                                          kBar + kEntry + " CTraced::Plain()", kBar + kExit + " CTraced::Plain()",
                                          kBar + kEntry + " CTraced::Inner()", kBar + kBar + " " + message,
                                          kBar + kExit + " CTraced::Inner() : return 0x8004E00D [-2147164147]",
                                          kExit + " CTraced::Outer() : return 0x8004E00D [-2147164147]"));
    EXPECT_THAT(ErrorLog(), EndsWith("] 00042:[CTraced::Inner] " + message + "\r\n"));
}

TEST_F(Scopes, OnlyErrorRecordsPassAFilterThatDoesNotMatch) {
    for (const SMethod method : {SMethod("COther::Run"), SMethod("CTraced::Run", 20), Untraced("CTraced::Run")}) {
        TpdTraced(method, [] { TraceLine("inner"); });
    }
    EXPECT_HR(TpdTraced("COther::Run", [] { AppendLogTextAndThrow(E_ABORT, nullptr); }), E_ABORT);
    EXPECT_THAT(TraceLines(), IsEmpty());

    TpdTraced("COther::Run", [] { AppendLogText("failed"); });
    EXPECT_THAT(TraceLines(), ElementsAre(kBar + " failed"));
}

TEST_F(Scopes, ACheckThatGoesOnWritesOnlyWhenItsValueIsZero) {
    TpdTraced("COther::Run", [] {
        for (LONG tested : {1, 0, -1}) {
            AppendLogText(tested, "long %d", tested);
        }
        for (BYTE tested : {1, 0}) {
            AppendLogText(tested, "byte %d", tested);
            AppendLogText(tested, nullptr);
        }
    });

    EXPECT_THAT(TraceLines(), ElementsAre(kBar + " long 0", kBar + " byte 0"));
    const auto header = testing::_;
    EXPECT_THAT(LinesOf(ErrorLog()), ElementsAre(header, header, header, EndsWith(":[COther::Run] long 0"),
                                                 EndsWith(":[COther::Run] byte 0")));
}

TEST_F(Scopes, AGivenSubjectTakesThePlaceOfTheClass) {
    TpdTraced(SMethod("CTracedPart::Run", SMethod::kUsualLevel, "CTraced"), [] {});
    TpdTraced(SMethod("CTraced::Run", SMethod::kUsualLevel, "COther"), [] {});

    EXPECT_THAT(TraceLines(),
                ElementsAre(kEntry + " CTracedPart::Run()", kExit + " CTracedPart::Run() : return 0x00000000 [0]"));
}

TEST_F(Scopes, EachThreadHasItsOwnIndent) {
    TpdTraced("CTraced::First", [] {
        CThread thread;
        return thread.Start([] { TpdTraced("CTraced::Second", [] {}); });
    });

    EXPECT_EQ(TraceLines().at(1), kEntry + " CTraced::Second()");
}

TEST_F(Scopes, LongTextsAreCut) {
    TpdTraced("COther::Run", [] { AppendLogText("%s", std::string(2000, 'x')); });

    EXPECT_THAT(TraceLines(), ElementsAre(kBar + " " + std::string(1020, 'x')));
    EXPECT_EQ(LinesOf(ErrorLog()).back().size(), std::size(" ") - 1 + 1023);
}

TEST_F(Scopes, TheCallersLastErrorSurvives) {
    SetLastError(ERROR_DISK_FULL);
    TpdTraced("CTraced::Run", [] {
        TraceLine("inner");
        AppendLogText("failed");
    });

    EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
}

TEST(ModuleLog, WithTracingOffAScopeAllocatesNothing) {
    ASSERT_FALSE(GetModuleLog().IsTraceEnabled());
    const std::wstring text(100, L'x');
    const auto body = [&] {
        TraceLine("%s", text);
        return Check(S_FALSE, "%s", text);
    };

    const int before = g_allocations;
    const std::array results{Traced("CQuiet::Run", body), TpdTraced("CQuiet::Run", body)};
    EXPECT_EQ(g_allocations - before, 0);
    EXPECT_THAT(results, testing::Each(S_FALSE));
}

TEST(ModuleLog, RecordsReachTheFamilysErrorLogWithoutAnyConfiguration) {
    const std::filesystem::path file = *SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\Velmo Corporation\\Tavrel\\Tolvo.log";
    std::filesystem::remove(file);

    Traced("CModule::Run", {"Exception [0x%08X]", 7}, [] { Fail(E_FAIL); });
    TpdTraced("CLibrary::Run", [] { AppendLogText({"from the library", 123456}); });
    AppendLogText({"without a scope", 9});

    const std::string log = ReadText(file);
    EXPECT_THAT(log, HasSubstr("] 00007:[CModule::Run] Exception [0x80004005]\r\n"));
    EXPECT_THAT(log, HasSubstr("] 123456:[CLibrary::Run] from the library\r\n"));
    EXPECT_THAT(log, EndsWith("] 00009:[TraceTest] without a scope\r\n"));
}

} // namespace
