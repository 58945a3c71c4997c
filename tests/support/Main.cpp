/*
 * Runs the tests with the task allocator watched: the spy is registered once before them, and a
 * listener empties its record as a test starts and fails the test if blocks remain at its end.
 */
#include "platform/Thread.h"
#include "tests/support/MallocSpy.h"
#include "tests/support/Testing.h"

namespace {

class CLeakCheck : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { CMallocSpy::Instance().ForgetLiveBlocks(); }

    void OnTestEnd(const testing::TestInfo&) override {
        // A failure still pending would otherwise strike an allocation of a later test.
        CMallocSpy::Instance().FailAllocation(0);
        EXPECT_THAT(CMallocSpy::Instance().LiveBlockSizes(), testing::IsEmpty()) << "leaked task memory or BSTRs";
    }
};

} // namespace

int main(int argc, char** argv) {
    // Tells the runner that Wine did start this program.
    if (const wchar_t* mark = _wgetenv(L"KIV_START_MARK")) {
        WriteAllBytes(mark, {});
    }
    testing::InitGoogleMock(&argc, argv);
    const CComApartment apartment;
    Check(CoRegisterMallocSpy(&CMallocSpy::Instance()));
    testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<CLeakCheck>().release());
    return RUN_ALL_TESTS();
}
