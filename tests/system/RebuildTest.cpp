// A browse tree whose file is lost is filed anew from the tracks' records at load: it then takes new tracks into its
// own groups, keeps the pictures that its groups had, and reads a track's audio file only for what no record holds,
// once.
#include "tests/system/DamagedMedium.h"

namespace {

class Rebuild : public CDamagedMediumTest {
protected:
    using CDamagedMediumTest::CDamagedMediumTest;

    /// How the player's tree file is lost: deleted, or cut to so many bytes.
    static constexpr std::optional<std::size_t> kLosses[] = {std::nullopt, 0, 1};

    /// The player's own tree, with its title.
    std::wstring PlayersTree() const {
        const ItemId tree = Children(Root(e_lItemTree_DataBase)).back();
        return std::wstring(BstrView(Property(tree, e_lItemFringe_Title).bstrVal)) + L'(' + Outline(tree) + L')';
    }

    /// Loads the committed medium with the player's tree file lost so.
    void LoadLosingThePlayersTree(std::optional<std::size_t> loss) {
        RestoreCommitted();
        Cut(L"01TREE2D", loss);
        Connect();
    }

    static std::string LossName(std::optional<std::size_t> size) {
        return size ? "cut to " + std::to_string(*size) + (*size == 1 ? " byte" : " bytes") : "deleted";
    }
};

TEST_F(Rebuild, ThePlayersTreeFiledAnewTakesTracksFiledBeforeTheNextLoadIntoItsOwnGroups) {
    // Other files that the load also makes anew.
    for (const wchar_t* alsoLost : {L"", L"07GTCHLG", L"02TREINF"}) {
        for (const std::optional<std::size_t> loss : kLosses) {
            SCOPED_TRACE(testing::Message() << "01TREE2D " << LossName(loss) << " " << ToNarrow(alsoLost));
            RestoreCommitted();
            Cut(L"01TREE2D", loss);
            if (*alsoLost != 0) {
                Cut(alsoLost, std::nullopt);
            }
            Connect();
            ASSERT_TRUE(IsLegal());
            ASSERT_EQ(PlayersTree(),
                      L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)))");
            const std::vector<ItemId> groups = Children(Root());
            // Ann's, on Beta: a transfer. Bob's on Alpha, retitled: a refiling.
            AddSong(groups.at(1), L"Tres", L"Ann", L"Beta", L"Pop");
            ASSERT_OK(Set(Children(Children(groups.at(2)).at(0)).at(1), e_lItemFringe_Title, L"Cinco"));
            ASSERT_OK(Save());
            Connect();
            EXPECT_EQ(
                PlayersTree(),
                L"By artist and album(Ann(Alpha(One),Beta(Three,Tres)),Bob(Beta(Two),Alpha(Cinco)),Cy(Gamma(Four)))");
        }
    }
}

TEST_F(Rebuild, OpensEachAudioFileOnceForTheAlbumTreeAndNoneForAnyOther) {
    // Only the album tree orders by what no record holds: the tracks' numbers on their albums. The sort of a tree
    // compares each track many times, and a read that fails must not be tried again at each comparison.
    struct SCase {
        const char* what;
        std::vector<const wchar_t*> lost;
        bool audioFolderGone;
        int opens;
    };
    // A try that fails opens twice: once more after whatever writer held the file.
    const SCase cases[] = {
        {"the other trees lost", {L"01TREE02", L"01TREE04", L"01TREE2D"}, false, 0},
        {"every browse tree lost", {L"01TREE02", L"01TREE03", L"01TREE04", L"01TREE2D"}, false, 2 * 5},
        {"the album tree lost, and the folder of the audio files", {L"01TREE03"}, true, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        RestoreCommitted();
        for (const wchar_t* tree : test.lost) {
            Cut(tree, std::nullopt);
        }
        if (test.audioFolderGone) {
            std::filesystem::remove_all(m_player.Path(L"\\TVRAUDIO\\10F00"));
        }
        m_player.Io().Reset();
        m_player.Io().Fail({sim::EIo::Open, sim::SIoSelector::kEvery, L".TVA"});
        Connect();
        int opens = 0;
        for (const auto& [path, kinds] : m_player.Io().CallsByPath()) {
            opens += path.ends_with(L".TVA") && kinds.contains(sim::EIo::Open) ? kinds.at(sim::EIo::Open) : 0;
        }
        EXPECT_EQ(opens, test.opens);
        ASSERT_TRUE(IsLegal());
        // Without their numbers the tracks of an album stay in the order in which they came.
        EXPECT_EQ(Everything(), kEverything);
    }
}

TEST_F(Rebuild, TheAlbumTreeFiledAnewOrdersTheTracksOfAnAlbumByTheirNumbersOnIt) {
    // One to Five are tracks 1 to 5 of the medium. On their albums Five comes before One, and Three before Two; "10"
    // and "2" compare as numbers.
    const std::vector<ItemId> groups = Children(Root());
    const ItemId live = Children(groups.at(2)).at(0);
    const std::pair<ItemId, const wchar_t*> numbers[] = {{Children(groups.at(0)).at(0), L"10"},
                                                         {Children(groups.at(0)).at(1), L"3"},
                                                         {Children(groups.at(1)).at(0), L"1"},
                                                         {Children(live).at(0), L"7"},
                                                         {Children(live).at(1), L"2"}};
    for (const auto& [track, number] : numbers) {
        ASSERT_OK(Set(track, e_lItemFringe_OriginalTrackNumber, number));
    }
    ASSERT_OK(Save());
    m_committed = AllFiles();
    constexpr const wchar_t* kAlbums = L"Alpha(Five,One),Beta(Three,Two),Gamma(Four)";
    const auto albumTree = [&] { return Outline(Children(Root(e_lItemTree_DataBase)).at(1)); };

    RestoreCommitted();
    Cut(L"01TREE03", std::nullopt);
    m_player.Io().Reset();
    Connect();
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(albumTree(), kAlbums);
    std::map<std::wstring, int> opens;
    for (const auto& [path, kinds] : m_player.Io().CallsByPath()) {
        if (path.ends_with(L".TVA")) {
            opens[path] = kinds.contains(sim::EIo::Open) ? kinds.at(sim::EIo::Open) : 0;
        }
    }
    EXPECT_EQ(opens, (std::map<std::wstring, int>{{L"\\TVRAUDIO\\10F00\\10000001.TVA", 1},
                                                  {L"\\TVRAUDIO\\10F00\\10000002.TVA", 1},
                                                  {L"\\TVRAUDIO\\10F00\\10000003.TVA", 1},
                                                  {L"\\TVRAUDIO\\10F00\\10000004.TVA", 1},
                                                  {L"\\TVRAUDIO\\10F00\\10000005.TVA", 1}}));
    ASSERT_OK(Save());
    Connect();
    EXPECT_EQ(albumTree(), kAlbums);

    // Two's file cannot be read: it comes first, as one without a number.
    RestoreCommitted();
    Cut(L"01TREE03", std::nullopt);
    m_player.Io().Fail({sim::EIo::Open, sim::SIoSelector::kEvery, L"10000002.TVA"});
    Connect();
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(albumTree(), L"Alpha(Five,One),Beta(Two,Three),Gamma(Four)");
}

/// The player's tree takes pictures.
class PicturesOfARebuiltTree : public Rebuild {
protected:
    PicturesOfARebuiltTree() : Rebuild({"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc}) {}

    ItemId PlayersRoot() const { return Children(Root(e_lItemTree_DataBase)).back(); }

    /// The titles of the groups below, each with its picture: "Ann[E:\\...JPG](Beta)".
    std::wstring PicturedGroups(ItemId parent) const {
        std::wstring outline;
        for (const ItemId group : Children(parent)) {
            EKivItem type{};
            Check(m_manager->GetItemType(Id(), group, &type));
            if (type != e_lItem_Container) {
                continue;
            }
            outline.append(outline.empty() ? L"" : L",").append(BstrView(Property(group, e_lItemFringe_Title).bstrVal));
            if (const CVariant picture = Property(group, e_lItemFringe_ImageFilePath); picture.vt == VT_BSTR) {
                outline.append(L"[").append(BstrView(picture.bstrVal)).append(L"]");
            }
            const std::wstring below = PicturedGroups(group);
            outline.append(below.empty() ? below : L'(' + below + L')');
        }
        return outline;
    }
};

TEST_F(PicturesOfARebuiltTree, StayWithTheGroupsOfTheirTitlesAndWithNoOther) {
    // Track 1's number goes to one of Bob's, so that the tree filed anew in the order of the numbers has Bob's groups
    // first, and Bob takes the number that Ann had.
    const ItemId rock = Children(Root()).at(0);
    DeleteTrack(Children(rock).at(0));
    AddSong(rock, L"Uno", L"Bob", L"Delta", L"Soul");
    const std::vector<ItemId> artists = Children(PlayersRoot()); // behind the untitled group of those beyond the limit
    ASSERT_EQ(Outline(PlayersRoot()), L"Ann(Beta(Three)),Bob(Beta(Two),Alpha(Five),Delta(Uno)),Cy(Gamma(Four))");
    ASSERT_OK(SetPicture(artists.at(1)));
    ASSERT_OK(SetPicture(Children(artists.at(3)).at(0)));
    ASSERT_OK(Save());
    constexpr const wchar_t* kPictured = L"Ann[E:\\TVRAUDIO\\20P02\\IT0002P0.JPG](Beta),Bob(Beta,Alpha,Delta),Cy(Gamma["
                                         L"E:\\TVRAUDIO\\20P08\\IT0008P0.JPG])";
    ASSERT_EQ(PicturedGroups(PlayersRoot()), kPictured);
    m_committed = AllFiles();

    for (const std::optional<std::size_t> loss : kLosses) {
        SCOPED_TRACE(LossName(loss));
        LoadLosingThePlayersTree(loss);
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(PicturedGroups(PlayersRoot()), L"Bob(Delta,Beta,Alpha),Ann[E:\\TVRAUDIO\\20P02\\IT0002P0.JPG](Beta),"
                                                 L"Cy(Gamma[E:\\TVRAUDIO\\20P08\\IT0008P0.JPG])");
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>{}));
        const std::wstring loaded = PicturedGroups(PlayersRoot());
        ASSERT_OK(Save());
        Connect();
        EXPECT_EQ(PicturedGroups(PlayersRoot()), loaded);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>{}));
    }
}

TEST_F(PicturesOfARebuiltTree, ThatOfATitleWhichTwoGroupsShareIsNoStrayOfTheLoadThatFiledThemAnew) {
    // Ann's Alpha and Bob's Alpha: the title alone cannot tell whose the picture was.
    const ItemId bob = Children(PlayersRoot()).at(2);
    ASSERT_OK(SetPicture(Children(bob).at(1)));
    ASSERT_OK(Save());
    ASSERT_EQ(PicturedGroups(bob), L"Beta,Alpha[E:\\TVRAUDIO\\20P09\\IT0009P0.JPG]");
    constexpr const wchar_t* kPicture = L"\\TVRAUDIO\\20P09\\IT0009P0.JPG";
    m_committed = AllFiles();

    for (const std::optional<std::size_t> loss : kLosses) {
        SCOPED_TRACE(LossName(loss));
        LoadLosingThePlayersTree(loss);
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(PicturedGroups(PlayersRoot()), L"Ann(Alpha,Beta),Bob(Beta,Alpha),Cy(Gamma)");
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>{}));
        EXPECT_OK(m_manager->DeleteDeviceFileList(Id()));
        EXPECT_EQ(m_player.Read(kPicture), m_committed.at(kPicture));
    }
}

} // namespace
