// A database file that has gone, or that ends inside its header: what the load puts in its place never hides the tracks
// or groups that the other files record.
#include "platform/Text.h"
#include "sim/player/DatabaseWriter.h"
#include "tests/system/TwoGroups.h"

#include <functional>
#include <optional>
#include <span>

using testing::IsEmpty;

namespace {

constexpr const char* kEmptyTree =
    "'TREE' 0101 0000 02 00*7 'GPLB' 00000030 00000010 00*4 'TPLB' 00000040 00000010 00*4"
    "'GPLB' 0000 0008 00*8 'TPLB' 0000 0002 00*8";
constexpr const char* kEmptyRecords = "'CNIF' 0101 0000 01 00*7 'CNFB' 00000020 00000010 00*4 'CNFB' 0000 0290 00*8";

/// How a file is lost: deleted, or cut to so many bytes.
struct SLoss {
    const char* what;
    std::optional<std::size_t> size;
};
constexpr SLoss kLosses[] = {{"deleted", std::nullopt}, {"cut to 0 bytes", 0}, {"cut to 1 byte", 1}};

/// Three tracks in two groups, committed.
class CLosingTest : public CTwoGroupsTest {
protected:
    using CTwoGroupsTest::CTwoGroupsTest;

    void Cut(const std::wstring& name, const SLoss& loss) const {
        if (loss.size) {
            Bytes bytes = Database(name);
            bytes.resize(*loss.size);
            m_player.Write(DatabasePath(name), bytes);
        } else {
            m_player.Remove(DatabasePath(name));
        }
    }

    /// Restores the committed files, then loses one.
    void Lose(const std::wstring& name, const SLoss& loss) {
        Restore(m_committed);
        Cut(name, loss);
    }

    bool IsLegal() const { return MediumProperty(e_lMediumProperty_FormatLegal).boolVal != VARIANT_FALSE; }

    std::pair<HRESULT, std::vector<std::wstring>> StrayFiles() const {
        CTaskArray<BSTR> paths;
        const HRESULT result = m_manager->GetDeviceFileList(Id(), paths.PutCount(), paths.Put());
        return {result, {paths.begin(), paths.end()}};
    }

    std::vector<std::wstring> AudioFiles() const {
        std::vector<std::wstring> files;
        for (const std::wstring& path : m_player.Files()) {
            if (path.ends_with(L".TVA")) {
                files.push_back(path);
            }
        }
        return files;
    }

    /// A load that finds `anew` lost makes it anew; one that finds `spoilt` lost as well is malformed, and leaves both
    /// as they are, so that the load that finds `spoilt` back makes `anew` as ever.
    void ExpectLeftAsItIsByAMalformedLoad(const wchar_t* anew, const wchar_t* spoilt) {
        SCOPED_TRACE(testing::Message() << ToNarrow(anew) << " and " << ToNarrow(spoilt));
        const SLoss& deleted = kLosses[0];
        Lose(anew, deleted);
        Connect();
        ASSERT_TRUE(IsLegal());
        const FileContents remade = AllFiles();

        Lose(anew, deleted);
        Cut(spoilt, deleted);
        const FileContents before = AllFiles();
        Connect();
        EXPECT_FALSE(IsLegal());
        EXPECT_THAT(ChangedSince(before), IsEmpty());

        m_manager.Reset();
        m_player.Write(DatabasePath(spoilt), m_committed.at(DatabasePath(spoilt)));
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_THAT(ChangedSince(remade), IsEmpty());
    }

    static constexpr const wchar_t* kGroups = L"A(One,Two),B(Three)";
    // The mandatory trees are untitled, as are the groups of a missing album or genre.
    static constexpr const wchar_t* kMandatoryTrees = L"(Ann(One,Three),Bob(Two)),((One,Two,Three)),((One,Three,Two))";

    FileContents m_committed = AllFiles();
};

/// The trees that every database has, and no other.
using LostFilesOfAPlainLibrary = CLosingTest;

/// Also a playlist, and a browse tree that the player asks for.
class LostFiles : public CLosingTest {
protected:
    LostFiles() : CLosingTest({.browseFlows = {{L"By artist and album", {"TPE1"_4cc, "TALB"_4cc}}}}) {
        AddReference(AddGroup(AddPlaylistTree(), L"L"), m_two);
        Check(Save());
        m_committed = AllFiles();
    }

    static constexpr const wchar_t* kPlayersTree = L"(Ann((One,Three)),Bob((Two)))";
    static std::wstring BrowseTrees() { return kMandatoryTrees + std::wstring(L",By artist and album") + kPlayersTree; }
};

/// With a browse tree whose groups take pictures.
class LostFilesOfATreeWithPictures : public CLosingTest {
protected:
    LostFilesOfATreeWithPictures()
        : CLosingTest({.browseFlows = {{L"Faces", {"TPE1"_4cc}, 0, {}, {"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc}}}}) {}

    std::vector<ItemId> Faces() const { return Children(Children(Root(e_lItemTree_DataBase)).back()); }
    std::wstring PictureOf(ItemId group) const {
        return std::wstring(BstrView(Property(group, e_lItemFringe_ImageFilePath).bstrVal));
    }
};

TEST_F(LostFiles, ABasicTreeLostWhileTracksAreRecordedLoadsAsMalformedAndCostsNoAudioFile) {
    ASSERT_THAT(AudioFiles(),
                testing::ElementsAre(L"\\TVRAUDIO\\10F00\\10000001.TVA", L"\\TVRAUDIO\\10F00\\10000002.TVA",
                                     L"\\TVRAUDIO\\10F00\\10000003.TVA"));
    // Where the records are lost as well, the audio files still tell that the player holds tracks.
    for (const bool recordsLost : {false, true}) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << loss.what << (recordsLost ? ", and 04CNTINF too" : ""));
            Lose(L"01TREE01", loss);
            if (recordsLost) {
                Cut(L"04CNTINF", loss);
            }
            const FileContents before = AllFiles();
            Connect();
            EXPECT_FALSE(IsLegal());
            EXPECT_EQ(Outline(Root()), L"");
            // As for every malformed medium: both the list and the deletion refuse.
            EXPECT_EQ(StrayFiles(), std::pair(HRESULT(0x8004E017), std::vector<std::wstring>{}));
            EXPECT_HR(m_manager->DeleteDeviceFileList(Id()), 0x8004E017);
            EXPECT_THAT(ChangedSince(before), IsEmpty());
            EXPECT_EQ(AudioFiles().size(), 3);
        }
    }
}

TEST_F(LostFiles, ABasicTreeLostWhereNoTrackIsLeftIsMadeAnewAtOnce) {
    for (const ItemId track : {m_one, m_two, m_three}) {
        DeleteTrack(track);
    }
    Delete({m_a, m_b});
    ASSERT_OK(Save());
    // The records of the deleted tracks stay.
    ASSERT_TRUE(Holds(L"04CNTINF", 0x24, Hex("0003 0290")));
    const FileContents emptied = AllFiles();
    Restore({});
    Connect();
    const FileContents blank = AllFiles();

    for (const auto& [player, files] : {std::pair("emptied", emptied), std::pair("new", blank)}) {
        for (const bool recordsLost : {false, true}) {
            for (const SLoss& loss : kLosses) {
                SCOPED_TRACE(testing::Message()
                             << player << ", " << loss.what << (recordsLost ? ", and 04CNTINF too" : ""));
                m_committed = files;
                Lose(L"01TREE01", loss);
                std::vector<std::wstring> anew{DatabasePath(L"01TREE01")};
                if (recordsLost) {
                    Cut(L"04CNTINF", loss);
                    anew.push_back(DatabasePath(L"04CNTINF"));
                }
                Connect();
                EXPECT_TRUE(IsLegal());
                EXPECT_EQ(Database(L"01TREE01"), Hex(kEmptyTree));
                EXPECT_EQ(Database(L"04CNTINF"),
                          recordsLost ? Hex(kEmptyRecords) : files.at(DatabasePath(L"04CNTINF")));
                EXPECT_THAT(ChangedSince(files), testing::IsSubsetOf(anew));
            }
        }
    }
}

/// The records of deleted tracks stay, so that a player that once held many tracks may hold none now.
TEST_F(LostFilesOfAPlainLibrary, ABasicTreeLostIsJudgedWithoutAQueryForEachRecord) {
    const auto queriesOfTheLoad = [&](std::size_t records) {
        stored::SDatabase deleted{0x0101, std::vector<stored::STrack>(records, {L"Gone", L"Ann"})};
        deleted.trees[1] = {stored::eBasic, L"", {}};
        Restore({});
        stored::Write(m_player, deleted);
        m_player.Remove(DatabasePath(L"01TREE01"));
        m_player.Io().Reset();
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Database(L"01TREE01"), Hex(kEmptyTree));
        return m_player.Io().Count(sim::EIo::Query);
    };
    EXPECT_EQ(queriesOfTheLoad(3000), queriesOfTheLoad(1));
}

TEST_F(LostFiles, AFileLostWhereANewOneWouldHideWhatTheOthersRecordLoadsAsMalformedAndIsNotMadeAnew) {
    // The records of the tracks and groups that the trees hold, where the tracks do not give them: those of the
    // player's own browse tree may name pictures. And a tree list, without which the playlists and the player's own
    // browse tree, whose files are there, would be unknown.
    for (const wchar_t* name : {L"04CNTINF", L"03GINF01", L"03GINF22", L"03GINF2D", L"00GTRLST"}) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Lose(name, loss);
            const FileContents before = AllFiles();
            Connect();
            EXPECT_FALSE(IsLegal());
            EXPECT_EQ(Outline(Root()), L"");
            EXPECT_THAT(ChangedSince(before), IsEmpty());
        }
    }
}

TEST_F(LostFiles, ABrowseTreeLostWhileTracksAreRecordedIsFiledAnewFromThem) {
    ASSERT_EQ(Outline(Root(e_lItemTree_DataBase)), BrowseTrees());
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"01TREE02", {}},
        {L"01TREE03", {}},
        {L"01TREE04", {}},
        // Its group file is made anew, with the frames that the player asks for, as the commit wrote it.
        {L"01TREE2D", {}},
    };
    for (const auto& [name, changed] : cases) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Lose(name, loss);
            Connect();
            EXPECT_TRUE(IsLegal());
            EXPECT_EQ(Outline(Root()), kGroups);
            EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), BrowseTrees());
            EXPECT_EQ(ChangedSince(m_committed), changed);
        }
    }
}

TEST_F(LostFilesOfATreeWithPictures, ABrowseTreeLostIsFiledAnewWithEachGroupKeepingItsPictureAndNoneTakingAnothers) {
    // Track 1's number goes to one of Bob's, so that a tree filed in the order of the numbers has Bob first.
    DeleteTrack(m_one);
    AddTrack(m_b, L"Four", 1, L"Bob");
    ASSERT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).back()), L"Ann(Three),Bob(Two,Four)");
    ASSERT_OK(SetPicture(Faces().at(0)));
    ASSERT_OK(Save());
    ASSERT_EQ(PictureOf(Faces().at(0)), L"E:\\TVRAUDIO\\20P01\\IT0001P0.JPG");
    m_committed = AllFiles();

    Lose(L"01TREE2D", kLosses[0]);
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).back()), L"Bob(Four,Two),Ann(Three)");
    // Bob now has the number that was Ann's; the record's title tells whose the picture was.
    EXPECT_EQ(Property(Faces().at(0), e_lItemFringe_ImageFilePath).vt, VT_EMPTY);
    EXPECT_EQ(PictureOf(Faces().at(1)), L"E:\\TVRAUDIO\\20P01\\IT0001P0.JPG");
    EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>{}));
    // Its records are those of the new groups alone, with the frames that the player asks for.
    EXPECT_EQ(Database(L"03GINF2D"),
              Joined({Hex("'GPIF' 0101 0000 01 00*7 'GPFB' 00000020 00000330 00*4 'GPFB' 0002 0190 00*8"),
                      Hex("00*8 0000012C 0003 0080"), Frame("TIT2", L"Bob"), Frame("PICP"), Frame("PIC0"),
                      Hex("00*8 00000190 0003 0080"), Frame("TIT2", L"Ann"),
                      Frame("PICP", L"008016;20P01\\IT0001P0.JPG"), Frame("PIC0")}));
}

TEST_F(LostFilesOfATreeWithPictures, ABrowseTreeWhoseTitleIsLostIsKnownByItsLayoutForTheOneThatThePlayerAsksFor) {
    // Where the tracks have all been deleted, a tree that the player asks for and does not find is made anew.
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "with tracks");
        if (emptied) {
            Restore(m_committed);
            Connect();
            for (const ItemId group : Children(Root())) {
                for (const ItemId track : Children(group)) {
                    DeleteTrack(track);
                }
            }
            Delete(Children(Root()));
            ASSERT_OK(Save());
            m_committed = AllFiles();
        }
        Lose(L"02TREINF", kLosses[0]);
        Connect();
        const std::vector<ItemId> trees = Children(Root(e_lItemTree_DataBase));
        EXPECT_EQ(trees.size(), 4);
        EXPECT_EQ(BstrView(Property(trees.back(), e_lItemFringe_Title).bstrVal), L"Faces");
        EXPECT_TRUE(Holds(L"02TREINF", TreeRecord(0x2D) + 16, Frame("TIT2", L"Faces")));
        if (!emptied) {
            // It has the frames that the player asks for.
            EXPECT_OK(SetPicture(Faces().at(0)));
        }
    }

    // An untitled tree that every database has is never the player's, whatever its layout.
    stored::SDatabase database = stored::LargeLibrary(1);
    database.trees[2].title.clear();
    Restore({});
    stored::Write(m_player, database);
    Connect();
    EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)),
              L"(Artist 0000(The song numbered 00001)),Albums(Album 0000(The song numbered 00001)),"
              L"Genres(Genre 00(The song numbered 00001))");
}

TEST_F(LostFilesOfAPlainLibrary, ATreeListLostIsMadeAnewWithTheRowsOfAllTrees) {
    for (const SLoss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        Lose(L"00GTRLST", loss);
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Outline(Root()), kGroups);
        EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), kMandatoryTrees);
        EXPECT_THAT(ChangedSince(m_committed), IsEmpty());
    }
}

TEST_F(LostFiles, ATreeInformationFileLostIsMadeAnewAndNoTreeIsLeftOut) {
    // What is lost are the titles: of the medium, which has none here, and of the playlists. The player's own tree is
    // known by its layout.
    constexpr std::size_t kTitleText = 16 + 6; // behind the record's head and the title frame's id and size
    constexpr std::ptrdiff_t kTitleTextSize = 122;
    constexpr std::size_t kPlayersTree = 0x22;
    Bytes untitled = m_committed.at(DatabasePath(L"02TREINF"));
    const auto text = untitled.begin() + static_cast<std::ptrdiff_t>(TreeRecord(kPlayersTree) + kTitleText);
    std::fill(text, text + kTitleTextSize, BYTE{0});
    for (const SLoss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        Lose(L"02TREINF", loss);
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Outline(Root()), kGroups);
        EXPECT_EQ(Outline(Root(e_lItemTree_PlayList)), L"(L(Two))");
        EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), BrowseTrees());
        EXPECT_THAT(ChangedSince(m_committed), testing::ElementsAre(DatabasePath(L"02TREINF")));
        EXPECT_EQ(Database(L"02TREINF"), untitled);
    }
}

TEST_F(LostFiles, ASharedFileLostBeforeACommitIsMadeAnewWithAllThatItHeld) {
    ASSERT_OK(SetMedium(e_lMediumProperty_MediumName, L"Name"));
    ASSERT_OK(Save());
    m_committed = AllFiles();
    for (const wchar_t* name : {L"00GTRLST", L"02TREINF"}) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Restore(m_committed);
            Connect();
            Cut(name, loss);
            EXPECT_OK(Save());
            EXPECT_THAT(ChangedSince(m_committed), IsEmpty());
        }
    }
}

TEST_F(LostFiles, AConversionThatFindsAFileLostMakesItAnewWithAllThatTheLibraryHolds) {
    for (const wchar_t* name : {L"01TREE01", L"03GINF01", L"04CNTINF"}) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Restore(m_committed);
            // A conversion that fails at the load is made by the next commit.
            sim::SetPlugInSetting(L"CheckoutModel", DWORD{0});
            m_player.Io().Fail({sim::EIo::Write, 1, L"04CNTINF"});
            Connect();
            ASSERT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 2);
            m_player.Io().Reset();
            Cut(name, loss);
            EXPECT_OK(Save());
            EXPECT_TRUE(Holds(name, 4, Hex("0200")));
            Connect();
            EXPECT_TRUE(IsLegal());
            EXPECT_EQ(Outline(Root()), kGroups);
            EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), BrowseTrees());
            sim::SetPlugInSetting(L"CheckoutModel", DWORD{1});
        }
    }
}

TEST_F(LostFiles, ARecordFileLostBeforeACommitThatWritesItIsMadeAnewWithTheRecordsOfAllItems) {
    const auto firstTrack = [&] { return Children(Children(Root()).at(0)).at(0); };
    const struct {
        const wchar_t* name;
        std::function<void()> edit;
        std::span<const SLoss> losses;
    } cases[] = {
        {L"04CNTINF", [&] { Set(firstTrack(), e_lItemFringe_Title, L"Eins"); }, kLosses},
        {L"03GINF01", [&] { Set(Children(Root()).at(0), e_lItemFringe_Title, L"Ah"); }, kLosses},
        // A browse tree's group file that holds bytes but no header stops the commit before it writes anything.
        {L"03GINF02", [&] { Set(firstTrack(), e_lItemFringe_Title, L"Eins"); }, std::span(kLosses).first(2)},
    };
    for (const auto& [name, edit, losses] : cases) {
        // What the commit writes where nothing was lost.
        Restore(m_committed);
        Connect();
        edit();
        ASSERT_OK(Save());
        const FileContents edited = AllFiles();
        for (const SLoss& loss : losses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Restore(m_committed);
            Connect();
            Cut(name, loss);
            edit();
            EXPECT_OK(Save());
            EXPECT_THAT(ChangedSince(edited), IsEmpty());
        }
    }
}

TEST_F(LostFilesOfAPlainLibrary, AFileThatTheLoadMakesAnewIsLeftAsItIsByALoadThatIsMalformed) {
    for (const wchar_t* shared : {L"00GTRLST", L"02TREINF"}) {
        ExpectLeftAsItIsByAMalformedLoad(shared, L"01TREE01");
        ExpectLeftAsItIsByAMalformedLoad(shared, L"03GINF01");
    }
}

TEST_F(LostFiles, ABrowseTreeIsFiledAnewOnlyOnceEveryTreeHasBeenRead) {
    ExpectLeftAsItIsByAMalformedLoad(L"01TREE02", L"03GINF2D");
    ExpectLeftAsItIsByAMalformedLoad(L"01TREE02", L"03GINF22");
}

TEST_F(LostFiles, AFileOfAnEmptiedPlayerThatTheLoadMakesAnewIsLeftAsItIsByALoadThatIsMalformed) {
    // The playlist stays, and its group needs its record.
    for (const ItemId track : {m_one, m_two, m_three}) {
        DeleteTrack(track);
    }
    Delete({m_a, m_b});
    ASSERT_OK(Save());
    ASSERT_EQ(PlaylistOutline(), L"Lists(L)");
    m_committed = AllFiles();
    for (const wchar_t* anew : {L"01TREE01", L"03GINF01", L"04CNTINF", L"03GINF02"}) {
        ExpectLeftAsItIsByAMalformedLoad(anew, L"03GINF22");
    }
}

} // namespace
