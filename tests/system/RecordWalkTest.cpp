// Records of a tree file that do not add up: the load never passes over them. A tree that its tracks can be filed into
// anew is rebuilt; otherwise the medium is malformed, and the load writes nothing.
#include "tests/system/DamageRoad.h"

#include <functional>

using sim::EIo;
using testing::IsEmpty;

namespace {

class RecordWalk : public CDamagedMediumTest {
protected:
    static constexpr const wchar_t* kNothing = L"Groups[] Lists[] Browse[]";

    /// Damages the committed files from outside, then loads them.
    void LoadDamaged(const std::function<void()>& damage) {
        RestoreCommitted();
        damage();
        m_before = AllFiles();
        Connect();
    }

    void ExpectMalformedAndUntouched() const {
        EXPECT_FALSE(IsLegal());
        EXPECT_EQ(Everything(), kNothing);
        EXPECT_EQ(StrayFiles(), std::pair(HRESULT(0x8004E017), std::vector<std::wstring>{}));
        EXPECT_THAT(ChangedSince(m_before), IsEmpty());
    }

    /// Legal and whole, also once a title has been edited and committed and the medium loaded again. The load writes
    /// the damaged file anew, and no file of another tree.
    void ExpectWholeAfterAnEditAndAReload(const std::wstring& damaged) {
        const std::wstring tree = damaged.substr(damaged.size() - 2);
        const std::vector<std::wstring> changed = ChangedSince(m_before);
        EXPECT_THAT(changed, testing::Contains(DatabasePath(damaged)));
        EXPECT_THAT(changed, testing::IsSubsetOf({DatabasePath(L"01TREE" + tree), DatabasePath(L"03GINF" + tree),
                                                  DatabasePath(L"07GTCHLG")}));
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kEverything);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>{}));
        Check(Set(Children(Root()).at(1), e_lItemFringe_Title, L"Blues"));
        ASSERT_OK(Save());
        Connect();
        EXPECT_TRUE(IsLegal());
        std::wstring edited = kEverything;
        edited.replace(edited.find(L"Jazz"), 4, L"Blues");
        EXPECT_EQ(Everything(), edited);
    }

    FileContents m_before;
};

struct SDamage {
    const char* what;
    std::size_t offset;
    const char* bytes;
};

TEST_F(RecordWalk, ABasicTreeWhoseRecordsDoNotAddUpIsMalformedAndLeftAsItIs) {
    // Rock (1, level 1, first track 1), Jazz (2, 1, 3), Folk (3, 1, none), Live (4, 2, 4); tracks 1 to 5.
    const SDamage damages[] = {
        {"Jazz's level 0", GroupEntry(1) + 2, "00"},
        {"Jazz's level 3", GroupEntry(1) + 2, "03"},
        {"Rock's first track 0", GroupEntry(0) + 4, "0000"},
        {"Live's first track before Jazz's", GroupEntry(3) + 4, "0002"},
        {"Live's first track past the tracks", GroupEntry(3) + 4, "0006"},
        {"track in-use count 4 of 5", kTracksInUse, "0004"},
        {"track 3 in the place of 5", TrackEntry(4), "0003"},
        {"track number 0", TrackEntry(2), "0000"},
        {"group number 1 twice", GroupEntry(1), "0001"},
        {"group number 0", GroupEntry(2), "0000"},
        {"group in-use count 3 of 4", kGroupsInUse, "0003"},
        {"group 2 free as well", kGroupCount, "0005"},
        {"track 3 free as well", kTrackCount, "0006"},
    };
    for (const SDamage& damage : damages) {
        SCOPED_TRACE(damage.what);
        LoadDamaged([&] {
            Patch(L"01TREE01", damage.offset, Hex(damage.bytes));
            if (damage.offset == kGroupCount) {
                Patch(L"01TREE01", GroupEntry(4), Hex("0002 00 00 0000 0000"));
            } else if (damage.offset == kTrackCount) {
                Patch(L"01TREE01", TrackEntry(5), Hex("0003"));
            }
        });
        ExpectMalformedAndUntouched();
    }
    SCOPED_TRACE("the first record inverted");
    LoadDamaged([&] { Invert(L"01TREE01", GroupEntry(0), 8); });
    ExpectMalformedAndUntouched();
}

TEST_F(RecordWalk, ABrowseTreeWhoseRecordsDoNotAddUpIsFiledAnewFromTheTracks) {
    for (const wchar_t* name : {L"01TREE02", L"01TREE03", L"01TREE04", L"01TREE2D"}) {
        SCOPED_TRACE(ToNarrow(name));
        LoadDamaged([&] { Invert(name, GroupEntry(0), 8); });
        ExpectWholeAfterAnEditAndAReload(name);
    }
    // A track that the basic tree does not hold, and a file without its block of tracks.
    LoadDamaged([&] { Patch(L"01TREE02", TrackEntry(0), Hex("0009")); });
    ExpectWholeAfterAnEditAndAReload(L"01TREE02");
    LoadDamaged([&] { Patch(L"01TREE03", 0x20, Hex("'XXXX'")); });
    ExpectWholeAfterAnEditAndAReload(L"01TREE03");
}

TEST_F(RecordWalk, ABrowseTreeThatHoldsATrackWhichTheBasicTreeCountsAsFreeIsMalformed) {
    // Only the browse trees hold Five once the playlist lets it go; the basic tree's count of tracks in use then leaves
    // it among the free numbers. Filing the browse trees anew from the basic tree would lose it.
    const ItemId mix = Children(Children(Root(e_lItemTree_PlayList)).at(0)).at(0);
    Delete({Children(mix).at(2)});
    ASSERT_OK(Save());
    m_committed = AllFiles();
    LoadDamaged([&] { Patch(L"01TREE01", kTracksInUse, Hex("0004")); });
    ExpectMalformedAndUntouched();
}

TEST_F(RecordWalk, AGroupFileOfAMandatoryBrowseTreeLostIsMadeAnewWithTheTree) {
    // Its records hold the titles alone, which the tracks' records give.
    for (const wchar_t* name : {L"03GINF02", L"03GINF03", L"03GINF04"}) {
        SCOPED_TRACE(ToNarrow(name));
        LoadDamaged([&] { Cut(name, std::nullopt); });
        ExpectWholeAfterAnEditAndAReload(name);
    }
}

TEST_F(RecordWalk, APlaylistTreeWhoseRecordsDoNotAddUpIsMalformedAndLeftAsItIs) {
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"the first record inverted", [&] { Invert(L"01TREE22", GroupEntry(0), 8); }},
        {"a track that the basic tree does not hold, whose audio file is there",
         [&] {
             Patch(L"01TREE22", TrackEntry(1), Hex("0009"));
             m_player.Write(L"\\TVRAUDIO\\10F00\\10000009.TVA", m_player.Read(L"\\TVRAUDIO\\10F00\\10000001.TVA"));
         }},
        {"the playlist's level 2", [&] { Patch(L"01TREE22", GroupEntry(0) + 2, Hex("02")); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        LoadDamaged(damage);
        ExpectMalformedAndUntouched();
    }
}

TEST_F(RecordWalk, ABasicTreeLostIsNotMadeAnewWhereASearchForAudioFilesFails) {
    // The audio folder's own search, and that of the folder within it that holds the audio files.
    for (const wchar_t* search : {L"\\TVRAUDIO\\*", L"\\TVRAUDIO\\10F00\\"}) {
        SCOPED_TRACE(ToNarrow(search));
        LoadDamaged([&] {
            Cut(L"01TREE01", std::nullopt);
            m_player.Io().Reset();
            m_player.Io().Fail({EIo::Query, 1, search});
        });
        ExpectMalformedAndUntouched();
        EXPECT_EQ(m_player.Io().FaultCount(), 1);
    }
}

using FiledKeys = CDamageRoadTest;

TEST_F(FiledKeys, ABrowseTreeWhoseGroupsAreNotTheKeysOfTheirTracksIsFiledAnew) {
    // A group record of one title frame: 16 bytes of head, then the frame's id, its encoding at 5 and its text at 6.
    // The player's tree of two levels has the untitled others group first.
    const auto title = [](std::size_t group, std::size_t at) { return 48 + (group - 1) * 144 + 16 + at; };
    const std::tuple<const char*, const wchar_t*, std::size_t, const char*> damages[] = {
        {"Ann's title in an encoding that is not read", L"03GINF02", title(1, 5), "05"},
        {"Alpha's title frame without its id", L"03GINF03", title(1, 3), "00"},
        {"Alpha's title as Elpha", L"03GINF03", title(1, 7), "'E'"},
        {"Pop's title in an encoding that is not read", L"03GINF04", title(1, 5), "05"},
        {"the player's others group without a title", L"03GINF2D", title(1, 5), "05"},
        {"the album Beta's first track 0, so that Alpha holds Beta's tracks", L"01TREE03", GroupEntry(1) + 4, "0000"},
        {"the player's Ann(Beta)'s first track 0", L"01TREE2D", GroupEntry(3) + 4, "0000"},
    };
    for (const auto& [what, name, offset, bytes] : damages) {
        m_manager.Reset();
        RestoreCommitted();
        Patch(name, offset, Hex(bytes));
        EXPECT_EQ(TakeTheRoad(what, {.malformed = false}), EFirstLoad::Legal) << what;
    }
}

// Where the records of an information file lie: its one block's header, then its records.
constexpr std::size_t kInformationChildSize = 0x26;
constexpr std::size_t kFirstInformationRecord = 0x30;
constexpr std::size_t kFrameCount = 12; // in a record

struct SInformationDamage {
    const char* what;
    const wchar_t* file;
    std::size_t offset;
    const char* bytes;
};

TEST_F(RecordWalk, AnInformationBlockWhoseRecordsCannotHoldTheirFramesIsMalformedAndLeftAsItIs) {
    // Records of 16 + 128 bytes for each frame: 6 in the basic tree's groups, 5 in the tracks', 1 in the trees'.
    const SInformationDamage damages[] = {
        {"group records of no frame", L"03GINF01", kInformationChildSize, "0010"},
        {"group records of 4 frames", L"03GINF01", kInformationChildSize, "0210"},
        {"playlist records of no frame", L"03GINF22", kInformationChildSize, "0010"},
        {"track records of 1 frame", L"04CNTINF", kInformationChildSize, "0090"},
        {"tree records of no frame", L"02TREINF", kInformationChildSize, "0010"},
        {"a tree record of 2 frames", L"02TREINF", kFirstInformationRecord + kFrameCount, "0002"},
    };
    for (const SInformationDamage& damage : damages) {
        SCOPED_TRACE(damage.what);
        LoadDamaged([&] { Patch(damage.file, damage.offset, Hex(damage.bytes)); });
        ExpectMalformedAndUntouched();
    }
}

TEST_F(RecordWalk, ATreeInformationFileCutWithinARecordIsWrittenWholeByTheLoad) {
    // Cut within tree 1's record, which declares 0x2501 frames in a block whose records hold one. The record, which
    // cannot be read, is written untitled, since the growth of the file would leave it unreadable for the next load.
    LoadDamaged([&] {
        Cut(L"02TREINF", 174);
        Patch(L"02TREINF", kFirstInformationRecord + kFrameCount, Hex("25"));
    });
    ASSERT_TRUE(IsLegal());
    EXPECT_TRUE(Holds(L"02TREINF", kFirstInformationRecord + kFrameCount, Hex("0001 0080 'TIT2' 00 02 0000")));
    Check(Set(Children(Children(Root()).at(0)).at(1), e_lItemFringe_Title, L"Dos"));
    ASSERT_OK(Save());
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Root()), L"Rock(One,Dos),Jazz(Three),Folk(Live(Four,Five))");
}

TEST_F(RecordWalk, ATreeListThatCutsItsRowsShortIsMalformedAndLeftAsItIs) {
    // Six rows of 0x50 bytes from 0xB0: the cut leaves those of trees 1 to 4, and not those of the playlists and of
    // the player's tree.
    LoadDamaged([&] { Cut(L"00GTRLST", 0xB0 + 4 * 0x50 + 8); });
    ExpectMalformedAndUntouched();
}

TEST_F(RecordWalk, AGroupFileOfAMandatoryBrowseTreeWhoseRecordsCannotHoldTheirFramesIsMadeAnewWithTheTree) {
    for (const wchar_t* name : {L"03GINF02", L"03GINF03", L"03GINF04"}) {
        SCOPED_TRACE(ToNarrow(name));
        LoadDamaged([&] { Patch(name, kInformationChildSize, Hex("0010")); });
        ExpectWholeAfterAnEditAndAReload(name);
    }
}

TEST_F(RecordWalk, ThePlayersTreeWhoseRowGivesAnotherLayoutIsFiledAnewByTheOneThatItAsksFor) {
    // Its row is the sixth of the tree list, which gives its first level's key frame at byte 20: "TPE1" becomes
    // "TP\x0F1", by which no track has a key.
    constexpr std::size_t kPlayersTreeFirstKey = 0xB0 + 5 * 0x50 + 20;
    LoadDamaged([&] { Patch(L"00GTRLST", kPlayersTreeFirstKey + 2, Hex("0F")); });
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), kEverything);
    EXPECT_THAT(ChangedSince(m_before), testing::Contains(DatabasePath(L"00GTRLST")));
    EXPECT_THAT(ChangedSince(m_before), testing::IsSubsetOf({DatabasePath(L"00GTRLST"), DatabasePath(L"01TREE2D"),
                                                             DatabasePath(L"03GINF2D"), DatabasePath(L"07GTCHLG")}));
    EXPECT_TRUE(Holds(L"00GTRLST", kPlayersTreeFirstKey, Hex("'TPE1' 'TALB'")));

    // A new track joins the groups that were read.
    AddSong(Children(Root()).at(1), L"Six", L"Ann", L"Beta", L"Pop");
    ASSERT_OK(Save());
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).at(3)),
              L"Ann(Alpha(One),Beta(Three,Six)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four))");
}

} // namespace
