// Commits that stop part way, as when the player is unplugged: the next load shows the library whole.
#include "tests/system/DamagedMedium.h"

#include <atomic>
#include <functional>

using sim::EIo;

namespace {

// Starts commits on a simulated player, unplugs it just before the first write of a chosen
// database file, then reloads and compares the library shown with what was asked for. SaveCutAt
// does the cut and the reload, so a test edits first, calls it, and then reads a library built by
// a new manager. Most tests go on to a commit that ends and a further load, which must show the
// same library. Where a test loops over cuts or failures, StartAgain or a restore puts the files
// back first, so that no pass inherits the damage of another.
class CutCommit : public CDamagedMediumTest {
protected:
    explicit CutCommit(std::vector<FourCC> playersFrames = {"TIT2"_4cc})
        : CDamagedMediumTest(std::move(playersFrames)) {}

    // Goes by position: third group of the root (Folk), its first child (Live), first track there.
    // Once Four is deleted the same path leads to Five, so call it before the deletion.
    ItemId Four() const { return Children(Children(Children(Root()).at(2)).at(0)).at(0); }

    /// Commits, with the player unplugged before the commit's first write of the file, and plugs it in again.
    void SaveCutAt(const wchar_t* file) {
        // Atomic because the commit may write from another thread while this one polls. The hook
        // holds a reference to this local, so it must not run after the function returns.
        std::atomic<bool> unplugged = false;
        m_player.Io().Before({EIo::Write, 1, file}, [&](const std::wstring&) {
            m_player.Unplug();
            unplugged = true;
        });
        LONG operation = 0;
        Check(m_manager->CommitAllOperations(Id(), &operation));
        // The commit call can return before the file is reached. The wait also proves that the cut
        // took place: a commit that never wrote this file would otherwise count as one cut there.
        ASSERT_TRUE(Eventually([&] { return unplugged.load(); }));
        // The old manager is let go while the player is still unplugged, so that Connect reads
        // what the medium holds and not what was left in memory.
        m_manager.Reset();
        m_player.Io().Reset();
        m_player.Plug();
        Connect();
    }

    void StartAgain() {
        RestoreCommitted();
        m_player.Io().Reset();
        Connect();
    }
};

TEST_F(CutCommit, ADeletionCutShortLoadsWithoutTheTrackAndTheNextCommitEndsIt) {
    // Four goes from every tree, and with it the groups of the player's tree that held nothing else.
    constexpr const wchar_t* kShown =
        L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Five))] Lists[Lists(Mix(One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Five,Two)),(Alpha(One,Five),Beta(Two,Three)),(Pop(One,Three),Soul(Five,Two)),"
        L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)))]";
    // The cuts fall at different files of the same commit, and the library shown must not depend
    // on which of them was reached.
    for (const wchar_t* cut : {L"03GINF01", L"01TREE02", L"01TREE22"}) {
        SCOPED_TRACE(ToNarrow(cut));
        StartAgain();
        DeleteTrack(Four());
        SaveCutAt(cut);
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kShown);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
        EXPECT_OK(m_manager->DeleteDeviceFileList(Id()));

        ASSERT_OK(Save());
        // The first string lists groups with the position of their first track, the second the
        // tracks. Ann starts at 1 and Bob at 3 in the list 1, 3, 5, 2, which gives Ann(One,Three)
        // and Bob(Five,Two). Track 4 and Cy's group are gone from the file itself and not just
        // from the view.
        EXPECT_TRUE(TreeHolds(L"01TREE02", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000",
                              "0004 0002 0000 0004 00*4  0001 0003 0005 0002"));
        EXPECT_TRUE(TreeHolds(L"01TREE22", "0001 0008 0000 0001 00*4  0001 01 00 0001 0000",
                              "0002 0002 0000 0002 00*4  0001 0005"));
        Connect();
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kShown);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
        // One file fewer than the committed medium had: the audio file of Four. A database file
        // left over or lost would change the count as well.
        EXPECT_EQ(m_player.Files().size(), m_committed.size() - 1);
    }
}

class CutDeletionOfAPicturedGroup : public CutCommit {
protected:
    CutDeletionOfAPicturedGroup() : CutCommit({"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc}) {}
};

TEST_F(CutDeletionOfAPicturedGroup, LeavesTheGroupsPictureToTheNextCommit) {
    // The last browse tree is the one by artist and album. Cy has no track but Four, so deleting
    // Four removes the group that owns the picture.
    const Items artists = Children(Children(Root(e_lItemTree_DataBase)).back());
    const auto cy = std::ranges::find_if(
        artists, [&](ItemId group) { return BstrView(Property(group, e_lItemFringe_Title).bstrVal) == L"Cy"; });
    ASSERT_NE(cy, artists.end());
    Check(SetPicture(*cy));
    ASSERT_OK(Save());
    // Read before the deletion, since afterwards there is no group to ask for the path.
    const std::wstring picture(BstrView(Property(*cy, e_lItemFringe_ImageFilePath).bstrVal));
    ASSERT_TRUE(picture.ends_with(L".JPG"));

    DeleteTrack(Four());
    SaveCutAt(L"01TREE22");
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).back()),
              L"Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five))");
    EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
    // The picture now belongs to no group shown, yet it is not reported as stray, and this call
    // must leave it in place for the next commit. The path loses its first two characters below,
    // the drive letter and colon, because Has takes paths from the root of the player.
    EXPECT_OK(m_manager->DeleteDeviceFileList(Id()));
    EXPECT_TRUE(m_player.Has(picture.substr(2)));
    // The commit that ends the deletion deletes it, as the deletion's own commit would have.
    ASSERT_OK(Save());
    EXPECT_FALSE(m_player.Has(picture.substr(2)));
    Connect();
    EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
}

// Dee is a new artist, and the cut falls at the file that would hold the group's title. The bytes
// are compared before any further Save, so it is the load that must have put them there. Dee
// becomes group 4, whose record begins at 48 + 3 * 144 = 480 and whose title follows the head at
// 496.
TEST_F(CutCommit, ANewArtistWhoseGroupRecordWasNotWrittenFilesTheArtistTreeAnew) {
    AddSong(Children(Root()).at(1), L"Six", L"Dee", L"Beta", L"Pop");
    SaveCutAt(L"03GINF02");
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Root()), L"Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))");
    EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).at(0)), L"Ann(One,Three),Bob(Five,Two),Cy(Four),Dee(Six)");
    // Numbered anew in the order of the tracks, and kept in the order of the titles.
    EXPECT_TRUE(TreeHolds(L"01TREE02",
                          "0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000  "
                          "0003 01 00 0005 0000  0004 01 00 0006 0000",
                          "0006 0002 0000 0006 00*4  0001 0003 0005 0002 0004 0006"));
    // Records of one frame: 16 bytes of head, then the title.
    EXPECT_TRUE(Holds(L"03GINF02", 48 + 3 * 144 + 16, Frame("TIT2", L"Dee")));
    EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));

    const std::wstring shown = Everything();
    ASSERT_OK(Save());
    Connect();
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), shown);
}

TEST_F(CutCommit, ANewItemWhoseRecordWasNotWrittenIsShownAndTheNextCommitWritesItsRecord) {
    // Six, by Dee, has no album and no genre.
    constexpr const wchar_t* kWithSix =
        L"Groups[Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Five,Two),Cy(Four),Dee(Six)),((Six),Alpha(One,Five),Beta(Two,Three),Gamma(Four)),"
        L"((Six),Folk(Four),Pop(One,Three),Soul(Five,Two)),By artist and album(Ann(Alpha(One),Beta(Three)),"
        L"Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)),Dee((Six)))]";
    // A lambda, so that the group is looked up when the case runs, after StartAgain has loaded the
    // library afresh.
    const auto six = [&] { AddTrack(Children(Root()).at(1), L"Six", 1, L"Dee"); };
    struct SCase {
        const char* what;
        std::function<void()> edit;
        const wchar_t* cut;
        // Compared as the beginning of the text only, since the rows for new groups stop after the
        // lists.
        const wchar_t* shown;
        const wchar_t* written; // by the next commit, which the cut kept from it; none where the load files it anew
    };
    // A new group or playlist whose record was not written has lost its title but not its place:
    // it is the empty name after the last comma, as in "Folk(Live(Four,Five)),]".
    const SCase cases[] = {
        {"a new track, its group's record not written", six, L"03GINF01", kWithSix, L"04CNTINF"},
        {"a new track, its own record not written", six, L"04CNTINF", kWithSix, L"04CNTINF"},
        {"a new track, the player's tree's new groups not written", six, L"03GINF2D", kWithSix, nullptr},
        {"a new group", [&] { CreateGroup(L"Blues"); }, L"03GINF01",
         L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five)),] Lists[Lists(Mix(Four,One,Five))] ", L"03GINF01"},
        {"a new playlist", [&] { AddGroup(Children(Root(e_lItemTree_PlayList)).at(0), L"Chill"); }, L"03GINF22",
         L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five),)] ", L"03GINF22"},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        StartAgain();
        test.edit();
        SaveCutAt(test.cut);
        ASSERT_TRUE(IsLegal());
        const std::wstring shown = Everything();
        EXPECT_TRUE(shown.starts_with(test.shown)) << ToNarrow(shown);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));

        // Taken before the commit, so that a difference afterwards shows that the commit itself
        // wrote the file.
        const std::optional<Bytes> before = test.written ? std::optional(Database(test.written)) : std::nullopt;
        ASSERT_OK(Save());
        if (before) {
            EXPECT_NE(Database(test.written), *before);
        }
        // Compares pointers, not text, which picks out the rows that add Six. Its title and artist
        // must be in record 6, right after the 16 bytes of head.
        if (test.shown == kWithSix) {
            EXPECT_TRUE(
                Holds(L"04CNTINF", TrackRecord(6) + 16, Joined({Frame("TIT2", L"Six"), Frame("TPE1", L"Dee")})));
        }
        Connect();
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), shown);
    }
}

TEST_F(CutCommit, ATransferAfterACutDeletionTakesNoNumberThatATreeFileStillNames) {
    // Four's number is free in 01TREE01.DAT but named by the playlist and browse trees until a commit reaches them.
    // Six, taking it, would show in Four's place in Mix once the next commit is cut short too.
    DeleteTrack(Four());
    SaveCutAt(L"01TREE22");
    AddSong(Children(Root()).at(1), L"Six", L"Dee", L"Beta", L"Pop");
    // The second cut leaves the playlist file as it was before the deletion, still listing track
    // 4.
    SaveCutAt(L"01TREE22");
    ASSERT_TRUE(IsLegal());
    constexpr const wchar_t* kShown =
        L"Groups[Rock(One,Two),Jazz(Three,Six),Folk(Live(Five))] Lists[Lists(Mix(One,Five))] ";
    const std::wstring shown = Everything();
    EXPECT_TRUE(shown.starts_with(kShown)) << ToNarrow(shown);
    // An audio file is named after its track's number, so this one would exist if Six had been
    // given 4.
    EXPECT_FALSE(m_player.Has(L"\\TVRAUDIO\\10F00\\10000004.TVA"));
    ASSERT_OK(Save());
    EXPECT_TRUE(TreeHolds(L"01TREE22", "0001 0008 0000 0001 00*4  0001 01 00 0001 0000",
                          "0002 0002 0000 0002 00*4  0001 0005"));
    Connect();
    EXPECT_EQ(Everything(), shown);
}

TEST_F(CutCommit, GroupsWhoseRecordsWereNotWrittenShowThePlayTimeOfTheirOwnTracks) {
    const ItemId delta = AddGroup(CreateGroup(L"Blues"), L"Delta");
    AddTrack(delta, L"Six", 3, L"Dee");
    AddTrack(delta, L"Seven", 2, L"Dee");
    SaveCutAt(L"03GINF01");
    const Bytes cut = Database(L"03GINF01");
    for (const char* when : {"loaded", "committed and loaded again"}) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(IsLegal());
        // Blues and Delta show without titles, as these were in the unwritten records: the outer
        // parentheses are Blues, the inner ones Delta.
        ASSERT_EQ(Outline(Root()), L"Rock(One,Two),Jazz(Three),Folk(Live(Four,Five)),((Six,Seven))");
        // A group counts the tracks directly below it, so that Blues, like Folk, plays for nothing.
        const ItemId blues = Children(Root()).at(3);
        const Items tracks = Children(Children(blues).at(0));
        // The play time cannot come from the lost record and has to be the sum over Six and Seven,
        // as the next check confirms.
        EXPECT_EQ(PlayTime(Children(blues).at(0)), 500);
        EXPECT_EQ(PlayTime(tracks.at(0)) + PlayTime(tracks.at(1)), 500);
        EXPECT_EQ(PlayTime(blues), 0);
        // True in the first pass, where the file is still as the cut left it. The commit then
        // changes it, so the second pass checks the reloaded library without saving again.
        if (Database(L"03GINF01") == cut) {
            ASSERT_OK(Save());
            EXPECT_NE(Database(L"03GINF01"), cut);
            Connect();
        }
    }
}

TEST_F(CutCommit, ATrackRebuiltFromItsAudioFileIsWrittenByTheFirstCommitThatEnds) {
    // Six's record never reached 04CNTINF.DAT; the commit after the load fails at one of the files it writes.
    for (const wchar_t* failing : {L"04CNTINF", L"01TREE02"}) {
        SCOPED_TRACE(ToNarrow(failing));
        StartAgain();
        AddTrack(Children(Root()).at(1), L"Six", 1, L"Dee");
        SaveCutAt(L"04CNTINF");
        ASSERT_TRUE(IsLegal());
        const std::wstring shown = Everything();
        const Bytes unwritten = Database(L"04CNTINF");
        m_player.Io().Fail({EIo::Write, 1, failing});
        // A failed commit must not count the rebuilt record as written. The Save after it follows
        // no new edit, so it has to know by itself what is still outstanding.
        EXPECT_NE(Save(), S_OK);
        m_player.Io().Reset();
        EXPECT_OK(Save());
        EXPECT_TRUE(Holds(L"04CNTINF", TrackRecord(6) + 16, Joined({Frame("TIT2", L"Six"), Frame("TPE1", L"Dee")})));
        EXPECT_NE(Database(L"04CNTINF"), unwritten);
        Connect();
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), shown);
    }
}

TEST_F(CutCommit, TracksWhoseRecordsLostTheirKeysStayWhereTheyWereOrTakeTheKeysFromTheirAudioFiles) {
    const ItemId jazz = Children(Root()).at(1);
    AddTrack(jazz, L"Six", 1, L"Eve");
    AddTrack(jazz, L"Seven", 1, L"Eve");
    ASSERT_OK(Save());
    const std::wstring sound = Everything();
    // The tests' usual committed files lack Six and Seven, so each pass restores this copy
    // instead.
    const FileContents committed = AllFiles();
    constexpr const wchar_t* kArtists = L"Ann(One,Three),Bob(Five,Two),Cy(Four),Eve(Seven,Six)";
    ASSERT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).at(0)), kArtists);
    // 04CNTINF.DAT written up to the records of the new tracks, whose place holds zeros.
    for (const bool artistTreeLost : {false, true}) {
        SCOPED_TRACE(artistTreeLost ? "the artist tree lost" : "the trees whole");
        Restore(committed);
        // The distance between two neighbouring records is the size of one, and twice that covers
        // tracks 6 and 7 with zeros.
        Patch(L"04CNTINF", TrackRecord(6), Bytes(2 * (TrackRecord(2) - TrackRecord(1))));
        // With the tree whole, it still tells that both tracks are Eve's. Without it, the artist
        // has to come from the audio files, and the outcome must be the same.
        if (artistTreeLost) {
            Cut(L"01TREE02", std::nullopt);
        }
        Connect();
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).at(0)), kArtists);
        EXPECT_EQ(Everything(), sound);
    }
}

} // namespace
