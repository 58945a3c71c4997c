#include "foundation/Event.h"

#include "foundation/StringReplacer.h"
#include "tests/support/Testing.h"

namespace {

DWORD StateOf(const CKivEvent& event) {
    DWORD state = WAIT_FAILED;
    Check(event.Wait(0, &state));
    return state;
}

TEST(Event, WorksOnlyBetweenCreateAndClose) {
    CKivEvent event;
    EXPECT_HR(event.Set(), E_UNEXPECTED);
    EXPECT_HR(event.Reset(), E_UNEXPECTED);
    EXPECT_HR(event.Wait(0), E_UNEXPECTED);

    ASSERT_OK(event.Create(EEventReset::Auto, true));
    EXPECT_HR(event.Create(EEventReset::Manual), E_UNEXPECTED);
    EXPECT_EQ(StateOf(event), WAIT_OBJECT_0);
    EXPECT_EQ(StateOf(event), DWORD{WAIT_TIMEOUT});

    EXPECT_OK(event.Close());
    EXPECT_HR(event.Close(), S_FALSE);
}

TEST(Event, ANamedOneIsGlobalAndTellsWhetherItExisted) {
    CKivEvent first;
    CKivEvent second;
    bool existed = true;
    ASSERT_OK(first.CreateWide(EEventReset::Manual, false, L"a\\b", &existed));
    EXPECT_FALSE(existed);
    ASSERT_OK(second.Create(EEventReset::Manual, false, "a_b", &existed));
    EXPECT_TRUE(existed);

    EXPECT_TRUE(SetEvent(CHandle(OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Global\\a_b")).Get()));
    EXPECT_EQ(StateOf(first), WAIT_OBJECT_0);
    EXPECT_OK(first.Reset());
    EXPECT_EQ(StateOf(second), DWORD{WAIT_TIMEOUT});
}

TEST(StringReplacer, NeverRescansWhatItPutIn) {
    EXPECT_EQ(CKivStringReplacer::ReplaceAll(L"aaab", L"aa", L"aaa"), L"aaaab");
    EXPECT_EQ(CKivStringReplacer::ReplaceChars("E:/a/b.c", L":/", L"_"), "E__a_b.c");
}

} // namespace
