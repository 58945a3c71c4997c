// The operations that write to the player: commit, delete, erase and the conversion between database modes.
#include "platform/Text.h"
#include "tests/system/EditingHost.h"

using sim::EIo;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr const wchar_t* kFirstTrack = L"\\TVRAUDIO\\10F00\\10000001.TVA";
// Two bytes of a database file that the conversion to the grouping mode sets to 02 00.
constexpr std::size_t kVersionOffset = 4;
constexpr std::size_t kSystemFlagOffset = 0x38;

/// A committed library: the group A(One,Two) and the playlist L(Two).
class Committing : public CEditingHostTest {
protected:
    // The members at the end of the class are initialised before this body runs, so the group and
    // its tracks exist when m_two gets its playlist entry. The Reset behind the commit leaves just
    // the calls of the test itself to be counted.
    explicit Committing(const sim::SPlayerOptions& options = {}) : CEditingHostTest(options) {
        AddReference(AddGroup(AddPlaylistTree(), L"L"), m_two);
        Check(Save());
        m_player.Io().Reset();
    }

    /// The group tree, the playlists and the tree of artists.
    std::wstring Library() const {
        // The artists are the first child of the database root. An empty tree leaves its
        // separator, so a library without tracks reads "A Lists(L) " with a space at its end.
        return Outline(Root()) + L' ' + Outline(Root(e_lItemTree_PlayList)) + L' ' +
               Outline(Children(Root(e_lItemTree_DataBase)).at(0));
    }
    static constexpr const wchar_t* kLibrary = L"A(One,Two) Lists(L(Two)) Ann(One,Two)";

    /// Edits that select every step of a commit.
    void EditEverything() const {
        // Adds a group with a track of a new artist, a playlist that refers to it and a medium
        // name, so the group tree, the playlists and the browse trees change together.
        const ItemId track = AddTrack(CreateGroup(L"B"), L"Three", 1, L"Bob");
        AddReference(AddGroup(Children(Root(e_lItemTree_PlayList)).at(0), L"M"), track);
        Check(SetMedium(e_lMediumProperty_MediumName, L"Name"));
    }
    static constexpr const wchar_t* kEditedLibrary =
        L"A(One,Two),B(Three) Lists(L(Two),M(Three)) Ann(One,Two),Bob(Three)";

    void ExpectEditsRefused() const {
        EXPECT_HR(TryCreate(m_a, e_lPosition_Back), 0x8004E007);
        EXPECT_FAILS(AddGroup(m_a, L"X", e_lPosition_Back), 0x8004E007);
        EXPECT_FAILS(AddReference(m_a, m_one), 0x8004E007);
        EXPECT_FAILS(Move({m_one}, m_a), 0x8004E007);
        EXPECT_FAILS(Delete({m_a}), 0x8004E007);
        EXPECT_FAILS(DeleteTrack(m_one), 0x8004E007);
        EXPECT_FAILS(Set(m_a, e_lItemFringe_Title, L"X"), 0x8004E007);
        EXPECT_FAILS(SetMedium(e_lMediumProperty_MediumName, L"X"), 0x8004E007);
    }

    /// Commits, and gives the commit's answer in GetRunningStatus with its progress, current of total.
    std::tuple<HRESULT, LONGLONG, LONGLONG> CommitStatus() const {
        LONG operation = 0;
        Check(m_manager->CommitAllOperations(Id(), &operation));
        Outcome(operation);
        std::tuple<HRESULT, LONGLONG, LONGLONG> status;
        // The bindings refer into the tuple, so the addresses passed below fill the value that is
        // returned.
        auto& [result, current, total] = status;
        result = m_manager->GetRunningStatus(Id(), operation, &current, &total);
        // Closes the commit's transaction and opens the next one, so that a test can edit and
        // commit again. The status is asked for before that.
        Check(m_manager->EndTransaction(Id()));
        Check(m_manager->StartTransaction(Id()));
        return status;
    }

    const ItemId m_a = CreateGroup(L"A");
    const ItemId m_one = AddTrack(m_a, L"One");
    const ItemId m_two = AddTrack(m_a, L"Two");
};

// Holds the commit at the first write of five files in turn. At each stop the test reads the
// progress and checks that the transaction can be neither ended nor cancelled nor edited, then
// releases the gate, on which the commit runs to the next.
TEST_F(Committing, WritesItsFilesInOrderAndShowsHowFarItIs) {
    EditEverything();
    EXPECT_HR(m_manager->EndTransaction(Id()), 0x8004E007);
    const Bytes treeList = m_player.Read(L"\\TVRAUDIO\\00GTRLST.DAT");
    m_player.Io().Reset();
    // Set before the commit starts and in the order in which the commit reaches them, as the loop
    // waits for them one by one.
    const sim::CIoGate gates[] = {
        m_player.Io().Hold({EIo::Write, 1, L"02TREINF"}), m_player.Io().Hold({EIo::Write, 1, L"01TREE01"}),
        m_player.Io().Hold({EIo::Write, 1, L"03GINF01"}), m_player.Io().Hold({EIo::Write, 1, L"04CNTINF"}),
        m_player.Io().Hold({EIo::Write, 1, L"01TREE02"})};
    LONG operation = 0;
    EXPECT_HR(m_manager->CommitAllOperations2(Id(), 2, &operation), E_INVALIDARG);
    ASSERT_OK(m_manager->CommitAllOperations2(Id(), 1, &operation));
    std::vector<LONGLONG> progress;
    for (const sim::CIoGate& gate : gates) {
        ASSERT_TRUE(gate.WaitUntilReached());
        progress.push_back(Progress(operation));
        EXPECT_HR(m_manager->EndTransaction(Id()), E_PENDING);
        EXPECT_HR(m_manager->CancelOperation(Id(), operation), 0x8004E007);
        ExpectEditsRefused();
        gate.Release();
    }
    // The progress at the stops: 10 before 02TREINF, 20 before 01TREE01, 30 before 03GINF01, 40
    // before 04CNTINF and 60 before 01TREE02.
    EXPECT_THAT(progress, ElementsAre(10, 20, 30, 40, 60));
    EXPECT_OK(Outcome(operation));
    ExpectEditsRefused();
    EXPECT_OK(m_manager->EndTransaction(Id()));

    std::wstring order;
    // Lists the writes by file stem. 02TREINF comes twice, first and last, and 01TREE01 comes
    // ahead of the browse trees.
    for (const std::wstring& path : m_player.Io().Paths(EIo::Write)) {
        order += std::filesystem::path(path).stem().wstring() + L' ';
    }
    // The tree list comes out as it was, so it is not written at all.
    EXPECT_EQ(order, L"02TREINF 01TREE01 03GINF01 04CNTINF 01TREE02 03GINF02 01TREE03 03GINF03 01TREE04 03GINF04 "
                     L"01TREE22 03GINF22 02TREINF ");
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\00GTRLST.DAT"), treeList);
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(Committing, WithoutEditsWritesNothingAndNeedsNoSpace) {
    m_player.SetFreeSpace(0);
    EXPECT_OK(Save());
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
}

TEST_F(Committing, TooLittleSpaceTouchesNoFileAndDropsTheEdits) {
    const FileContents before = AllFiles();
    // The record of the 42nd group begins a second cluster.
    for (int count = 1; count < 42; ++count) {
        // 41 groups beside the fixture's A make 42.
        CreateGroup(L"More");
    }
    m_player.SetFreeSpace(0);
    EXPECT_HR(Save(), 0x8004E018);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
    EXPECT_THAT(ChangedSince(before), IsEmpty());
    // Read from the same session, without a new load: the refused commit has dropped the 41
    // groups.
    EXPECT_EQ(Library(), kLibrary);
}

TEST_F(Committing, AFailedSpaceQueryKeepsTheEdits) {
    EditEverything();
    // A query that fails says nothing about the space, so the answer must differ from that of a
    // full medium, and the edits must survive for the second commit.
    m_player.Io().Fail({EIo::FreeSpace});
    const HRESULT result = Save();
    EXPECT_TRUE(FAILED(result) && result != E_KIV_MEDIUMFULL);
    m_player.Io().Reset();
    EXPECT_OK(Save());
    Connect();
    EXPECT_EQ(Library(), kEditedLibrary);
}

class CommittingWithFault : public Committing, public testing::WithParamInterface<EIo> {};

// Lets the first, second and further write or flush fail until a commit gets through without a
// fault. A faulted commit must report failure, and the commit after it, without new edits, must
// bring the files to the same bytes as the undisturbed commit in whole.
TEST_P(CommittingWithFault, NeverPassesForWholeAndIsMadeGoodByTheNextCommit) {
    const FileContents start = AllFiles();
    EditEverything();
    ASSERT_OK(Save());
    const FileContents whole = AllFiles();
    int nth = 1;
    for (bool faulted = true; faulted && !HasFailure(); ++nth) {
        SCOPED_TRACE(nth);
        Restore(start);
        Connect();
        EditEverything();
        m_player.Io().Fail({GetParam(), nth});
        const HRESULT result = Save();
        // No fault means that the commit made fewer than nth such calls, which ends the loop after
        // this round.
        faulted = m_player.Io().FaultCount() != 0;
        m_player.Io().Reset();
        EXPECT_EQ(FAILED(result), faulted);
        EXPECT_OK(Save());
        EXPECT_THAT(ChangedSince(whole), IsEmpty());
    }
    // nth ends two above the number of faulted rounds: with two faults the third round passes and
    // nth is 4. So this asks for at least two, lest the loop end without having tested a fault.
    EXPECT_GT(nth, 3);
}

// These edits resize no file: each grows by the write of its new end, which goes first (see below).
INSTANTIATE_TEST_SUITE_P(AtEachCall, CommittingWithFault, testing::Values(EIo::Write, EIo::Flush));

TEST_F(Committing, GrowsItsFilesByWritingAndFlushesEachOnce) {
    EditEverything();
    m_player.Io().Reset();
    ASSERT_OK(Save());
    EXPECT_EQ(m_player.Io().Count(EIo::Resize), 0);
    const std::vector<std::wstring> written = m_player.Io().Paths(EIo::Write);
    const auto calls = m_player.Io().CallsByPath();
    ASSERT_THAT(written, testing::Contains(DatabasePath(L"04CNTINF")));
    // The set takes each file once: 02TREINF is written at the beginning and at the end of the
    // commit, and still must be opened and flushed once.
    for (const std::wstring& path : std::set(written.begin(), written.end())) {
        SCOPED_TRACE(path);
        // CallsByPath has its keys in capitals. A kind without calls has no entry, so at throws
        // where a flush is missing, and Seek is checked by count.
        const std::map<EIo, int>& kinds = calls.at(ToUpperAscii(path));
        EXPECT_EQ(kinds.at(EIo::OpenForWriting), 1);
        EXPECT_EQ(kinds.at(EIo::Flush), 1);
        EXPECT_EQ(kinds.count(EIo::Seek), 0U);
    }
}

TEST_F(Committing, ATagThatCannotBeWrittenFailsEachCommitUntilItIsWrittenAndCostsNoRecord) {
    EXPECT_OK(Set(m_one, e_lItemFringe_Title, L"Eins"));
    EXPECT_OK(Set(m_one, e_lItemFringe_Composer, L"Bach")); // which only the audio file keeps
    EditEverything();
    m_player.Io().Fail({.kind = EIo::Write, .path = kFirstTrack});
    EXPECT_TRUE(FAILED(Save()));
    // The database records are written although the tag fails: the new title of track 1, the new
    // track 3 and the title of the second playlist.
    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(1) + 16, Frame("TIT2", L"Eins")));
    EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(3) + 16, Frame("TIT2", L"Three")));
    EXPECT_TRUE(Holds(L"03GINF22", GroupRecord(2) + 16, Frame("TIT2", L"M")));
    EXPECT_TRUE(FAILED(Save()));

    m_player.Io().Reset();
    EXPECT_OK(Save());
    // The composer is in no database record, so reading it after a new load shows that the last
    // commit wrote it to the audio file.
    Connect();
    EXPECT_EQ(BstrView(Property(Children(Children(Root()).at(0)).at(0), e_lItemFringe_Composer).bstrVal), L"Bach");
}

TEST_F(Committing, TriesATagAgainWhileItsFileIsInUse) {
    m_player.Io().Fail({.kind = EIo::OpenForWriting, .path = kFirstTrack}, ERROR_SHARING_VIOLATION);
    EXPECT_OK(Set(m_one, e_lItemFringe_Composer, L"Bach"));
    EXPECT_HR(Save(), 0x80070020);
    EXPECT_HR(Save(), 0x80070020);

    m_player.Io().Reset();
    EXPECT_EQ(CommitStatus(), std::tuple(S_OK, 100, 100));
    Connect();
    EXPECT_EQ(BstrView(Property(Children(Children(Root()).at(0)).at(0), e_lItemFringe_Composer).bstrVal), L"Bach");
}

TEST_F(Committing, ReportsOnceThatATrackFileHasGoneAndKeepsTheTitleInTheRecord) {
    const std::filesystem::path folder = m_player.Path(L"\\TVRAUDIO\\10F00");
    // The order matters: the second case removes the folder that also held the first case's file.
    // The results are the Win32 errors 2, file not found, and 3, path not found, as HRESULTs.
    const struct {
        const wchar_t* what;
        ItemId track;
        std::size_t number;
        const wchar_t* title;
        std::function<void()> remove;
        HRESULT result;
    } cases[] = {
        {L"the file", m_one, 1, L"Eins", [&] { m_player.Remove(kFirstTrack); }, HRESULT(0x80070002)},
        {L"its folder", m_two, 2, L"Zwei", [&] { std::filesystem::remove_all(folder); }, HRESULT(0x80070003)},
    };
    for (const auto& [what, track, number, title, remove, result] : cases) {
        SCOPED_TRACE(testing::PrintToString(what));
        remove();
        EXPECT_OK(Set(track, e_lItemFringe_Title, title));
        EXPECT_HR(Save(), result);
        EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(number) + 16, Frame("TIT2", title)));
        // The loss is reported once. This commit and the one with an edit succeed, unlike with a
        // file that is merely in use, whose tag is tried again.
        EXPECT_EQ(CommitStatus(), std::tuple(S_OK, 100, 100)); // without an edit
        CreateGroup(what);
        EXPECT_EQ(CommitStatus(), std::tuple(S_OK, 100, 100));
    }
    Connect();
    EXPECT_EQ(Outline(Root()), L"A(Eins,Zwei),the file,its folder");
}

TEST_F(Committing, RefusesABrowseTreeGroupFileThatCannotBeReadAndLeavesItAlone) {
    const Bytes whole = Database(L"03GINF02");
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a header cut short", Bytes(whole.begin(), whole.begin() + 8)},
        {"no group block", Patched(whole, 0x10, "'XXXX'")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // Written under the running session, without a new load, so the commit is the first to
        // meet the damage.
        m_player.Write(DatabasePath(L"03GINF02"), bytes);
        const FileContents before = AllFiles();
        CreateGroup(L"New");
        EXPECT_HR(Save(), 0x8004E017);
        // The damage must be found before the first write, for no file may have changed, those
        // that would take the new group included.
        EXPECT_THAT(ChangedSince(before), IsEmpty());
        EXPECT_EQ(Database(L"03GINF02"), bytes);
    }
}

using ANewTree = CEditingHostTest;

TEST_F(ANewTree, GetsTheGroupFileThatAFailedWriteLeftEmptyFromTheNextCommit) {
    AddGroup(AddPlaylistTree(), L"L");
    // The file has been created when its first write fails, so an empty 03GINF22 stays behind. The
    // next commit must take it for a new file and not refuse it, as it refuses the damaged group
    // file in the test above.
    m_player.Io().Fail({EIo::Write, 1, L"03GINF22"});
    EXPECT_HR(Save(), 0x8004E00D);
    ASSERT_TRUE(Database(L"03GINF22").empty());
    m_player.Io().Reset();
    EXPECT_OK(Save());
    EXPECT_TRUE(Holds(L"03GINF22", 0, Hex("'GPIF'")));
    EXPECT_TRUE(Holds(L"03GINF22", GroupRecord(1) + 16, Frame("TIT2", L"L")));
}

TEST_F(Committing, MakesTheSharedFilesAnewWhenTheyHaveGoneAlsoAtASecondTry) {
    HRESULT result = E_FAIL;
    for (int nth = 1; FAILED(result) && !HasFailure(); ++nth) {
        // No edit is made, so the loss of the two files alone must make the commit write. The loop
        // ends with the first nth that the commit does not reach, and the second commit must
        // succeed in each round.
        m_player.Remove(DatabasePath(L"00GTRLST"));
        m_player.Remove(DatabasePath(L"02TREINF"));
        m_player.Io().Fail({EIo::Write, nth});
        result = Save();
        m_player.Io().Reset();
        EXPECT_OK(Save());
        Connect();
        EXPECT_EQ(Library(), kLibrary) << nth;
    }
}

TEST_F(Committing, KeepsEveryRowWhenTheFirstTreeIsNotTheFirstRow) {
    const Bytes sorted = Database(L"00GTRLST");
    Bytes list = sorted;
    // Rows are 80 bytes from offset 176, so this exchanges row 0 at 176 with row 4 at 496. The
    // commit must keep the rows of all trees and put them back in their sorted order.
    std::swap_ranges(&list[176], &list[176 + 80], &list[176 + 4 * 80]);
    m_player.Write(DatabasePath(L"00GTRLST"), list);
    Connect();
    EditEverything();
    EXPECT_OK(Save());
    EXPECT_EQ(Database(L"00GTRLST"), sorted);
}

class CommittingWithChangeLog : public Committing {
protected:
    CommittingWithChangeLog() : Committing({.keepsChangeLog = true}) {}

    /// The last write of a database file as the log gives it: local time, YYYYMMDDhhmmss, two digits to a byte.
    Bytes PackedLastWrite(const std::wstring& name) const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        FILETIME local{};
        SYSTEMTIME time{};
        Require(GetFileAttributesExW(m_player.Path(DatabasePath(name)).c_str(), GetFileExInfoStandard, &data) &&
                    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time),
                E_FAIL);
        // 14 digits and the terminating zero. Hex then reads two digits to a byte, so a time of
        // 07:08:09 ends the seven bytes as 07 08 09.
        std::array<char, 15> digits{};
        std::snprintf(digits.data(), digits.size(), "%04u%02u%02u%02u%02u%02u", time.wYear, time.wMonth, time.wDay,
                      time.wHour, time.wMinute, time.wSecond);
        return Hex(digits.data());
    }

    /// The log of the three browse trees, each with the time that its file keeps.
    Bytes FollowingLog() const {
        // Three pieces of 16 bytes: the header, the table entry with the block's offset 0x20 and
        // size 0x40, and the block's own header with 3 records of 0x10 bytes. The size is 16 + 3 *
        // 16 = 64.
        Bytes log = Hex("'GTCL' 0101 0000 01 00*7  'BFCL' 00000020 00000040 00*4  'BFCL' 0003 0010 0000 0000 00*4");
        for (const auto& [number, file] :
             {std::pair("0002", L"01TREE02"), {"0003", L"01TREE03"}, {"0004", L"01TREE04"}}) {
            Append(log, Joined({Hex(number), Hex("00*6"), PackedLastWrite(file), Hex("00")}));
        }
        return log;
    }
};

/// Waits until the local clock shows another second than it does now.
bool ClockTurns() {
    SYSTEMTIME start{};
    GetLocalTime(&start);
    return Eventually([&] {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return now.wSecond != start.wSecond;
    });
}

TEST_F(CommittingWithChangeLog, RecordsTheTimesThatTheTreeFilesKeepOnceClosed) {
    // The player stamps a file when the handle that wrote it closes. Held in the first tree file's flush until the
    // clock turns, a commit that took the times before the files were closed records other seconds than they keep.
    EditEverything();
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Flush, 1, L"01TREE02"});
    LONG operation = 0;
    ASSERT_OK(m_manager->CommitAllOperations(Id(), &operation));
    ASSERT_TRUE(gate.WaitUntilReached());
    ASSERT_TRUE(ClockTurns());
    gate.Release();
    ASSERT_OK(Outcome(operation));
    ASSERT_OK(m_manager->EndTransaction(Id()));
    EXPECT_EQ(Database(L"07GTCHLG"), FollowingLog());

    // So a fresh load finds each tree as the host left it, and the next commit gives every record the new time.
    Connect();
    // Without another second on the clock, a log that kept the old times would pass the comparison
    // below.
    ASSERT_TRUE(ClockTurns());
    AddTrack(Children(Root()).at(0), L"Four", 1, L"Cy");
    ASSERT_OK(Save());
    EXPECT_EQ(Database(L"07GTCHLG"), FollowingLog());
}

TEST_F(CommittingWithChangeLog, FailsWhenATreeFileCannotBeFinishedForItsTimeAndIsMadeGoodByTheNextCommit) {
    const FileContents start = AllFiles();
    EditEverything();
    ASSERT_OK(Save());
    FileContents whole = AllFiles();
    whole.erase(DatabasePath(L"07GTCHLG"));

    Restore(start);
    // The restored tree files bear the time of their restoring, which the log must follow.
    m_player.Write(DatabasePath(L"07GTCHLG"), FollowingLog());
    Connect();
    EditEverything();
    m_player.Io().Fail({EIo::Flush, 1, L"01TREE02"});
    EXPECT_EQ(CommitStatus(), std::tuple(static_cast<HRESULT>(0x8004E00D), 0, 0));
    EXPECT_EQ(m_player.Io().FaultCount(), 1);
    m_player.Io().Reset();
    ASSERT_OK(Save());
    // With its entry gone from whole, the log is reported as changed, and nothing else may be.
    EXPECT_THAT(ChangedSince(whole), ElementsAre(DatabasePath(L"07GTCHLG")));
    EXPECT_EQ(Database(L"07GTCHLG"), FollowingLog());
}

TEST_F(CommittingWithChangeLog, IsRefusedWhereALogFailedTheLoadAndLeavesTheLog) {
    // The block's id and its size in the table, the latter too small for the block's header, its record size, and a
    // record that names the basic group tree. The medium is shown empty, while the tree files still hold A(One,Two).
    const Bytes log = Database(L"07GTCHLG");
    // Offset 16 is the id in the table entry and 24 its size, where 8 is below the 16 of the
    // block's header; 38 is the record size and 48 the number in the first record.
    for (const auto& [offset, damage] :
         {std::pair(std::size_t{16}, "'XXXX'"), {24, "00000008"}, {38, "0008"}, {48, "0001"}}) {
        SCOPED_TRACE(offset);
        const Bytes damaged = Patched(log, offset, damage);
        m_player.Write(DatabasePath(L"07GTCHLG"), damaged);
        Connect();
        ASSERT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
        AddTrack(CreateGroup(L"New"), L"Fresh", 1, L"Cy");
        const FileContents before = AllFiles();
        // Not even the log is written, or deleted.
        m_player.Io().Fail({EIo::Write, 1, L"07GTCHLG"});
        m_player.Io().Fail({EIo::Delete, 1, L"07GTCHLG"});
        EXPECT_EQ(CommitStatus(), std::tuple(static_cast<HRESULT>(0x8004E017), 0, 0));
        // The two faults are tripwires: a count of 0 shows that the commit did not even try to
        // write or delete the log.
        EXPECT_EQ(m_player.Io().FaultCount(), 0);
        m_player.Io().Reset();
        EXPECT_THAT(ChangedSince(before), IsEmpty());

        m_manager.Reset();
        m_player.Write(DatabasePath(L"07GTCHLG"), log);
        Connect();
        EXPECT_EQ(Outline(Root()), L"A(One,Two)");
    }
}

TEST_F(CommittingWithChangeLog, LeavesTheTimeOfATreeThatThePlayerChanged) {
    Bytes log = Database(L"07GTCHLG");
    // 48 bytes of headers and 3 records of 16 make 96. The second record, of tree 0003, therefore
    // starts at 64.
    ASSERT_EQ(log.size(), 48 + 3 * 16);
    EXPECT_TRUE(Holds(L"07GTCHLG", 32, Hex("'BFCL' 0003 0010 00*8  0002 00*6 20")));
    const Bytes old = Hex("0003 00*6 1999 12 31 23 59 58 00");
    // A time that is not the one its file keeps marks the tree as changed by the player, so the
    // commit must leave this record and stamp the one behind it.
    std::ranges::copy(old, &log[64]);
    m_player.Write(DatabasePath(L"07GTCHLG"), log);
    Connect();
    EditEverything();
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"07GTCHLG", 64, Joined({old, Hex("0004 00*6 20")})));
}

using Deleting = Committing;

TEST_F(Deleting, IsOneOperationThatCanBeCancelledUntilItsEnd) {
    LONG first = 0;
    LONG second = 0;
    ASSERT_OK(m_manager->StartDeleteOperation(Id(), m_one, &first));
    // Progress is 100 at once, yet the file and the item are still there: the deletion takes
    // effect in EndDeleteOperation, which is why a cancel can still call it off.
    EXPECT_EQ(Progress(first), 100);
    EXPECT_HR(m_manager->StartDeleteOperation(Id(), m_two, &second), 0x8004E007);
    EXPECT_HR(m_manager->EndErasingMedium(Id(), first), 0x8004E007);
    EXPECT_HR(m_manager->EndDeleteOperation(Id(), first + 1), E_INVALIDARG);
    EXPECT_OK(m_manager->CancelOperation(Id(), first));
    EXPECT_TRUE(m_player.Has(kFirstTrack));
    EXPECT_EQ(Library(), kLibrary);

    ASSERT_OK(m_manager->StartDeleteOperation(Id(), m_one, &second));
    EXPECT_EQ(second, first + 1);
    EXPECT_OK(m_manager->EndDeleteOperation(Id(), second));
    EXPECT_HR(m_manager->EndDeleteOperation(Id(), second), 0x8004E007);
}

TEST_F(Deleting, RefusesAReference) {
    const ItemId list = Children(Children(Root(e_lItemTree_PlayList)).at(0)).at(0);
    EXPECT_FAILS(DeleteTrack(Children(list).at(0)), E_INVALIDARG);
    EXPECT_THAT(m_player.Io().Paths(EIo::Delete), IsEmpty());
    EXPECT_EQ(Library(), kLibrary);
}

TEST_F(Deleting, KeepsATrackWhoseFileStaysButNotOneWhoseFileIsMissing) {
    m_player.Io().Fail({EIo::Delete});
    LONG operation = 0;
    ASSERT_OK(m_manager->StartDeleteOperation(Id(), m_one, &operation));
    // The file is deleted in this call, so the failure shows here and leaves the operation open to
    // be cancelled.
    EXPECT_HR(m_manager->EndDeleteOperation(Id(), operation), E_FAIL);
    EXPECT_OK(m_manager->CancelOperation(Id(), operation));
    EXPECT_EQ(Library(), kLibrary);

    m_player.Io().Reset();
    m_player.Remove(kFirstTrack);
    DeleteTrack(m_one);
    DeleteTrack(m_two);
    ASSERT_OK(Save());
    Connect();
    // m_one had no file left and goes all the same. With both tracks gone the playlist is empty
    // and the artist has vanished, which leaves the space at the end.
    EXPECT_EQ(Library(), L"A Lists(L) ");
}

class Erasing : public Committing {
protected:
    /// Leaves edits and free numbers behind that must not outlive the erase.
    Erasing() {
        // Spare is created before group B and deleted after it, so that its number comes free
        // while a later group is in use; deleting m_two does the same among the tracks.
        const ItemId spare = CreateGroup(L"Spare");
        EditEverything();
        Delete({spare});
        DeleteTrack(m_two);
        Check(Set(m_one, e_lItemFringe_Title, L"Eins"));
    }

    // Makes and commits a small library on the erased medium. The groups X and Y must get the
    // numbers 1 and 2, as on an empty player, with no trace of the earlier edits or free numbers.
    void ExpectAFreshStart() {
        EXPECT_EQ(Outline(Root()), L"");
        // A track file that the erase has left keeps its number from the new track, which is then listed as free.
        const char* tracks =
            m_player.Has(kFirstTrack) ? "0002 0002 0000 0001 00*4  0002 0001" : "0001 0002 0000 0001 00*4  0001";
        AddTrack(CreateGroup(L"X"), L"New");
        CreateGroup(L"Y");
        ASSERT_OK(Save());
        EXPECT_TRUE(TreeHolds(L"01TREE01", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00*5", tracks));
        Connect();
        EXPECT_EQ(Outline(Root()), L"X(New),Y");
        EXPECT_THAT(Library(), testing::EndsWith(L" Ann(New)"));
        EXPECT_THAT(Outline(Root(e_lItemTree_PlayList)), testing::Not(HasSubstr(L"New")));
    }

    LONG m_operation = 0;
};

TEST_F(Erasing, LeavesAnEmptyLibrary) {
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Delete, 1});
    ASSERT_OK(m_manager->StartErasingMedium(Id(), e_lErase_Audio_Dir, &m_operation));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_LT(Progress(m_operation), 100);
    EXPECT_HR(m_manager->EndErasingMedium(Id(), m_operation), E_PENDING);
    EXPECT_HR(m_manager->CancelOperation(Id(), m_operation), 0x8004E007);
    ExpectEditsRefused();
    gate.Release();
    ASSERT_OK(Outcome(m_operation));
    ASSERT_OK(m_manager->EndErasingMedium(Id(), m_operation));
    EXPECT_FALSE(m_player.Has(kFirstTrack));
    EXPECT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_TRUE);
    EXPECT_EQ(Outline(Root(e_lItemTree_PlayList)), L"");
    ExpectAFreshStart();
}

TEST_F(Erasing, ThatIsStoppedLeavesAnEmptyLibraryToo) {
    ASSERT_OK(m_manager->StartErasingMedium(Id(), e_lErase_Audio_Dir, &m_operation));
    EXPECT_HR(m_manager->StopErasingMedium(Id(), m_operation + 1), E_INVALIDARG);
    // Stopped at once, so the track file may be gone or still there; ExpectAFreshStart allows for
    // both.
    ASSERT_OK(m_manager->StopErasingMedium(Id(), m_operation));
    ExpectAFreshStart();
}

TEST_F(Erasing, WhoseReloadFailsDoesNotTrapTheTransaction) {
    ASSERT_OK(m_manager->StartErasingMedium(Id(), e_lErase_Audio_Dir, &m_operation));
    ASSERT_OK(Outcome(m_operation));
    // EndErasingMedium loads the medium again and needs this query. Its failure must not keep the
    // transaction from being ended.
    m_player.Scsi().Refuse(sim::kModelQuery);
    EXPECT_TRUE(FAILED(m_manager->EndErasingMedium(Id(), m_operation)));
    EXPECT_OK(m_manager->EndTransaction(Id()));
}

class Converting : public Committing {
protected:
    // The setting takes effect when connecting, so the tests call this before Connect. It counts
    // the other way round: 0 for a grouping host, 1 for the other.
    static void UseGroupingHost(bool grouping) { sim::SetPlugInSetting(L"CheckoutModel", grouping ? 0 : 1); }
};

TEST_F(Converting, ChangesTheVersionsAndTheSystemFlagAlone) {
    const FileContents checkOut = AllFiles();
    FileContents grouping = checkOut;
    for (auto& [path, bytes] : grouping) {
        if (path.ends_with(L".DAT")) {
            // The expected database is the old one with the version replaced in each .DAT file
            // and, below, one flag byte turned from D0 to F0, so a change elsewhere shows up as a
            // difference.
            std::ranges::copy(Hex("0200"), &bytes.at(kVersionOffset));
        }
    }
    EXPECT_TRUE(Holds(L"00GTRLST", kSystemFlagOffset, Hex("D000")));
    grouping.at(DatabasePath(L"00GTRLST")).at(kSystemFlagOffset) = 0xF0;

    UseGroupingHost(true);
    Connect();
    EXPECT_THAT(ChangedSince(grouping), IsEmpty());
    EXPECT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 0x10000004);
    EXPECT_EQ(Library(), kLibrary);

    UseGroupingHost(false);
    m_player.Scsi().SetMode(sim::EMode::Grouping);
    Connect();
    EXPECT_THAT(ChangedSince(checkOut), IsEmpty());
    EXPECT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 0x10000002);
}

TEST_F(Converting, ThatFailedBarsEditsUntilACommitHasFinishedIt) {
    UseGroupingHost(true);
    m_player.Io().Fail({EIo::Write, 1, L"04CNTINF"});
    Connect();
    EXPECT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 2);
    // Takes away what the failed conversion has recorded, so that the message looked for below
    // comes from the refused call.
    TakeErrorRecords();
    EXPECT_HR(TryCreate(Root()), 0x8004E007);
    EXPECT_THAT(TakeErrorRecords(),
                testing::Contains("[CkoDeviceFormatTolvo::CreateItem] " +
                                  ToNarrow(L"現在の動作モードでは許可されていない。", kShiftJisCodePage)));
    // No edit is pending; the commit writes what the conversion still owes, and edits are then
    // allowed.
    EXPECT_OK(Save());
    EXPECT_TRUE(Holds(L"04CNTINF", kVersionOffset, Hex("0200")));
    EXPECT_OK(TryCreate(Root()));
}

TEST_F(Converting, LeavesAMalformedDatabaseAlone) {
    SpoilTreeList();
    const FileContents before = AllFiles();
    UseGroupingHost(true);
    Connect();
    EXPECT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
    EXPECT_THAT(ChangedSince(before), IsEmpty());
}

} // namespace
