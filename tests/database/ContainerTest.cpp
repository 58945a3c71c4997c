/*
 * Checks how a database file is read, changed and grown as a container: a 16-byte header, a table
 * of 16-byte entries, and blocks that each start with a 16-byte header followed by records of
 * equal size. The tests write raw bytes to a simulated player, open them with CKivFormatFile, and
 * reach a block through CBaseBlock, which finds it by its id in the table. The file header must be
 * read before a block is sought. Results are compared with the bytes of the whole file, so a stray
 * change shows up, and counted drive calls show what was read, written or flushed.
 */
#include "tests/database/DatabaseFixture.h"

namespace {

using sim::EIo;

constexpr std::wstring_view kPath = L"\\TVRAUDIO\\ANY.DAT";
constexpr FourCC kId = "BLCK"_4cc;

// Numbers are stored high byte first. The table entry puts the block at 0x20 with size 0x1C, which
// is 16 bytes of block header plus three records of 4 bytes. The records therefore start at offset
// 48 and the file ends at 60.
Bytes ThreeRecords() {
    return Hex("'FILE' 0100 0000 01 00*7  'BLCK' 00000020 0000001C 00*4 "
               "'BLCK' 0003 0004 0000 0002 00*4  'aaaabbbbcccc'");
}

// Records are counted from zero and are 4 bytes long, so eight bytes of text make a run of two.
CRecordRun RunAt(std::size_t first, std::string_view hex) {
    return {first, 4, Hex(hex)};
}

using Container = CDatabaseFixture;

TEST_F(Container, HasNoHeaderWhenItEndsInsideHeaderOrTable) {
    // The header and its single table entry take 16 bytes each, so 32 is the first size that holds
    // both. The block itself may still be missing.
    for (const std::size_t size : {0, 15, 16, 31, 32}) {
        m_player.Write(kPath, CutTo(ThreeRecords(), size));
        EXPECT_EQ(CKivFormatFile(m_player.Id(), kPath).ReadFileHeader(), size == 32) << size;
    }
}

TEST_F(Container, CachesBlocksInAnyOrderWithGaps) {
    // The table ends at 0x30, "BLCK" lies at 0x34 and "LATE" at 0x50, with filler before each.
    // "LATE" claims a size of FFFFFFFF, though the file holds only three bytes of its data.
    m_player.Write(kPath, Hex("'FILE' 0100 0000 02 00*7  'LATE' 00000050 FFFFFFFF 00*4  'BLCK' 00000034 00000012 00*4 "
                              "EE*4  'BLCK' 0001 0002 00*8 'ab'  EE*10  'LATE' 0001 0003 00*8 'xyz'"));
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    ASSERT_TRUE(file.CacheBlocks());
    file.Close();
    // The counts are cleared after caching and closing, so the zero reads expected below prove
    // that the blocks come from memory.
    m_player.Io().Reset();

    EXPECT_EQ(CBaseBlock(file, "LATE"_4cc, E_FAIL).GetChildSize(), 3);
    // The index follows the table and not the position in the file: "LATE" is entry 0 although it
    // lies last.
    EXPECT_EQ(file.ReadBlockData(0), Hex("'xyz'"));
    EXPECT_EQ(file.ReadBlockData(1), Hex("'ab'"));
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 0);
}

TEST_F(Container, RefusesABlockThatIsNotWhereItCanBe) {
    // Each text overwrites only the start of the table entry. In turn: no such id, an offset
    // inside the file header, one byte before the table's end, a block header that would end at 45
    // + 16 = 61 in a file of 60 bytes, an offset that wraps to 8 when 16 is added in 32 bits, and
    // a size one below the block header's.
    for (const char* entry : {"'ELSE'", "'BLCK' 00000000", "'BLCK' 0000001F", "'BLCK' 0000002D", "'BLCK' FFFFFFF8",
                              "'BLCK' 00000020 0000000F"}) {
        for (const bool cached : {false, true}) {
            SCOPED_TRACE(entry);
            m_player.Write(kPath, Patched(ThreeRecords(), 16, entry));
            CKivFormatFile file(m_player.Id(), kPath);
            file.RequireFileHeader();
            // Caching may itself refuse such a file, so its result is dropped; what counts is that
            // the lookup gives the same error with and without it.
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

    // The block announces three records, but the file goes on with "dddd" and half a record.
    // Reading from record 2 gives the two whole ones and drops "ee".
    CRecordRun run = block.ReadChildBlocks(2, 1000);
    EXPECT_EQ(AsText(run.GetBytes()), "ccccdddd");
    EXPECT_FALSE(run.Find<CVozizoItem>(0)); // too small for its fields
    // A start far beyond the end of the file gives an empty run, not an error.
    EXPECT_EQ(block.ReadChildBlocks(0xFFFF, 1).Count(), 0U);
}

TEST_F(Container, WritesHeaderAndTableAloneWhateverTheFirstOffsetSays) {
    // Offset 4 points into the header and 0x30 beyond the table's end at 0x20. If the length to
    // write were taken from this offset, it would be too short or run into the block.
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

    // Only one batch can be open, and eight bytes do not fit the announced four. Ending with
    // nothing written is an error too, but it does close the batch, since the next one on this
    // block can begin.
    block.BeginBatchWrite(4);
    EXPECT_FAILS(block.BeginBatchWrite(4), E_KIV_INVALIDSTATE);
    EXPECT_FAILS(block.WriteBatchChildBlocks(RunAt(0, "'too long'")), E_KIV_INVALIDSTATE);
    EXPECT_FAILS(block.EndBatchWrite(false), E_KIV_INVALIDSTATE);
    // A batch abandoned by another block object on the same file does not keep this one from
    // starting its own.
    CBaseBlock(file, kId, E_FAIL).BeginBatchWrite(4); // left open

    m_player.Io().Reset();
    block.BeginBatchWrite(8);
    // The two runs use up the announced eight bytes exactly and need not be adjacent: record 1
    // goes to 48 + 4 = 52 and record 4 to 48 + 16 = 64.
    block.WriteBatchChildBlocks(RunAt(1, "'BBBB'"));
    block.WriteBatchChildBlocks(RunAt(4, "'EEEE'"));
    block.EndBatchWrite(false);
    EXPECT_EQ(m_player.Io().Count(EIo::Flush), 1);
    file.Close();
    // Record 3, skipped by the batch, reads as zeros. The record count and block size keep their
    // old values, so a batch does not announce the records it adds.
    EXPECT_EQ(m_player.Read(kPath), Patched(CutTo(ThreeRecords(), 68), 52, "'BBBBcccc' 00*4 'EEEE'"));
}

/// The table lists "NEXT" first, but "GROW" lies before it in the file, with room for one record between them.
Bytes GrowingBeforeNext() {
    // "GROW" starts at 48 and its records at 64. Two records end at 72, the filler "gggg" takes
    // the room for a third, and "NEXT" starts at 76. The size of "GROW" is stored at offset 40 and
    // its record count at 52.
    return Hex("'FILE' 0100 0000 02 00*7  'NEXT' 0000004C 00000014 00*4  'GROW' 00000030 00000018 00*4 "
               "'GROW' 0002 0004 0000 0002 00*4  'aaaabbbb'  'gggg'  'NEXT' 0001 0004 0000 0001 00*4  'nnnn'");
}

constexpr FourCC kGrowId = "GROW"_4cc;

TEST_F(Container, GrowsABlockUpToTheNextOne) {
    m_player.Write(kPath, GrowingBeforeNext());
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kGrowId, E_FAIL);
    block.WriteChildBlocks(RunAt(0, "'AAAA'"));
    block.WriteChildBlocks(RunAt(2, "'cccc'"));
    // Three records make a size of 16 + 12 = 0x1C, which ends exactly where "NEXT" starts.
    block.GrowTo(3);
    file.Close();
    EXPECT_EQ(m_player.Read(kPath),
              Patched(Patched(Patched(GrowingBeforeNext(), 40, "0000001C"), 52, "0003"), 64, "'AAAAbbbbcccc'"));
}

TEST_F(Container, RefusesToGrowABlockIntoTheNextOne) {
    const Bytes before = Patched(GrowingBeforeNext(), 40, "0000001C"); // the room is taken
    // Each attempt would take "GROW" to 48 + 0x20 = 80, four bytes into "NEXT". The second starts
    // with records that fit, but even those must not be written.
    const auto attempts = std::to_array<std::function<void(CKivFormatFile&, CBaseBlock&)>>({
        [](CKivFormatFile&, CBaseBlock& block) { block.WriteChildBlocks(RunAt(3, "'dddd'")); },
        [](CKivFormatFile&, CBaseBlock& block) { block.WriteChildBlocks(RunAt(1, "'BBBBccccdddd'")); },
        [](CKivFormatFile&, CBaseBlock& block) { block.GrowTo(4); },
        [](CKivFormatFile&, CBaseBlock& block) {
            block.ReadBlockData();
            block.Area() = block.NewChildBlocks(0, 4);
            block.WriteBlock();
        },
        [](CKivFormatFile&, CBaseBlock& block) {
            block.BeginBatchWrite(8);
            // The error is held back so that the batch can be closed first, and is raised again
            // afterwards.
            const HRESULT written = Guarded([&] { block.WriteBatchChildBlocks(RunAt(3, "'dddd'")); });
            block.EndBatchWrite(true);
            Check(written);
        },
        [](CKivFormatFile& file, CBaseBlock& block) { file.SetBlockSize(block.GetIndex(), 0x20); },
    });
    for (std::size_t n = 0; n < attempts.size(); ++n) {
        SCOPED_TRACE(n);
        m_player.Write(kPath, before);
        CKivFormatFile file(m_player.Id(), kPath);
        file.RequireFileHeader();
        CBaseBlock block(file, kGrowId, E_FAIL);
        m_player.Io().Reset();
        EXPECT_HR(Guarded([&] { attempts[n](file, block); }), 0x8004E017);
        // The size known in memory must stay as well, or a later header write would store the
        // refused one.
        EXPECT_EQ(file.GetBlockSize(block.GetIndex()), 0x1CU);
        file.Close();
        EXPECT_EQ(m_player.Io().Count(EIo::Write), 0);
        EXPECT_EQ(m_player.Read(kPath), before);
    }
}

TEST_F(Container, GrowsTheLastBlockAtTheEndOfTheFile) {
    // The same two blocks the other way round: "GROW" is last, so it grows at the end of the file.
    const Bytes before = Hex("'FILE' 0100 0000 02 00*7  'GROW' 00000044 00000018 00*4  'NEXT' 00000030 00000014 00*4 "
                             "'NEXT' 0001 0004 0000 0001 00*4  'nnnn'  'GROW' 0002 0004 0000 0002 00*4  'aaaabbbb'");
    m_player.Write(kPath, before);
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kGrowId, E_FAIL);
    block.WriteChildBlocks(RunAt(2, "'ccccdddd'"));
    block.GrowTo(4);
    file.Close();
    // Four records make a size of 16 + 16 = 0x20. The size is stored at offset 24, in the first
    // table entry, and the count at 68 + 4 = 72.
    Bytes after = Patched(Patched(before, 24, "00000020"), 72, "0004");
    Append(after, Hex("'ccccdddd'"));
    EXPECT_EQ(m_player.Read(kPath), after);
}

TEST_F(Container, CanWriteAgainAfterAFailedWrite) {
    m_player.Write(kPath, ThreeRecords());
    CKivFormatFile file(m_player.Id(), kPath);
    file.RequireFileHeader();
    CBaseBlock block(file, kId, E_FAIL);
    m_player.Io().Shorten({EIo::Write, 1});
    EXPECT_FAILS(block.WriteChildBlocks(RunAt(0, "'1111'")), E_FAIL);
    // Expecting S_OK here means that the second write must not fail: the shortened first one
    // leaves the file object usable.
    EXPECT_FAILS(block.WriteChildBlocks(RunAt(0, "'2222'")), S_OK);
    file.Close();
    EXPECT_EQ(m_player.Read(kPath), Patched(ThreeRecords(), 48, "'2222'"));
}

} // namespace
