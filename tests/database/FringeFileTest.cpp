/*
 * Checks the records that carry text about groups, tracks and trees, first on plain bytes in
 * memory and then in whole files on a simulated player. A record is a 16-byte head followed by
 * frames of 128 bytes, each with an id and a text. The record classes are views that change the
 * caller's bytes directly, while the file classes find, add and write records by number, counting
 * from one. The file tests compare every stored byte, because data that is not being set has to
 * survive and a refused operation has to leave the file alone.
 */
#include "tests/database/DatabaseFixture.h"

namespace {

using sim::EIo;

constexpr FourCC kTitle = "TIT2"_4cc;
constexpr FourCC kArtist = "TPE1"_4cc;
constexpr std::wstring_view kGroupsPath = L"\\TVRAUDIO\\03GINF04.DAT";
constexpr std::wstring_view kTreesPath = L"\\TVRAUDIO\\02TREINF.DAT";

TEST(FringeRecord, HeadsMixByteOrders) {
    Bytes bytes(16);
    const CFringeTrackItem track(bytes);
    // This field is stored low byte first, as 02 01, while the others set here are stored high
    // byte first.
    track.SetFileFormatId(0x0102);
    track.SetEId(0x0304);
    track.SetCodecInfo(0x05060708);
    track.SetDuration(0x090A0B0C);
    track.SetFrameCount(5);
    track.SetFrameSize(128);
    EXPECT_EQ(bytes, Hex("0201 0304 05060708 090A0B0C 0005 0080"));

    // The group view reads the bytes just written for the track. Its first field takes 02 01 03 04
    // high byte first, its second takes 05 06 07 08 low byte first.
    const CFringeGroupItem group(bytes);
    EXPECT_EQ(group.GetPlaylistSyncId(), 0x02010304U);
    EXPECT_EQ(group.GetPlaylistRevision(), 0x08070605U);
}

TEST(FringeRecord, TextIsCutToSixtyUnitsAndPaddedWithZeros) {
    // One head and two frames, so index 2 is refused below. The filler EE shows which bytes a
    // write leaves alone.
    Bytes bytes = Hex("00*16 EE*256");
    const CFringeItem record(bytes);
    record.SetFrameString(0, kTitle, L"a\u3042");
    record.SetFrameString(1, kArtist, std::wstring(70, L'\u4141'));
    EXPECT_FAILS(record.SetFrameString(2, kTitle, L"x"), E_KIV_NOVALUE);
    // A frame has 6 bytes before its text and 122 for it: 60 units and a closing zero. Seventy
    // units are cut to sixty, and the byte right after the id keeps its EE.
    EXPECT_EQ(bytes, Hex("00*16  'TIT2' EE 02 0061 3042 00*118  'TPE1' EE 02 41*120 0000"));
    // What follows a zero unit is never read, and not stored either.
    record.SetFrameString(0, kTitle, std::wstring_view(L"a\0b", 3));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 144), Hex("00*16  'TIT2' EE 02 0061 00*120"));
}

TEST(FringeRecord, FramesAreSoughtInsideTheRecordAndItsCount) {
    // The head claims 65535 frames, but only three whole ones follow, the third empty. "TALB"
    // lacks its last byte and so does not count as a frame.
    Bytes bytes = Hex("00*12 FFFF 0080  'TIT2' 00 02 41*122  'TPE1' 00 01 00*122  00*128  'TALB' 00 02 00*121");
    const CFringeItem record(bytes);
    EXPECT_EQ(record.GetFrameText(kTitle), std::wstring(60, L'\u4141'));
    EXPECT_FAILS(record.GetFrameText(kArtist), E_KIV_BADFORMAT);
    EXPECT_FAILS(record.GetFrameText("TALB"_4cc), E_KIV_NOVALUE);

    EXPECT_TRUE(record.SetFrameStringInRecord("TCON"_4cc, L"Jazz"));
    // The first call takes the empty third frame, and the second reuses it because the id matches.
    // After that no frame is free for "TALB".
    EXPECT_TRUE(record.SetFrameStringInRecord("TCON"_4cc, L"Pop"));
    EXPECT_FALSE(record.SetFrameStringInRecord("TALB"_4cc, L"No room"));
    EXPECT_EQ(record.FindFrameText("TCON"_4cc), L"Pop");

    // With a count of two the third frame lies outside the record, although its bytes are still
    // there.
    record.SetFrameCount(2);
    EXPECT_EQ(record.FindFrameText("TCON"_4cc), std::nullopt);
}

class FringeFile : public CDatabaseFixture {
protected:
    /// Each record's duration becomes its item.
    void WriteGroups(const std::map<WORD, ItemId>& items, WORD frames = 1) {
        // The items are keyed by record number, and the callback fills the record at position n of
        // the run it is given. The frame count fixes the record size: one frame makes 16 + 128 =
        // 144 bytes.
        CKivFormatFringeGrpFile(m_player.Id(), 4)
            .WriteRecords(frames, items, [](CRecordRun& run, std::size_t n, ItemId item) {
                run.At<CFringeGroupItem>(n).SetDuration(item);
            });
    }

    CRecordRun LoadTrees() { return CKivFormatFringeTreeFile(m_player.Id()).LoadTreeInfoBlock(kVersionNormal); }

    // The block size 0x130 is 16 + 2 * 144. The filler 11 and 22 tells the two records apart.
    const Bytes m_twoGroups = Hex("'GPIF' 0100 0000 01 00*7  'GPFB' 00000020 00000130 00*4 "
                                  "'GPFB' 0002 0090 00*8  11*144  22*144");
    // One record is in use, with an empty title frame, and 54 zeroed ones follow: 16 + 55 * 144 =
    // 0x1F00.
    const Bytes m_newTrees = Hex("'GTIF' 0100 0000 01 00*7  'GTFB' 00000020 00001F00 00*4 "
                                 "'GTFB' 0001 0090 00*8  00*12 0001 0080 'TIT2' 00 02 00*122  00*7776");
};

TEST_F(FringeFile, NewOnesHaveRoomForTheirFrames) {
    CKivFormatFringeGrpFile(m_player.Id(), 4).CreateNewFile(kVersionGrouping, 6);
    EXPECT_EQ(m_player.Read(kGroupsPath),
              Hex("'GPIF' 0200 0000 01 00*7  'GPFB' 00000020 00000010 00*4  'GPFB' 0000 0310 00*8"));
    CKivFormatFringeTrkFile(m_player.Id()).CreateNewFile(kVersionNormal);
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\04CNTINF.DAT"),
              Hex("'CNIF' 0100 0000 01 00*7  'CNFB' 00000020 00000010 00*4  'CNFB' 0000 0290 00*8"));
    // No tree file has been written here, so loading creates one with its first record.
    EXPECT_EQ(LoadTrees().Count(), 1U);
    EXPECT_EQ(m_player.Read(kTreesPath), m_newTrees);
}

TEST_F(FringeFile, KeepsStoredBytesAndGrowsToTheHighestNumber) {
    m_player.Write(kGroupsPath, m_twoGroups);
    WriteGroups({{2, 0xA2}, {3, 0xA3}, {5, 0xA5}});
    WriteGroups({{1, 0xA1}});
    // Only the duration at offset 8 changes in stored records. Number 5 makes the block 16 + 5 *
    // 144 = 0x2E0 bytes, number 4 is filled with zeros, and the later write of number 1 does not
    // shrink it.
    EXPECT_EQ(m_player.Read(kGroupsPath),
              Hex("'GPIF' 0100 0000 01 00*7  'GPFB' 00000020 000002E0 00*4  'GPFB' 0005 0090 00*8 "
                  "11*8 000000A1 11*132  22*8 000000A2 22*132  00*8 000000A3 00*132  00*144  00*8 000000A5 00*132"));
}

TEST_F(FringeFile, FlushesOnceForAThousandRecords) {
    m_player.Write(kGroupsPath, m_twoGroups);
    std::map<WORD, ItemId> items;
    for (WORD number = 3; number < 2503; ++number) {
        items[number] = number;
    }
    WriteGroups(items);
    // The 2500 new records cost three flushes, one for each thousand begun.
    EXPECT_EQ(m_player.Io().Count(EIo::Flush), 3 + 2); // and the two headers

    const Bytes file = m_player.Read(kGroupsPath);
    ASSERT_EQ(file.size(), 48U + 2502 * 144);
    for (const auto& [number, item] : items) {
        // Record 3, for example, has its duration at 48 + 2 * 144 + 8 = 344.
        ASSERT_EQ(CByteReader(file).Get(SField<LONG>{48U + (number - 1) * 144 + 8}), item);
    }
}

TEST_F(FringeFile, WritesNothingWhereRecordsCannotGo) {
    m_player.Write(kGroupsPath, m_twoGroups);
    // Two frames would need records of 272 bytes, but the file has records of 144. Number 0 is
    // refused next because numbers start at one.
    EXPECT_FAILS(WriteGroups({{1, 7}}, 2), E_KIV_BADFORMAT);
    EXPECT_FAILS(WriteGroups({{0, 7}, {1, 7}}), E_KIV_BADFORMAT);
    // The file is not written anew between runs, so each comparison also covers the refusals
    // above. The last run, with no read spoilt, does write and is not compared.
    Sweep(
        EIo::Read, false,
        [&] {
            WriteGroups({{2, 7}});
        },
        [&](HRESULT result) {
            EXPECT_TRUE(FAILED(result));
            EXPECT_EQ(m_player.Read(kGroupsPath), m_twoGroups);
        });
}

TEST_F(FringeFile, TreeRecordsAreMadeOrMendedForWriting) {
    // Sets a duration of 7 and clears the frame count and frame size. Reading for writing must
    // restore the latter two and keep the duration.
    m_player.Write(kTreesPath, Patched(m_newTrees, 48 + 8, "00000007 0000 0000"));
    CKivFormatFringeTreeFile file(m_player.Id());
    CBaseBlock block(file);
    file.ReadBlockForWriting(block, 1);
    EXPECT_THAT(file.ReadTreeRecord(block, 1).GetBytes(),
                testing::ElementsAreArray(Hex("00*8 00000007 0001 0080 'TIT2' 00 02 00*122")));
    // The file has room for 55 records, so number 64 is made up as an empty one, at index 63.
    const CRecordRun added = file.ReadTreeRecord(block, 64);
    EXPECT_EQ(added.GetIndex(), 63U);
    EXPECT_THAT(added.GetBytes(), testing::ElementsAreArray(Hex("00*12 0001 0080 'TIT2' 00 02 00*122")));
    EXPECT_FAILS(file.ReadTreeRecord(block, 0), E_KIV_BADFORMAT);
}

TEST_F(FringeFile, DamagedTreeInformationIsRefusedAndKept) {
    // In turn: the file ends where the block should start, the table lacks the block, the block
    // header is cut in half, and the record count is zero.
    for (const auto& [file, expected] : {std::pair{CutTo(m_newTrees, 32), E_KIV_BADFORMAT},
                                         {Patched(m_newTrees, 16, "'ELSE'"), E_FAIL},
                                         {CutTo(m_newTrees, 40), E_KIV_TREEMISMATCH},
                                         {Patched(m_newTrees, 36, "0000"), E_KIV_TREEMISMATCH}}) {
        m_player.Write(kTreesPath, file);
        EXPECT_FAILS(LoadTrees(), expected);
        // A damaged file must not be replaced by a new one, as happens when there is none.
        EXPECT_EQ(m_player.Read(kTreesPath), file);
    }
}

} // namespace
