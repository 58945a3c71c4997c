#include "tests/database/DatabaseFixture.h"

namespace {

using sim::EIo;

constexpr std::wstring_view kPath = L"\\TVRAUDIO\\ANY.DAT";
constexpr FourCC kId = "BLCK"_4cc;

Bytes ThreeRecords() {
    return Hex("'FILE' 0100 0000 01 00*7  'BLCK' 00000020 0000001C 00*4 "
               "'BLCK' 0003 0004 0000 0002 00*4  'aaaabbbbcccc'");
}

CRecordRun RunAt(std::size_t first, std::string_view hex) {
    return {first, 4, Hex(hex)};
}

using Container = CDatabaseFixture;

TEST_F(Container, HasNoHeaderWhenItEndsInsideHeaderOrTable) {
    for (const std::size_t size : {0, 15, 16, 31, 32}) {
        m_player.Write(kPath, CutTo(ThreeRecords(), size));
        EXPECT_EQ(CKivFormatFile(m_player.Id(), kPath).ReadFileHeader(), size == 32) << size;
    }
}

TEST_F(Container, CachesBlocksInAnyOrderWithGaps) {
    m_player.Write(kPath, Hex("'FILE' 0100 0000 02 00*7  'LATE' 00000050 FFFFFFFF 00*4  'BLCK' 00000034 00000012 00*4 "
                              "EE*4  'BLCK' 0001 0002 00*8 'ab'  EE*10  'LATE' 0001 0003 00*8 'xyz'"));
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    ASSERT_TRUE(file.CacheBlocks());
    file.Close();
    m_player.Io().Reset();

    EXPECT_EQ(CBaseBlock(file, "LATE"_4cc, E_FAIL).GetChildSize(), 3);
    EXPECT_EQ(file.ReadBlockData(0), Hex("'xyz'"));
    EXPECT_EQ(file.ReadBlockData(1), Hex("'ab'"));
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 0);
}

TEST_F(Container, RefusesABlockThatIsNotWhereItCanBe) {
    for (const char* entry : {"'ELSE'", "'BLCK' 00000000", "'BLCK' 0000001F", "'BLCK' 0000002D", "'BLCK' FFFFFFF8",
                              "'BLCK' 00000020 0000000F"}) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(entry);
            m_player.Write(kPath, Patched(ThreeRecords(), 16, entry));
            CKivFormatFile file(m_player.Id(), kPath);
            file.RequireFileHeader();
            std::ignore = cached && file.CacheBlocks();
            EXPECT_FAILS(CBaseBlock(file, kId, E_KIV_TREEMISMATCH), E_KIV_TREEMISMATCH);
        }
    }
}

TEST_F(Container, ReadsWholeRecordsOnlyAlsoBeyondTheCount) {
    Bytes bytes = ThreeRecords();
    Append(bytes, Hex("'ddddee'"));
    m_player.Write(kPath, bytes);
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kId, E_FAIL);

    CRecordRun run = block.ReadChildBlocks(2, 1000);
    EXPECT_EQ(AsText(run.GetBytes()), "ccccdddd");
    EXPECT_FALSE(run.Find<CVozizoItem>(0)); // too small for its fields
    EXPECT_EQ(block.ReadChildBlocks(0xFFFF, 1).Count(), 0U);
}

TEST_F(Container, WritesHeaderAndTableAloneWhateverTheFirstOffsetSays) {
    for (const char* offset : {"00000004", "00000030"}) {
        const Bytes before = Patched(ThreeRecords(), 20, offset);
        m_player.Write(kPath, before);
        CKivFormatFile file(m_player.Id(), kPath);
        file.RequireFileHeader();
        file.SetVersion(kVersionGrouping);
        file.WriteFileHeader();
        file.Close();
        EXPECT_EQ(m_player.Read(kPath), Patched(before, 4, "0200"));
    }
}

TEST_F(Container, BatchHoldsItsUserToTheAnnouncedSize) {
    m_player.Write(kPath, ThreeRecords());
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kId, E_FAIL);
    EXPECT_FAILS(block.BeginBatchWrite(0), E_INVALIDARG);
    EXPECT_FAILS(block.WriteBatchChildBlocks(RunAt(0, "'none'")), E_KIV_INVALIDSTATE);
    EXPECT_FAILS(block.EndBatchWrite(false), E_KIV_INVALIDSTATE);

    block.BeginBatchWrite(4);
    EXPECT_FAILS(block.BeginBatchWrite(4), E_KIV_INVALIDSTATE);
    EXPECT_FAILS(block.WriteBatchChildBlocks(RunAt(0, "'too long'")), E_KIV_INVALIDSTATE);
    EXPECT_FAILS(block.EndBatchWrite(false), E_KIV_INVALIDSTATE);
    CBaseBlock(file, kId, E_FAIL).BeginBatchWrite(4); // left open

    m_player.Io().Reset();
    block.BeginBatchWrite(8);
    block.WriteBatchChildBlocks(RunAt(1, "'BBBB'"));
    block.WriteBatchChildBlocks(RunAt(4, "'EEEE'"));
    block.EndBatchWrite(false);
    EXPECT_EQ(m_player.Io().Count(EIo::Flush), 1);
    file.Close();
    EXPECT_EQ(m_player.Read(kPath), Patched(CutTo(ThreeRecords(), 68), 52, "'BBBBcccc' 00*4 'EEEE'"));
}

TEST_F(Container, CanWriteAgainAfterAFailedWrite) {
    m_player.Write(kPath, ThreeRecords());
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kId, E_FAIL);
    m_player.Io().Shorten({EIo::Write, 1});
    EXPECT_FAILS(block.WriteChildBlocks(RunAt(0, "'1111'")), E_FAIL);
    EXPECT_FAILS(block.WriteChildBlocks(RunAt(0, "'2222'")), S_OK);
    file.Close();
    EXPECT_EQ(m_player.Read(kPath), Patched(ThreeRecords(), 48, "'2222'"));
}

} // namespace
