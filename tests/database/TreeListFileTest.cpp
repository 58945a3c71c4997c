#include "platform/Text.h"
#include "tests/database/DatabaseFixture.h"

namespace {

using sim::EIo;

constexpr std::wstring_view kPath = L"\\TVRAUDIO\\00GTRLST.DAT";
constexpr std::size_t kSystemBlock = 48;
constexpr std::size_t kListBlock = 160;
constexpr std::size_t kFirstRow = 176;

class TreeListFile : public CDatabaseFixture {
protected:
    CRecordRun Load(WORD version = kVersionGrouping) {
        return CKivFormatTreeListFile(m_player.Id()).LoadTreeListBlock(version);
    }
};

TEST_F(TreeListFile, IsCreatedForTheModeWhenMissingOrCutShort) {
    EXPECT_EQ(Load().Count(), 1U);
    EXPECT_EQ(m_player.Read(kPath), NewTreeList());

    for (const auto& [version, stored, flag] :
         {std::tuple{kVersionNormal, "0100", "8000"}, {kVersionCheckInCheckOut, "0101", "D000"}}) {
        m_player.Write(kPath, CutTo(NewTreeList(), 47));
        Load(version);
        EXPECT_EQ(m_player.Read(kPath), Patched(Patched(NewTreeList(), 4, stored), kSystemBlock + 8, flag));
    }
}

TEST_F(TreeListFile, ReadsItsRowsWhereverTheBasicTreeStands) {
    m_player.Write(kPath, Patched(NewTreeList(), kListBlock + 4,
                                  "0002 0050 0000 0002 01 00 0000 "
                                  "002D 0003 00*12 0002 0000 'TPE1TALB' 00*20 'TRCK' 'TSOPTYER' 00*20  0001 0001"));
    CRecordRun rows = Load();
    ASSERT_EQ(rows.Count(), 2U);
    const auto row = rows.At<CTreeItem>(0);
    EXPECT_EQ(row.GetNumber(), 0x2D);
    EXPECT_EQ(row.GetTreeType(), e_TreeType_BrowseFlow);
    EXPECT_EQ(row.GetTreeDepth(), 2);
    EXPECT_EQ(row.GetLayout(), (STreeLayout{{"TPE1"_4cc, "TALB"_4cc}, "TRCK"_4cc, {"TSOP"_4cc, "TYER"_4cc}}));
}

TEST_F(TreeListFile, IsCheckedAndNeverRepaired) {
    const struct {
        std::size_t offset;
        const char* bytes;
        HRESULT expected;
        const char* record; // of the check, in UTF-8; null where it writes none
    } cases[] = {
        {0, "'TREE'", E_KIV_BADFORMAT, "ツリーリストのフォーマット ID 異常 : TREE"},
        {4, "00FF", E_FAIL, "ツリーリストのバージョン番号 異常 : 00FF"},
        {4, "02FF", S_OK, nullptr},
        {4, "0300", E_FAIL, "ツリーリストのバージョン番号 異常 : 0300"},
        {8, "00", E_KIV_BADFORMAT, nullptr}, // no blocks to cache
        {16, "'ELSE'", E_KIV_BADFORMAT, "ブロック情報エントリが存在しない。 : SYSB"},
        {20, "00001000", E_KIV_BADFORMAT, "ブロックヘッダの読み込みに失敗 : SYSB"},
        {32, "'ELSE'", E_KIV_BADFORMAT, "ブロック情報エントリが存在しない。 : GTLB"},
        {36, "00001000", E_KIV_BADFORMAT, "ブロックヘッダの読み込みに失敗 : GTLB"},
        {40, "00000010", E_KIV_BADFORMAT, "Group Tree List Block の全体読み出しに失敗 : 0000"},
        {40, "0000005F", E_KIV_BADFORMAT, "基本グループツリー情報の読み出しに失敗"}, // its first row is not whole
        {kSystemBlock, "'GTLB'", E_KIV_BADFORMAT, "ブロック ID がブロック情報エントリと実ブロックで不一致 : GTLB"},
        {kSystemBlock + 4, "0002", E_KIV_BADFORMAT, nullptr},
        {kSystemBlock + 6, "0051", E_KIV_BADFORMAT, "System Block のチャイルドブロックサイズ(0x50)が異常 : 0051"},
        {kSystemBlock + 8, "7000", E_KIV_BADFORMAT, "System Block のフラグ値が異常 : 7000"},
        {kSystemBlock + 8, "8000", S_OK, nullptr},
        {kListBlock, "'SYSB'", E_KIV_BADFORMAT, "ブロック ID がブロック情報エントリと実ブロックで不一致 : SYSB"},
        {kListBlock + 4, "0000", E_KIV_BADFORMAT, "Group Tree List Block のチャイルドブロック数が異常 : 0000"},
        {kListBlock + 6, "0040", E_KIV_BADFORMAT,
         "Group Tree List Block のチャイルドブロックサイズ(0x50)が異常 : 0040"},
        {kListBlock + 10, "0000", E_KIV_BADFORMAT, "Group Tree List Block の有効チャイルドブロック数が異常 : 0000"},
        {kFirstRow, "0001 0002", E_KIV_BADFORMAT, "基本グループツリーが存在しない。"},
        {kFirstRow, "0002 0003 00*76 0001 0001", E_KIV_BADFORMAT, // in a row that is not in use
         "基本グループツリーが存在しない。"},
    };
    for (const auto& [offset, bytes, expected, record] : cases) {
        SCOPED_TRACE(testing::Message() << bytes << " at " << offset);
        const Bytes file = Patched(NewTreeList(), offset, bytes);
        m_player.Write(kPath, file);
        TakeErrorRecords();
        EXPECT_FAILS(Load(), expected);
        EXPECT_EQ(m_player.Read(kPath), file);
        if (record == nullptr) {
            EXPECT_THAT(TakeErrorRecords(), testing::IsEmpty());
        } else {
            EXPECT_THAT(TakeErrorRecords(), testing::ElementsAre("[CKivFormatTreeListFile::IsFormatLeagal] #ERROR# " +
                                                                 ToNarrow(ToWide(record, CP_UTF8), 932)));
        }
    }
}

TEST_F(TreeListFile, IsLeftAloneAfterAReadError) {
    const Bytes file = Patched(NewTreeList(), kFirstRow + 16, "0003");
    m_player.Write(kPath, file);
    for (const auto& [kind, shorten] :
         {std::pair{EIo::Read, false}, {EIo::Read, true}, {EIo::Query, false}, {EIo::OpenForWriting, false}}) {
        Sweep(
            kind, shorten, [&] { Load(); }, [&](HRESULT result) { EXPECT_TRUE(FAILED(result)); });
        EXPECT_EQ(m_player.Read(kPath), file);
    }
    // It is read whole in one read from its start, with no seek that could fail.
    m_player.ForgetKnownFiles();
    m_player.Io().Reset();
    Load();
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 1);
    EXPECT_EQ(m_player.Io().Count(EIo::Seek), 0);
}

TEST_F(TreeListFile, IsCreatedByTheNextLoadWhenCreatingItFailed) {
    const auto create = [&] {
        m_player.Write(kPath, {});
        Load();
    };
    for (const auto& [kind, shorten] :
         {std::pair{EIo::Write, false}, {EIo::Write, true}, {EIo::Flush, false}, {EIo::Resize, false}}) {
        Sweep(kind, shorten, create, [&](HRESULT result) {
            EXPECT_TRUE(FAILED(result));
            EXPECT_FAILS(Load(), S_OK);
            EXPECT_EQ(m_player.Read(kPath), NewTreeList());
        });
    }
}

} // namespace
