/*
 * Checks the tree file and the group file byte by byte, and what a load does when they are
 * missing, damaged or unreadable. Load() reads tree 2 into a short-lived tree and turns a failure
 * into an HRESULT, while tests that go on working with the tree use NewTree(). The line drawn
 * throughout is between files that are lost, which may be made anew from the tracks, and files
 * that could not be read, which must stay as they are. Tests therefore look at the paths written
 * as well as at the result.
 */
#include "platform/Format.h"
#include "platform/Text.h"
#include "tests/trees/TreeFixture.h"
#include "trees/browse/MandatoryBrowseFlow.h"
#include "trees/browse/OptionalBrowseFlow.h"
#include "trees/browse/VersatileDatabase.h"
#include "trees/playlist/Playlist.h"

#include <functional>

using sim::EIo;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr std::wstring_view kTreeFile = L"\\TVRAUDIO\\01TREE02.DAT";
constexpr std::wstring_view kGroupFile = L"\\TVRAUDIO\\03GINF02.DAT";

class TreeFiles : public CTreeTest {
protected:
    /// Loads tree 2 into a tree that goes again, and keeps its outline.
    HRESULT Load() {
        CVersatileDatabase tree(m_context);
        tree.CreateTree();
        tree.SetTreeNumber(2);
        // The outline is taken after a failure too, as the tree and its items are gone once this
        // method returns.
        const HRESULT result = Guarded([&] { tree.CacheToMediumContents(m_tracks); });
        m_outline = Outline(tree);
        m_root = tree.GetRootItemId();
        return result;
    }

    std::wstring m_outline;
    ItemId m_root = 0;
};

TEST_F(TreeFiles, HoldTheGroupsInOrderAndThenTheFreeNumbers) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    for (const wchar_t* artist : {L"D", L"A", L"gone", L"C", L"A", L"gone too"}) {
        tree.AddTrack(NewTrack({{kArtist, artist}}, 0x100));
    }
    // Empties groups 3 and 5. Number 5 is above the highest one left, 4, so it needs no entry as
    // free; number 3 does.
    tree.RemoveTrack(Track(3));
    tree.RemoveTrack(Track(6));
    auto& read = WrittenAndReadBack(tree);

    // The groups stand as shown, A, C, D, with numbers 2, 4, 1 and first tracks 1, 3, 4, and the
    // free number 3 follows. The block is 0x4010 bytes: a 16-byte header, 24 for the groups, 8 for
    // the free number and 16352 zeros. That puts the track block at 0x30 + 0x4010 = 0x4040.
    EXPECT_EQ(m_player.Read(kTreeFile), Hex("'TREE' 0101 0000 02 00*7"
                                            "'GPLB' 00000030 00004010 00*4 'TPLB' 00004040 00000020 00*4"
                                            "'GPLB' 0004 0008 0000 0003 00*4 "
                                            "0002 01 00 0001 0000  0004 01 00 0003 0000  0001 01 00 0004 0000"
                                            "0003 00*6 00*16352"
                                            "'TPLB' 0004 0002 0000 0004 00*4 0002 0005 0004 0001 00*8"));
    // Records go by group number and not by the order shown, so the freed number 3 leaves 144 zero
    // bytes, a 16-byte head and one frame of 128.
    EXPECT_EQ(m_player.Read(kGroupFile),
              GroupFile({Record("00*8 00000100", {Frame("TIT2", L"D")}), Record("00*8 00000200", {Frame("TIT2", L"A")}),
                         Bytes(144), Record("00*8 00000100", {Frame("TIT2", L"C")})}));
    EXPECT_THAT(read.GetFreeGroupNumbers(), ElementsAre(3));
    EXPECT_THAT(read.GetChangedItems(), IsEmpty());
    EXPECT_EQ(PlayTimeOf(At(read, {0})), 0x200);
    EXPECT_EQ(m_properties.GetOneItemPropertyLong(At(read, {0}), e_lItemInfo_SecondItemType), 4);
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(TreeFiles, AGroupsOwnTracksComeBeforeThoseOfItsSubgroups) {
    auto& tree = NewTree<CPlUserPlaylist>();
    const ItemId folder = tree.CreateGroup({tree.GetRootItemId(), e_lPosition_Inside});
    const ItemId mixed = tree.CreateGroup({folder, e_lPosition_Inside});
    tree.InsertTrackReference(NewTrack(), {tree.CreateGroup({mixed, e_lPosition_Inside}), e_lPosition_Inside});
    tree.InsertTrackReference(NewTrack(), {mixed, e_lPosition_Inside});
    EXPECT_EQ(Outline(WrittenAndReadBack(tree)), L"((2 (1)))");
    const Bytes file = m_player.Read(L"\\TVRAUDIO\\01TREE22.DAT");
    // The groups begin at byte 64 and take 8 bytes each. The folder has first track 0 as it holds
    // none itself. Track 2 is the first entry and track 1 the second, although track 1 was
    // inserted earlier.
    EXPECT_EQ(Bytes(file.begin() + 64, file.begin() + 88),
              Hex("0001 01 00 0000 0000  0002 02 00 0001 0000  0003 03 00 0002 0000"));
}

TEST_F(TreeFiles, OnlyChangedRecordsAreWrittenAndTheirOtherFramesStay) {
    const Bytes foreign = Frame("TPE1", L"kept");
    // The play time need not match anything else: the record has to come back as it was, since no
    // track is added to A.
    const Bytes untouched = Record("00*8 00000999", {Frame("TIT2", L"A"), foreign});
    NewTrack({{kArtist, L"A"}}, 0x999);
    PutFiles(2, {.groups = {{1, 1, 1}, {2, 1}}, .tracks = {1}},
             {untouched, Record("00*12", {Frame("TIT2", L"B"), foreign})});
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    tree.CacheToMediumContents(m_tracks);
    tree.AddTrack(NewTrack({{kArtist, L"B"}}, 5));
    tree.AddTrack(NewTrack({{kArtist, L"C"}}, 6));
    Commit(tree);

    Bytes added = Record("00*8 00000006", {Frame("TIT2", L"C")});
    // A new record takes the size of those already in the file, so the room for a second frame is
    // filled with zeros.
    added.resize(untouched.size());
    EXPECT_EQ(m_player.Read(kGroupFile),
              GroupFile({untouched, Record("00*8 00000005", {Frame("TIT2", L"B"), foreign}), added}));
}

TEST_F(TreeFiles, MissingOnesAreWrittenWithTheTracksThatARebuildFilesIntoThem) {
    auto& empty = NewTree<CBfMandatoryArtistTree>();
    // True tells that the files had to be made.
    EXPECT_TRUE(empty.CacheToMediumContents(m_tracks));
    EXPECT_EQ(Outline(empty), L"");
    EXPECT_EQ(m_player.Read(kTreeFile), Hex("'TREE' 0101 0000 02 00*7"
                                            "'GPLB' 00000030 00000010 00*4 'TPLB' 00000040 00000010 00*4"
                                            "'GPLB' 0000 0008 00*8 'TPLB' 0000 0002 00*8"));
    EXPECT_EQ(m_player.Read(kGroupFile), GroupFile({}));

    // An empty tree would hide the tracks of the basic group tree.
    m_player.Remove(kTreeFile);
    NewTrack({{kArtist, L"B"}}, 0x200);
    NewTrack({{kArtist, L"A"}}, 0x100);
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    EXPECT_TRUE(tree.CacheToMediumContents(m_tracks));
    EXPECT_EQ(Outline(tree), L"A(2) B(1)");
    // B was filed first and has record 1, though A stands first in the outline.
    EXPECT_EQ(m_player.Read(kGroupFile), GroupFile({Record("00*8 00000200", {Frame("TIT2", L"B")}),
                                                    Record("00*8 00000100", {Frame("TIT2", L"A")})}));
    EXPECT_THAT(tree.GetChangedItems(), IsEmpty());

    // A playlist holds what the user put there, which no rebuild knows.
    auto& playlists = NewTree<CPlUserPlaylist>();
    EXPECT_TRUE(playlists.CacheToMediumContents(m_tracks));
    EXPECT_EQ(Outline(playlists), L"");
}

TEST_F(TreeFiles, SomeOfThePlayersOwnTreesMustHaveTheirFileAndHighNumbersHaveNone) {
    // The first four are the ends of the ranges 0x0A to 0x0F and 0x16 to 0x21; the last two lie
    // above 0x40.
    for (const TreeNumber number : {0x0A, 0x0F, 0x16, 0x21, 0x41, 0x101}) {
        EXPECT_FAILS(NewTree<CPlaylist>(number).CacheToMediumContents(m_tracks), 0x8004E023) << number;
    }
    EXPECT_THAT(m_player.Files(), IsEmpty());
    // These are the neighbours just outside the refused ranges, and the highest number that is
    // accepted.
    for (const TreeNumber number : {0x09, 0x10, 0x15, 0x22, 0x40}) {
        EXPECT_TRUE(NewTree<CPlaylist>(number).CacheToMediumContents(m_tracks)) << number;
    }
}

TEST_F(TreeFiles, AGroupFileThatIsMadeAtLoadingHasRoomForAllFrames) {
    // Makes the tree file alone, so that loading finds it but no group file.
    CKivFormatTreeFile(m_player.Id(), 0x22).CreateNewFile(0x0101);
    auto& tree = NewTree<CPlUserPlaylist>();
    EXPECT_FALSE(tree.CacheToMediumContents(m_tracks));
    tree.CreateGroup({tree.GetRootItemId(), e_lPosition_Inside});
    Commit(tree);
    // The header of 48 bytes is followed by one record: a head of 16 and six frames of 128. The
    // record size was settled at loading, before there was a group.
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF22.DAT").size(), 48U + 16 + 6 * 128);
}

TEST_F(TreeFiles, RecordsThatAreTooSmallAreNotWritten) {
    PutFiles(0x22, {.groups = {{1, 1}}}, Titled({L"A"}));
    auto& tree = NewTree<CPlUserPlaylist>();
    tree.CacheToMediumContents(m_tracks);
    tree.MarkGroupChanged(At(tree, {0}));
    // The stored records have room for one frame, and a user playlist needs six. The failure has
    // to come before the first write, or the file would be left half changed.
    EXPECT_FAILS(tree.MakeGroupFringeFile(), 0x8004E017);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
}

TEST_F(TreeFiles, RecordsThatDoNotAddUpAreRefusedAndLeftAlone) {
    NewTrack();
    std::vector<SGroupRecord> tooDeep;
    for (BYTE level = 1; level <= 8; ++level) {
        // Eight levels, each inside the one before, are one more than the seven that the items
        // allow. The first group alone names a first track.
        tooDeep.push_back({level, level, WORD{level == 1}});
    }
    // A track may stand twice in a tree other than the basic one.
    const struct {
        const char* what;
        STreeRecords records;
        SResultCode result;
    } cases[] = {
        {"a group without a parent", {.groups = {{1, 1, 1}, {2, 3, 0}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"a group at level 0", {.groups = {{1, 1, 1}, {2, 0, 0}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"tracks that run backwards", {.groups = {{1, 1, 2}, {2, 1, 1}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"tracks past their records", {.groups = {{1, 1, 1}, {2, 1, 9}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"tracks before the first group's", {.groups = {{1, 1, 2}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"tracks in no group", {.groups = {{1, 1, 0}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"group number 0", {.groups = {{0, 1, 1}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"a group number twice", {.groups = {{1, 1, 1}, {1, 1, 2}}, .tracks = {1, 1}}, {E_KIV_BADFORMAT}},
        {"a group number that is free too",
         {.groups = {{1, 1, 1}}, .tracks = {1, 1}, .freeGroupNumbers = {1}},
         {E_KIV_BADFORMAT}},
        {"groups deeper than the items go", {.groups = tooDeep, .tracks = {1, 1}}, {E_KIV_TREEMISMATCH}},
    };
    for (const auto& [what, records, result] : cases) {
        SCOPED_TRACE(what);
        // Eight titles give each group number used in the cases a record, so a refusal can come
        // from the tree file alone.
        PutFiles(2, records, Titled({L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H"}));
        EXPECT_EQ(SResultCode{Load()}, result);
        EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
    }
}

TEST_F(TreeFiles, ATrackThatTheBasicTreeDoesNotHoldIsLeftOutWhereItsAudioFileIsGone) {
    NewTrack({{kArtist, L"A"}});
    // B held only tracks that a deletion took; C was empty before.
    const STreeRecords records{.groups = {{1, 1, 1}, {2, 1, 3}, {3, 1}}, .tracks = {1, 9, 10}};
    PutFiles(2, records, Titled({L"A", L"B", L"C"}));
    EXPECT_OK(Load());
    EXPECT_EQ(m_outline, L"A(1) B() C()");
    // A tree filed by keys loses the groups as the deletion would have.
    PutFiles(2, records, Titled({L"A", L"B", L"C"}));
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    EXPECT_EQ(tree.ReadFiles(m_tracks), CExtensionTreeHelper::ELostFiles::None);
    EXPECT_EQ(Outline(tree), L"A(1) C()");
    // One for the load before and one for this one; tracks 9 and 10 do not count singly.
    EXPECT_EQ(m_halfWrittenTaken, 2);
    // Without a record either, the number is damage.
    m_trackRecordCount = 9;
    PutFiles(2, records, Titled({L"A", L"B", L"C"}));
    EXPECT_HR(Load(), 0x8004E017);
    EXPECT_EQ(m_halfWrittenTaken, 2);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
}

TEST_F(TreeFiles, AGroupWhoseRecordIsNotWrittenYetIsShownUntitledWithThePlayTimeOfItsTracks) {
    NewTrack({}, 0x100);
    NewTrack({}, 0x200);
    // Group 9 has no record, as the group file ends after the first.
    PutFiles(2, {.groups = {{1, 1, 1}, {9, 1, 2}}, .tracks = {1, 2}}, Titled({L"A"}));
    CVersatileDatabase tree(m_context);
    tree.CreateTree();
    tree.SetTreeNumber(2);
    EXPECT_EQ(tree.ReadFiles(m_tracks), CExtensionTreeHelper::ELostFiles::None);
    EXPECT_EQ(Outline(tree), L"A(1) (2)");
    EXPECT_EQ(PlayTimeOf(At(tree, {1})), 0x200);
    // Being marked as changed, the group gets its record with the next commit; loading itself
    // writes nothing.
    EXPECT_THAT(tree.GetChangedItems(), testing::Contains(At(tree, {1})));
    EXPECT_EQ(m_halfWrittenTaken, 1);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
}

TEST_F(TreeFiles, ATrackThatTheBasicTreeDoesNotHoldIsLoggedAndRefusedWhereItsAudioFileIsThere) {
    NewTrack();
    PutFiles(2, {.groups = {{1, 1, 1}}, .tracks = {1, 9}}, Titled({L"A"}));
    // The audio file's mere presence decides: a track with a file cannot be taken for a deleted
    // one, so leaving it out would hide it.
    m_player.Write(CQadTvaFile::MakeTrackFilePath(9), Hex("00"));
    // Empties the log, so that the check below sees just what the load reports.
    TakeErrorRecords();
    EXPECT_HR(Load(), 0x8004E023);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
    EXPECT_EQ(m_halfWrittenTaken, 0);
    EXPECT_THAT(TakeErrorRecords(),
                ElementsAre("[CExtensionTreeHelper::MakeTrackToMediumContents] #ERROR# " +
                            ToNarrow(L"拡張グループツリーに存在して基本グループツリーに存在しない。", 932) +
                            Format("TreeItem=0x%08x : xCFNo=0x0009", m_root)));
}

TEST_F(TreeFiles, ABrowseTreeWhoseFilesDoNotAddUpIsLostAndFiledAnew) {
    for (const wchar_t* artist : {L"B", L"A"}) {
        NewTrack({{kArtist, artist}});
    }
    // The tree file's records, and a group file lost where a mandatory tree's records hold only what the tracks give.
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"a group without a parent",
         [&] {
             PutFiles(2, {.groups = {{1, 1, 1}, {2, 3, 2}}, .tracks = {1, 2}}, Titled({L"B", L"A"}));
         }},
        {"a group file that lacks a group's record",
         [&] {
             // The versatile tree above shows such a group untitled. A tree filed by artist counts
             // its files as lost instead.
             PutFiles(2, {.groups = {{1, 1, 1}, {2, 1, 2}}, .tracks = {2, 1}}, Titled({L"A"}));
         }},
        {"a lost group file",
         [&] {
             PutFiles(2, {.groups = {{1, 1, 1}, {2, 1, 2}}, .tracks = {2, 1}}, Titled({L"A", L"B"}));
             m_player.Remove(std::wstring(kGroupFile));
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        auto& tree = NewTree<CBfMandatoryArtistTree>();
        // ReadFiles() only reports the loss and leaves the tree empty; nothing is written until
        // MakeLostFilesAnew() is called.
        EXPECT_EQ(tree.ReadFiles(m_tracks), CExtensionTreeHelper::ELostFiles::TreeFile);
        EXPECT_EQ(Outline(tree), L"");
        EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
        tree.MakeLostFilesAnew(CExtensionTreeHelper::ELostFiles::TreeFile, m_tracks);
        EXPECT_EQ(Outline(tree), L"A(2) B(1)");
    }
    // A group file that cannot be read is no lost one.
    PutFiles(2, {.groups = {{1, 1, 1}, {2, 1, 2}}, .tracks = {2, 1}}, Titled({L"A", L"B"}));
    // The same good files with a failing read give an exception, not a loss. Were it reported as a
    // loss, the caller would replace files that are still intact.
    m_player.Io().Fail({.kind = EIo::Read, .path = L"03GINF02"});
    EXPECT_FAILS(NewTree<CBfMandatoryArtistTree>().ReadFiles(m_tracks), E_FAIL);
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
}

TEST_F(TreeFiles, AFailedReadNeverCausesAWrite) {
    NewTrack();
    PutFiles(2, {.groups = {{1, 1, 1}}, .tracks = {1}}, Titled({L"A"}));
    const std::array before{m_player.Read(kTreeFile), m_player.Read(kGroupFile)};
    for (const EIo kind : {EIo::Query, EIo::OpenForWriting, EIo::Read}) {
        int n = 0;
        // Each round fails the next call of this kind, until a round has no such call left to
        // fail; that last one loads undisturbed.
        do {
            m_player.Io().Reset();
            m_player.ForgetKnownFiles(); // so that both files are read again
            m_player.Io().Fail({kind, ++n});
            const HRESULT result = Load();
            SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << ", call " << n);
            // Either the fault did no harm and the tree is complete, or the load is refused; a
            // shortened tree with S_OK would not pass.
            EXPECT_TRUE(result == S_OK ? m_outline == L"A(1)" : result == static_cast<HRESULT>(0x8004E023));
            ASSERT_EQ((std::array{m_player.Read(kTreeFile), m_player.Read(kGroupFile)}), before);
        } while (m_player.Io().FaultCount() != 0);
        // Shows that at least two calls were in fact made to fail, so the loop was not over at
        // once.
        EXPECT_GT(n, 2);
    }
    // Each file is read whole from its start: there is no seek to fail.
    m_player.Io().Reset();
    m_player.ForgetKnownFiles();
    EXPECT_OK(Load());
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 2);
    EXPECT_EQ(m_player.Io().Count(EIo::Seek), 0);
}

TEST_F(TreeFiles, EveryFailedWriteIsReportedAndTheNextCommitMakesUpForIt) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    FileTracks(tree, kArtist, {L"A", L"B"});
    // Kept because a successful commit clears the marks, and each later round needs the same
    // groups to be written again.
    const std::set<ItemId> changed = tree.GetChangedItems();
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        m_player.Io().Reset();
        m_player.Io().Fail({EIo::Write, n});
        const HRESULT result = Guarded([&] { Commit(tree); });
        if (m_player.Io().FaultCount() == 0) {
            EXPECT_GT(n, 5);
            break;
        }
        EXPECT_TRUE(FAILED(result));
        // The fault strikes once, so this second commit runs through. It must still know what the
        // first one did not get written.
        EXPECT_OK(Guarded([&] { Commit(tree); }));
        EXPECT_OK(Load());
        EXPECT_EQ(m_outline, L"A(1) B(2)");

        // Puts the next round back at the start, with no files and the groups marked, so that the
        // nth write is counted over the same sequence.
        m_player.Remove(kTreeFile);
        m_player.Remove(kGroupFile);
        std::ranges::for_each(changed, [&](ItemId group) { tree.MarkChanged(group); });
    }
}

TEST_F(TreeFiles, ATreeThatCannotBeWalkedIsNotWritten) {
    auto& tree = NewTree<CBfMandatoryArtistTree>();
    FileTracks(tree, kArtist, {L"A", L"B"});
    // Takes away the number by which the tree file would name track 2, so walking the tree fails
    // there.
    ASSERT_OK(m_contents.SetItemProperty(Track(2), e_lItemRight_TrackDescriptorNumber, {}));
    // The walk comes before the file is created, hence no file at all afterwards and not a partial
    // one.
    EXPECT_FAILS(tree.MakeTreeFile(), 0x8004E001);
    EXPECT_THAT(m_player.Files(), IsEmpty());
}

TEST_F(TreeFiles, AFullLibraryIsWrittenAndReadInRuns) {
    auto& tree = NewTree<COptionalBrowseFlow>(45, {{"TALB"_4cc}, "TTCC"_4cc, {"TTCC"_4cc}});
    constexpr int kAlbums = 10'000;
    for (int i = 0; i < 0xFFFF; ++i) {
        // 7919 has no factor in common with 10000, so each run of 10000 tracks meets each album
        // once, in scattered order: 10000, 17919, 15838 and so on. Starting at 10000 gives titles
        // of five digits, whose order as text is that of the numbers.
        tree.AddTrack(NewTrack({{kAlbum, std::to_wstring(kAlbums + i * 7919 % kAlbums)}, {kTitle, L"T"}}, 1));
    }
    auto& read = WrittenAndReadBack(tree);
    // With 65535 tracks and 10000 groups, a bound of 30 holds only if records are gathered and not
    // handled one by one.
    EXPECT_LT(m_player.Io().Count(EIo::Flush), 30);
    EXPECT_LT(m_player.Io().Count(EIo::Read), 30);
    EXPECT_EQ(read.GetTrackEntryCount(), 0xFFFFU);
    // A plain truth check keeps a failure from printing two outlines of this size.
    EXPECT_TRUE(Outline(read) == Outline(tree));
    for (ULONG album = 0; album < kAlbums; ++album) {
        ASSERT_EQ(m_properties.TextOrEmpty(At(read, {album}), kTitle), std::to_wstring(kAlbums + album));
    }
}

} // namespace
