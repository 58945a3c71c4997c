/*
 * Checks the files that store a tree as a block of group records and a block of track records,
 * each with its free numbers listed behind the records in use. The fixture writes and reads whole
 * STreeRecords through CKivFormatTreeFile, and the tests compare the result with exact file bytes.
 * Outside a write session the records are simply stored; within one, only bytes that differ from
 * what is known of the file are sent, so those tests read the file before they change it.
 */
#include "tests/database/DatabaseFixture.h"

namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using ESend = CKivFormatFile::ESend;

constexpr TreeNumber kNumber = 0x2D;
constexpr std::wstring_view kPath = L"\\TVRAUDIO\\01TREE2D.DAT";
constexpr std::size_t kGroupBlock = 0x30;
// The group area is padded to 0x4000 bytes, so the track block starts at 0x30 + 0x10 + 0x4000.
constexpr std::size_t kTrackBlock = 0x4040;

Bytes FilledTree() {
    // Each block header gives the records stored, their size, and at offset 10 how many are in
    // use. Groups have 3 stored and 2 in use, so the third record holds free number 2; of the four
    // tracks the last is free number 3.
    return Hex("'TREE' 0101 0000 02 00*7  'GPLB' 00000030 00004010 00*4  'TPLB' 00004040 00000020 00*4 "
               "'GPLB' 0003 0008 0000 0002 00*4  0001 01 00 0000 0000  0103 02 00 0001 0000  0002 00*6  00*16360 "
               "'TPLB' 0004 0002 0000 0003 00*4  0004 0201 0001  0003  00*8");
}

class TreeFile : public CDatabaseFixture {
protected:
    void Write(const STreeRecords& records, ESend send = ESend::InRuns) {
        CKivFormatTreeFile(m_player.Id(), kNumber).Write(kVersionCheckInCheckOut, records, send);
    }

    STreeRecords Read() {
        CKivFormatTreeFile file(m_player.Id(), kNumber);
        // The header has to be read first, since the blocks are found through its table.
        file.RequireFileHeader();
        return file.Read();
    }
};

TEST_F(TreeFile, HasFreeNumbersBehindItsRecordsAndPaddedAreas) {
    Write({{{1, 1, 0}, {0x103, 2, 1}}, {4, 0x201, 1}, {2}, {3}});
    EXPECT_EQ(m_player.Read(kPath), FilledTree());

    const STreeRecords records = Read();
    EXPECT_THAT(records.groups, ElementsAre(FieldsAre(1, 1, 0), FieldsAre(0x103, 2, 1)));
    EXPECT_THAT(records.tracks, ElementsAre(4, 0x201, 1));
    EXPECT_THAT(records.freeGroupNumbers, ElementsAre(2));
    EXPECT_THAT(records.freeTrackNumbers, ElementsAre(3));
}

TEST_F(TreeFile, NewOneCutsOffTheOld) {
    m_player.Write(kPath, FilledTree());
    CKivFormatTreeFile(m_player.Id(), kNumber).CreateNewFile(kVersionNormal);
    // The new file is only 80 bytes long and its areas are not padded, so the track block moves up
    // to 0x40. Anything left of the longer old file would show here.
    EXPECT_EQ(m_player.Read(kPath),
              Hex("'TREE' 0100 0000 02 00*7  'GPLB' 00000030 00000010 00*4  'TPLB' 00000040 00000010 00*4 "
                  "'GPLB' 0000 0008 00*8  'TPLB' 0000 0002 00*8"));
    EXPECT_TRUE(Read().groups.empty());
}

TEST_F(TreeFile, HoldsAsManyTracksAsItsCountsCan) {
    STreeRecords records;
    // Fills 65535 tracks, the most a two-byte count can hold. One free number more is refused,
    // since free numbers count as stored records too.
    for (WORD number = MAXWORD; number != 0; --number) {
        records.tracks.push_back(number);
    }
    Write(records);
    records.freeTrackNumbers.push_back(1);
    EXPECT_FAILS(Write(records), E_KIV_TRACKLIMIT);
    EXPECT_EQ(Read().tracks, records.tracks);
}

TEST_F(TreeFile, StaysAsItWasWhenTheMediumIsTooFull) {
    m_player.Write(kPath, FilledTree());
    m_player.SetFreeSpace(0);
    // Ten thousand groups need 80000 bytes, far more than the padded area of 16384, so the file
    // would have to grow.
    EXPECT_TRUE(FAILED(Guarded([&] { Write({.groups = std::vector<SGroupRecord>(10000, {1, 1, 0})}); })));
    EXPECT_EQ(m_player.Read(kPath), FilledTree());
}

TEST_F(TreeFile, InAWriteSessionGetsOnlyTheBytesThatDifferAndGrowsBeforeTheyChange) {
    using sim::EIo;
    m_player.Write(kPath, FilledTree());
    // Makes the file's present bytes known, which the later comparison depends on.
    Read();
    const STreeRecords changed{{{1, 1, 0}, {0x103, 2, 1}}, {4, 0x202, 1}, {2}, {3}};
    m_player.SetFreeSpace(0);
    {
        CWriteSession session(m_player.Id());
        EXPECT_TRUE(FAILED(Guarded([&] { Write({.groups = std::vector<SGroupRecord>(10000, {1, 1, 0})}); })));
    }
    EXPECT_EQ(m_player.Read(kPath), FilledTree());

    m_player.SetFreeSpace(1 << 20);
    Read(); // the failed session forgot what it had sent
    // Cleared after the read, so that only the session's own calls are counted.
    m_player.Io().Reset();
    CWriteSession session(m_player.Id());
    Write(changed);
    session.Finish();
    // The track changes from 0x0201 to 0x0202, so just its low byte differs and a single byte is
    // written.
    EXPECT_EQ(m_player.Read(kPath), Patched(FilledTree(), kTrackBlock + 16 + 2, "0202"));
    EXPECT_EQ(m_player.Io().Count(EIo::Write), 1);
    EXPECT_EQ(m_player.Io().Bytes(EIo::Write), 1U);
    EXPECT_EQ(m_player.Io().Count(EIo::Flush), 1);
    EXPECT_EQ(m_player.Io().Count(EIo::Seek), 0);
    EXPECT_EQ(m_player.Io().Count(EIo::Query), 2); // the size and time before and after
}

TEST_F(TreeFile, InAWriteSessionSendsItsChangedGroupsAndTracksInRunsOrAsOne) {
    using sim::EIo;
    constexpr std::size_t kFirstChange = kGroupBlock + 16 + 8 + 5; // the low byte of the second group's first track
    constexpr std::size_t kLastChange = kTrackBlock + 16 + 3;      // the low byte of the second track
    const struct {
        ESend send;
        int writes;
        ULONGLONG bytes;
    } cases[] = {{ESend::InRuns, 2, 2}, {ESend::AsOneRun, 1, kLastChange + 1 - kFirstChange}};
    // Two bytes change, at offsets 77 and 16467. In runs they take two writes of one byte; as one
    // run, a single write also sends the unchanged bytes between them, 16391 in all.
    for (const auto& [send, writes, bytes] : cases) {
        SCOPED_TRACE(writes);
        m_player.Write(kPath, FilledTree());
        Read();
        m_player.Io().Reset();
        CWriteSession session(m_player.Id());
        Write({{{1, 1, 0}, {0x103, 2, 2}}, {4, 0x202, 1}, {2}, {3}}, send);
        session.Finish();
        EXPECT_EQ(m_player.Read(kPath), Patched(Patched(FilledTree(), kFirstChange, "02"), kLastChange, "02"));
        EXPECT_EQ(m_player.Io().Count(EIo::Write), writes);
        EXPECT_EQ(m_player.Io().Bytes(EIo::Write), bytes);
    }
}

TEST_F(TreeFile, RefusesCountsThatItsBytesDoNotBearOut) {
    // The limits are just missed: groups need 8 bytes each, three are stored, and nine tracks of 2
    // bytes exceed an area of 16. The last file ends 5 bytes into 8 bytes of tracks.
    const std::pair<const char*, Bytes> cases[] = {
        {"no track block", Patched(FilledTree(), 32, "'ELSE'")},
        {"group records too small", Patched(FilledTree(), kGroupBlock + 6, "0007")},
        {"track records of no size", Patched(FilledTree(), kTrackBlock + 6, "0000")},
        {"more in use than stored", Patched(FilledTree(), kGroupBlock + 10, "0004")},
        {"more stored than fit", Patched(FilledTree(), kTrackBlock + 4, "0009")},
        {"ends inside a track", CutTo(FilledTree(), kTrackBlock + 16 + 5)},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        m_player.Write(kPath, file);
        EXPECT_FAILS(Read(), E_KIV_BADFORMAT);
    }
    // A file that ends right after its table, before any block, gives a different error from a
    // block with bad counts.
    m_player.Write(kPath, CutTo(FilledTree(), kGroupBlock));
    EXPECT_FAILS(Read(), E_KIV_MEDIUMERROR);
}

TEST(TreeFileName, EndsAtTree64) {
    // The number appears in hexadecimal, so tree 64 becomes "40". It is the last one allowed.
    EXPECT_EQ(CKivFormatTreeFile::MakeFilePath(64), L"\\TVRAUDIO\\01TREE40.DAT");
    EXPECT_FAILS(CKivFormatTreeFile::MakeFilePath(65), E_KIV_TREEMISMATCH);
    EXPECT_FAILS(CKivFormatFringeGrpFile::MakeFilePath(0x101), E_KIV_TREEMISMATCH);
}

} // namespace
