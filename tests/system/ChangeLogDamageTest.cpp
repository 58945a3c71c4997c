// The change log holds nothing but when the host last wrote each tree's file. However it is damaged, the library loads
// as with a missing log, and the log is made anew once the load has read all of the database.
#include "tests/system/DamagedMedium.h"

using sim::EIo;
using testing::IsEmpty;

namespace {

constexpr const wchar_t* kLog = L"07GTCHLG";

class CChangeLogDamageTest : public CDamagedMediumTest {
protected:
    /// The log of the committed medium: trees 2, 3, 4 and the player's own, each with the time of its file.
    Bytes FollowingLog() const { return CEditingHostTest::FollowingLog({2, 3, 4, 0x2D}); }

    /// Loads, transfers a track and commits, and loads again: nothing is lost, and the log follows every tree.
    void ExpectNothingLostAndTheLogAnew() {
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kEverything);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
        EXPECT_EQ(Database(kLog), FollowingLog());

        AddSong(Children(Root()).at(1), L"Six", L"Cy", L"Beta", L"Pop");
        ASSERT_OK(Save());
        EXPECT_EQ(Database(kLog), FollowingLog());
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kEverythingWithSix);
        EXPECT_EQ(Database(kLog), FollowingLog());
    }

    static constexpr const wchar_t* kEverythingWithSix =
        L"Groups[Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Five,Two),Cy(Four,Six)),(Alpha(One,Five),Beta(Two,Three,Six),Gamma(Four)),"
        L"(Folk(Four),Pop(One,Six,Three),Soul(Five,Two)),"
        L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four),Beta(Six)))]";
};

/// Done to the committed log: cut to a size, or patched at an offset.
struct SLogDamage {
    const char* name;
    std::optional<std::size_t> cutTo;
    std::size_t at = 0;
    const char* patch = "";
};

void PrintTo(const SLogDamage& damage, std::ostream* out) {
    *out << damage.name;
}

class ChangeLogDamage : public CChangeLogDamageTest, public testing::WithParamInterface<SLogDamage> {};

TEST_P(ChangeLogDamage, CostsNoTrackAndIsMadeAnewByTheLoad) {
    ASSERT_EQ(Database(kLog), FollowingLog());
    const SLogDamage& damage = GetParam();
    damage.cutTo ? Cut(kLog, damage.cutTo) : Patch(kLog, damage.at, Hex(damage.patch));
    ExpectNothingLostAndTheLogAnew();
}

// The log's header, its table entry at 16 and its block's header at 32, with the child count at 36, the child size at
// 38 and the records from 48, the first of tree 2.
const SLogDamage kLogDamages[] = {
    {"CutToOneByte", 1},
    {"CutInHalf", 56},
    {"HeaderZeroed", {}, 0, "00*16"},
    {"BlockCountFF", {}, 8, "FF"},
    {"ChildCounts7FFF", {}, 36, "7FFF 0010 0000 7FFF"},
    {"RecordsBeyondTheBlockSize", {}, 24, "00000030"},
    {"RecordOfTreeOne", {}, 48, "0001"},
    {"NoRecordBlock", {}, 16, "'XXXX'"},
    {"ShortRecords", {}, 38, "0008"},
};

INSTANTIATE_TEST_SUITE_P(Each, ChangeLogDamage, testing::ValuesIn(kLogDamages),
                         [](const testing::TestParamInfo<SLogDamage>& each) { return each.param.name; });

using ChangeLog = CChangeLogDamageTest;

TEST_F(ChangeLog, WhoseBlockCannotGrowInPlaceIsWrittenAnew) {
    // Trees 2, 3 and 4 with another block right behind: there is no room for the player's own tree as well.
    const Bytes log = Database(kLog);
    m_player.Write(DatabasePath(kLog),
                   Joined({Hex("'GTCL' 0101 0000 02 00*7  'BFCL' 00000030 00000040 00*4  'XTRA' 00000070 00000010 00*4"
                               "  'BFCL' 0003 0010 0000 0000 00*4"),
                           Copied(ByteView(log).subspan(48, 3 * 16)), Hex("'XTRA' 0000 0010 0000 0000 00*4")}));
    ExpectNothingLostAndTheLogAnew();
}

TEST_F(ChangeLog, ThatCanBeNeitherWrittenNorDeletedCostsTheLoadNothing) {
    Cut(kLog, 0);
    for (const EIo kind : {EIo::Write, EIo::Resize, EIo::Delete}) {
        m_player.Io().Fail({.kind = kind, .path = kLog});
    }
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), kEverything);
    EXPECT_THAT(Database(kLog), IsEmpty());

    m_player.Io().Reset();
    Connect();
    EXPECT_EQ(Database(kLog), FollowingLog());
}

/// Each of these losses leaves tracks that no other file accounts for.
class ChangeLogLostWith : public CChangeLogDamageTest, public testing::WithParamInterface<const wchar_t*> {};

TEST_P(ChangeLogLostWith, IsNotWrittenByALoadThatFindsTheMediumMalformed) {
    Cut(kLog, std::nullopt);
    Cut(GetParam(), std::nullopt);
    const FileContents damaged = AllFiles();
    Connect();
    EXPECT_FALSE(IsLegal());
    EXPECT_THAT(ChangedSince(damaged), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Each, ChangeLogLostWith, testing::Values(L"01TREE01", L"04CNTINF", L"03GINF01"),
                         [](const testing::TestParamInfo<const wchar_t*>& each) {
                             return std::string(each.param, each.param + std::wcslen(each.param));
                         });

} // namespace
