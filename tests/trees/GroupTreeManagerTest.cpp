/*
 * Builds the player's tree list and information file byte by byte, lets CGroupTreeManager join
 * them, and checks the joined list, the depth update and the failures. Put() stores both files on
 * the test's player, List() asks the manager for the joined result. The manager keeps its answer
 * between calls, so a test that swaps the files goes through UpdateTreeListFile() first or builds
 * a new manager.
 */
#include "trees/GroupTreeManager.h"

#include "database/KnownFiles.h"
#include "tests/trees/TreeFixture.h"

using testing::ElementsAre;
using testing::Key;

namespace {

constexpr std::wstring_view kListFile = L"\\TVRAUDIO\\00GTRLST.DAT";

/// Each row is given as far as it is not zero.
Bytes TreeList(std::initializer_list<std::string_view> rows) {
    // The offsets are those of the finished file: three parts of 16 bytes put 'SYSB' at 0x30, and
    // its 0x60 bytes put 'GTLB' at 0x90. The size appended next is a 16-byte header plus 80 bytes
    // a row, so 176 for two rows.
    Bytes file = Hex("'GTLT' 0101 0000 02 00*7 'SYSB' 00000030 00000060 00*4 'GTLB' 00000090");
    AppendNumber<DWORD>(file, 16 + 80 * rows.size());
    Append(file, Hex("00*4 'SYSB' 0001 0050 D000 00*86 'GTLB'"));
    AppendNumber<WORD>(file, rows.size());
    Append(file, Hex("0050 0000"));
    AppendNumber<WORD>(file, rows.size());
    Append(file, Hex("00*4"));
    for (const std::string_view row : rows) {
        Bytes bytes = Hex(row);
        bytes.resize(80);
        Append(file, bytes);
    }
    return file;
}

class GroupTreeManager : public testing::Test {
protected:
    void Put(std::initializer_list<std::string_view> rows, const std::vector<Bytes>& records) {
        m_player.Write(kListFile, TreeList(rows));
        // A record belongs to the tree whose number is its place counted from 1, so the third
        // record is that of tree 3.
        m_player.Write(L"\\TVRAUDIO\\02TREINF.DAT", InformationFile("GTIF", "GTFB", records));
    }
    const GroupTreeList& List() { return m_manager.GetGroupTreeList(0x0200); }

    CAccessedPlayer m_player;
    CGroupTreeManager m_manager{m_player.Id()};
};

TEST_F(GroupTreeManager, ABlankMediumHasTheBasicTreeAloneAndKeepsNoFile) {
    EXPECT_THAT(List(), ElementsAre(Key(1)));
    EXPECT_EQ(List().at(1).title, L"");
    EXPECT_EQ(List().at(1).totalPlayTime, 0U);
    // The reader makes them, once it has read all of the database.
    EXPECT_THAT(m_player.Files(), testing::IsEmpty());
    EXPECT_TRUE(m_manager.ListIsLost());
    EXPECT_TRUE(m_manager.InformationIsLost());
}

TEST_F(GroupTreeManager, MakesNoNewListThatWouldHideATreeWhoseFileIsThere) {
    for (const TreeNumber number : {2, 3, 4, 5, 0x22, 0x40}) {
        m_player.Write(NumberedFilePath(L"01TREE", number), Hex("'TREE'"));
        // A new manager for each number, since a kept answer would hide the file just written.
        CGroupTreeManager manager(m_player.Id());
        // Files of trees 2 to 4 leave the basic tree listed alone, while 5, 0x22 and 0x40 make the
        // call fail. Neither way may a list file appear.
        if (number <= 4) {
            EXPECT_THAT(manager.GetGroupTreeList(0x0200), ElementsAre(Key(1))) << number;
        } else {
            EXPECT_FAILS(manager.GetGroupTreeList(0x0200), 0x8004E017) << number;
        }
        EXPECT_FALSE(m_player.Has(kListFile)) << number;
        m_player.Remove(NumberedFilePath(L"01TREE", number));
    }
}

TEST_F(GroupTreeManager, JoinsEachRowWithItsRecordAndKeepsTheAnswer) {
    std::vector<Bytes> records = Titled({L"Player", L"none"});
    records.push_back(Record("00*8 00012345", {Frame("TIT2", L"Albums")}));
    // By offset, a row has its number at 0, its kind at 2, seven key frames from 20, the tracks'
    // sort kind at 48 and the groups' sort kinds from 52. Tree 3 is listed twice and the first row
    // wins, hence kind 3 and not 2.
    Put({"0003 0003 00*16 'TPE1' 'TALB' 00*20 'TRNO' 'KANA' 'TTCC'", "0001 0001", "0003 0002"}, records);
    ASSERT_THAT(List(), ElementsAre(Key(1), Key(3)));

    m_player.Io().Reset();
    const GroupTreeInfo& albums = List().at(3);
    EXPECT_EQ(m_player.Io().Count(sim::EIo::Read), 0);
    EXPECT_EQ(albums.title, L"Albums");
    EXPECT_EQ(albums.kind, 3);
    EXPECT_EQ(albums.totalPlayTime, 0x12345U);
    EXPECT_EQ(albums.layout, (STreeLayout{{"TPE1"_4cc, "TALB"_4cc}, "TRNO"_4cc, {"KANA"_4cc, "TTCC"_4cc}}));
}

TEST_F(GroupTreeManager, LeavesOutATreeWithoutAFileNameAndListsOneWithoutARecordUntitled) {
    // There are 0x41 records, so tree 0x41 has one and is still left out: the bound is the tree
    // number, not the record count.
    Put({"0001 0001", "0000 0003", "0040 0003", "0041 0003", "0042 0003"}, std::vector(0x41, Titled({L"T"}).front()));
    EXPECT_THAT(List(), ElementsAre(Key(1), Key(0x40)));
    EXPECT_FALSE(m_manager.LacksInformation());
    // Makes the manager drop its kept list; without it List() would not see the files put next.
    m_manager.UpdateTreeListFile(1);
    // Its own files hold the tree; only its title and play time are lost.
    Put({"0001 0001", "0003 0003 00*16 'TALB'"}, Titled({L"1", L"2"}));
    ASSERT_THAT(List(), ElementsAre(Key(1), Key(3)));
    EXPECT_EQ(List().at(3).title, L"");
    EXPECT_EQ(List().at(3).kind, 3);
    EXPECT_EQ(List().at(3).totalPlayTime, 0U);
    EXPECT_EQ(List().at(3).layout.keyFrames[0], "TALB"_4cc);
    EXPECT_TRUE(m_manager.LacksInformation());
    EXPECT_FALSE(m_manager.InformationIsLost());
}

TEST_F(GroupTreeManager, ARecordWithoutATitleIsAFailure) {
    Put({"0001 0001", "0002 0003"}, {Titled({L"1"}).front(), Record("00*12", {Frame("TPE1", L"2")})});
    EXPECT_FAILS(List(), 0x8004E001);
}

TEST_F(GroupTreeManager, TheDepthGoesIntoTheBasicTreesRowWhereverThatStands) {
    Put({"0002 0003 00*12 0001", "0001 0001 AA*12 0001 BBBB"}, Titled({L"1", L"2"}));
    m_manager.UpdateTreeListFile(3);
    // The depth is the word at offset 16. It goes from 0001 to 0003 in the second row, while the
    // bytes around it and the other tree's row stay.
    EXPECT_EQ(m_player.Read(kListFile), TreeList({"0002 0003 00*12 0001", "0001 0001 AA*12 0003 BBBB"}));

    m_player.Write(kListFile, TreeList({}));
    EXPECT_FAILS(m_manager.UpdateTreeListFile(3), 0x8004E017);
}

TEST_F(GroupTreeManager, ARowThatTheDriveFailsToReadIsAMalformedList) {
    // A list too large to be kept whole is read piece by piece: the file's header, its table, the list's header and its
    // rows. A read that fails in the first two fails the reading; one that fails after them leaves a malformed list.
    const HRESULT expected[] = {E_FAIL, E_FAIL, E_KIV_BADFORMAT, E_KIV_BADFORMAT, S_OK};
    Bytes list = TreeList({"0001 0001", "0002 0003"});
    list.resize(CKnownBytes::kWholeFileLimit + 1);
    for (int n = 1; n <= std::ssize(expected); ++n) {
        m_player.Write(kListFile, list);
        m_player.ForgetKnownFiles();
        m_player.Io().Reset();
        m_player.Io().Fail({sim::EIo::Read, n, L"00GTRLST"});
        // The update makes four reads, so a fault set for the fifth is not met: that round
        // succeeds and is the one that changes the file.
        EXPECT_HR(Guarded([&] { m_manager.UpdateTreeListFile(3); }), expected[n - 1]) << n;
        const bool failed = FAILED(expected[n - 1]);
        EXPECT_EQ(m_player.Io().FaultCount(), failed ? 1 : 0) << n;
        EXPECT_EQ(m_player.Read(kListFile) == list, failed) << n;
    }
}

} // namespace
