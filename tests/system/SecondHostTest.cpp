// Two host processes that take turns on one player.
#include "tests/system/EditingHost.h"
#include "tests/system/ThisTestAgain.h"

namespace {

/// Set for the second process, which this test starts from its own program.
constexpr const wchar_t* kSecondHost = L"KIV_SECOND_HOST";

bool IsSecondHost() {
    return _wgetenv(kSecondHost) != nullptr;
}

/// The same test in another process, on the files that this one's player holds. Answers its exit code.
DWORD RunSecondHost() {
    std::wstring program(MAX_PATH, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    return RunThisTestAgain(program, kSecondHost);
}

/// The first process keeps what it has loaded, and knows the bytes that it wrote; the second loads what is there.
class SecondHost : public CEditingHostTest {
protected:
    SecondHost() : CEditingHostTest({.keepContents = IsSecondHost(), .announced = !IsSecondHost()}) {}

    ItemId FirstTrack() const { return Children(Children(Root()).at(0)).at(0); }

    /// Commits the group A(One), and lets the second process take its turn in between two transactions.
    void CommitAndTakeTurns() {
        AddTrack(AddGroup(Root(), L"A"), L"One");
        ASSERT_OK(Save());
        ASSERT_OK(m_manager->EndTransaction(Id()));
        ASSERT_EQ(RunSecondHost(), 0U);
        ASSERT_OK(m_manager->StartTransaction(Id()));
    }
};

TEST_F(SecondHost, ItsCommitInBetweenMakesTheFirstWriteWholeWhatItWrites) {
    if (IsSecondHost()) {
        ASSERT_OK(Set(FirstTrack(), e_lItemFringe_Title, L"Uno"));
        ASSERT_OK(Save());
        return;
    }
    ASSERT_NO_FATAL_FAILURE(CommitAndTakeTurns());
    ASSERT_TRUE(Holds(L"04CNTINF", TrackRecord(1) + 16, Frame("TIT2", L"Uno")));

    // Of the title only the last character differs from what this process wrote, but the file is not what it wrote
    // last: sending that character alone would leave "Unf".
    ASSERT_OK(Set(FirstTrack(), e_lItemFringe_Title, L"Onf"));
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(1) + 16, Frame("TIT2", L"Onf")));
}

TEST_F(SecondHost, ItsTracksInBetweenKeepTheirTimeThroughACommitOfTheFirstThatCountsNoTrack) {
    if (IsSecondHost()) {
        AddTrack(Children(Root()).at(0), L"Two", 2);
        ASSERT_OK(Save());
        return;
    }
    ASSERT_NO_FATAL_FAILURE(CommitAndTakeTurns());
    ASSERT_TRUE(Holds(L"03GINF01", GroupRecord(1) + 8, Hex("0000012C")));
    ASSERT_TRUE(Holds(L"02TREINF", TreeRecord(1) + 8, Hex("0000012C")));

    // This process still counts one track of 100 ms. Renaming the medium rewrites the basic group tree's record, but
    // its time is the second process's, which this one has not counted.
    ASSERT_OK(SetMedium(e_lMediumProperty_MediumName, L"Mine"));
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(1) + 8, Hex("0000012C")));
    EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(1) + 16, Frame("TIT2", L"Mine")));
    EXPECT_TRUE(Holds(L"03GINF01", GroupRecord(1) + 8, Hex("0000012C")));
}

} // namespace
