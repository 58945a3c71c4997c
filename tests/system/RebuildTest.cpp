// A browse tree whose file is lost is filed anew from the tracks' records at load: it then takes new tracks into its
// own groups, keeps the pictures that its groups had, and reads no audio file.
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

TEST_F(Rebuild, EveryBrowseTreeFiledAnewTakesWhatItNeedsFromTheRecordsAndOpensNoAudioFile) {
    RestoreCommitted();
    for (const wchar_t* tree : {L"01TREE02", L"01TREE03", L"01TREE04", L"01TREE2D"}) {
        Cut(tree, std::nullopt);
    }
    // The sort of a tree compares each track many times: a read that fails would be tried again at every comparison.
    m_player.Io().Fail({sim::EIo::Open, sim::SIoSelector::kEvery, L".TVA"});
    Connect();
    EXPECT_EQ(m_player.Io().FaultCount(), 0);
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), kEverything);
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
