#include "tests/trees/TreeFixture.h"
#include "trees/browse/MandatoryBrowseFlow.h"
#include "trees/browse/OptionalBrowseFlow.h"
#include "trees/playlist/Playlist.h"

using sim::EIo;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

/// A path, the empty text to drop a picture, or none to keep it.
using Request = std::vector<std::optional<std::wstring>>;

constexpr std::nullopt_t kKeep = std::nullopt;
const std::wstring kDrop;

class GroupPictures : public CTreeTest {
protected:
    /// `size` is the height and the width.
    std::wstring Jpeg(const std::string& size) {
        const std::filesystem::path file = m_folder / (size + ".jpg");
        WriteAllBytes(file, Hex("FFD8 FFC0 0011 08 " + size + " 03 00*9"));
        return file;
    }

    HRESULT Set(CExtensionTreeHelper& tree, ItemId group, const Request& request) {
        VariantList values;
        for (const std::optional<std::wstring>& path : request) {
            values.push_back(path ? CVariant::FromText(*path) : CVariant());
        }
        return Guarded([&] {
            StorePictures(group, tree.Pictures().WriteGroupPicture(group, tree.GetTreeNumber(), AsVariants(values)));
        });
    }
    HRESULT Set(const Request& request) { return Set(m_tree, m_group, request); }

    /// The names of the player's files once a commit has deleted those that wait for it.
    std::vector<std::wstring> FilesAfterCommit() {
        m_tree.Pictures().DeletePendingPictureFiles();
        std::vector<std::wstring> names;
        for (const std::filesystem::path file : m_player.Files()) {
            names.push_back(file.stem());
        }
        return names;
    }

    CTempFolder m_folder;
    const std::wstring m_large = Jpeg("01E0 0280");
    const std::wstring m_small = Jpeg("0008 0010");
    CPlUserPlaylist& m_tree = NewTree<CPlUserPlaylist>();
    const ItemId m_group = m_tree.CreateGroup({m_tree.GetRootItemId(), e_lPosition_Inside});
};

TEST_F(GroupPictures, AreCopiedUnderTheirNamesAndShownByTheirPaths) {
    EXPECT_THAT(m_tree.ResolvePicturePaths(m_group), IsEmpty());
    ASSERT_OK(Set({m_large, m_small, m_small}));
    const auto stored =
        ElementsAre(L"480640;20P01\\II0001P0.JPG", L"008016;20P01\\II000101.JPG", L"008016;20P01\\II000102.JPG");
    EXPECT_THAT(PicturesOf(m_group), stored);
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\20P01\\II0001P0.JPG"), ReadAllBytes(m_large));

    const std::vector<std::wstring> paths = m_tree.ResolvePicturePaths(m_group);
    EXPECT_EQ(paths.at(1), m_player.DrivePath(L"TVRAUDIO\\20P01\\II000101.JPG"));
    m_player.Io().Reset();
    ASSERT_OK(Set({paths[0], kKeep, paths[2]}));
    EXPECT_THAT(PicturesOf(m_group), stored);
    EXPECT_EQ(m_player.Io().Count(EIo::Copy), 0);
    EXPECT_EQ(FilesAfterCommit().size(), 3U);
}

TEST_F(GroupPictures, AReplacedOrDroppedFileStaysUntilTheCommit) {
    ASSERT_OK(Set({m_large, m_small}));
    ASSERT_OK(Set({kKeep, m_large}));
    EXPECT_EQ(m_player.Files().size(), 3U);
    SetFileAttributesW(m_player.Path(L"\\TVRAUDIO\\20P01\\II000101.JPG").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"II0001NA", L"II0001P0"));

    // The first keeps its place; a later one makes way.
    ASSERT_OK(Set({kDrop, kDrop, m_small}));
    EXPECT_THAT(PicturesOf(m_group), ElementsAre(L"", L"008016;20P01\\II000101.JPG"));
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"II000101"));

    m_tree.Pictures().DeleteGroupPictures(m_group);
    EXPECT_THAT(FilesAfterCommit(), IsEmpty());
}

TEST_F(GroupPictures, ARefusedRequestLosesNoFile) {
    ASSERT_OK(Set({m_large, m_small}));
    WriteAllBytes(m_folder / "text.jpg", Hex("'text'"));
    const std::pair<Request, LONGLONG> cases[] = {
        {{}, E_INVALIDARG},
        {{kDrop}, E_INVALIDARG},
        {Request(6, kDrop), E_INVALIDARG},
        {{kDrop, kKeep, kKeep, kDrop}, E_INVALIDARG},
        {{kDrop, Jpeg("0008 03E8")}, E_INVALIDARG},
        {{kDrop, m_folder / "text.jpg"}, 0x8004E000},
        {{kDrop, m_folder / "none.jpg"}, 0x8004E016},
        {{kDrop, m_large}, 0x8004E018},
    };
    m_player.Io().Fail({EIo::Copy}, ERROR_DISK_FULL);
    for (const auto& entry : cases) {
        EXPECT_HR(Set(entry.first), entry.second) << &entry - cases;
        EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"II000101", L"II0001P0"));
    }
}

TEST_F(GroupPictures, BelongToTheGroupsOfATreeThatHasFramesForThem) {
    EXPECT_HR(Set(m_tree, m_tree.GetRootItemId(), {m_small}), E_FAIL);
    EXPECT_HR(Set(m_basic, NewTrack(), {m_small}), E_INVALIDARG);
    EXPECT_FAILS(m_basic.ResolvePicturePaths(Track(1)), E_INVALIDARG);
    auto& genres = NewTree<CBfMandatoryGenreTree>();
    EXPECT_FAILS(genres.ResolvePicturePaths(genres.GetRootItemId()), 0x8004E000);
}

TEST_F(GroupPictures, TwentySixNamesAreTried) {
    for (int i = 0; i < 26; ++i) {
        ASSERT_OK(Set({m_small}));
    }
    EXPECT_HR(Set({m_small}), E_UNEXPECTED);
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"II0001NY"));
}

TEST_F(GroupPictures, AFileWrittenUnderTheNameOfALostOneIsNotDeleted) {
    StorePictures(m_group, {L"008016;20p01\\ii0001p0.jpg"});
    ASSERT_OK(Set({kDrop}));
    ASSERT_OK(Set({m_small}));
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"II0001P0"));
}

TEST_F(GroupPictures, AValueThatNamesAnyOtherFileCountsAsEmpty) {
    m_player.Write(L"\\TVRAUDIO\\04CNTINF.DAT", Hex("01"));
    for (const wchar_t* value : {L"000000;04CNTINF.DAT", L"000000;..\\X", L"000000;20P01\\..\\04CNTINF.DAT",
                                 L"000000;20P01\\../04CNTINF.DAT", L"000000;10F00\\10000001.TVA", L"000000;20P01\\..",
                                 L"000000;20P01\\*.*", L"000000;20P01\\", L"000000;20P", L"x"}) {
        SCOPED_TRACE(value);
        StorePictures(m_group, {value});
        EXPECT_THAT(m_tree.ResolvePicturePaths(m_group), IsEmpty());
        m_tree.Pictures().DeleteGroupPictures(m_group);
        EXPECT_OK(Set({kDrop}));
        EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"04CNTINF"));
    }
    EXPECT_EQ(m_player.Io().Count(EIo::SetAttributes), 0);
}

TEST_F(GroupPictures, FollowARefiledTrackIntoAGroupThatHasNone) {
    auto& albums = NewTree<COptionalBrowseFlow>(45, {{"TALB"_4cc}});
    albums.SetFringeFrames({"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc});
    FileTracks(albums, kAlbum, {L"A", L"B"});
    ASSERT_OK(Set(albums, At(albums, {0}), {m_large}));
    ASSERT_OK(Set(albums, At(albums, {1}), {m_small}));
    const auto refile = [&](const wchar_t* album) {
        m_properties.SetItemText(Track(1), kAlbum, album);
        albums.RefileTrack(Track(1));
        albums.Pictures().DeletePendingPictureFiles();
    };

    refile(L"C");
    EXPECT_THAT(PicturesOf(At(albums, {1})), ElementsAre(L"480640;20P01\\IT0001NA.JPG"));
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"IT0001NA", L"IT0002P0"));
    refile(L"B");
    EXPECT_THAT(PicturesOf(At(albums, {0})), ElementsAre(L"008016;20P02\\IT0002P0.JPG"));
    EXPECT_THAT(FilesAfterCommit(), ElementsAre(L"IT0002P0"));
}

TEST_F(GroupPictures, ARefiledTracksNewGroupKeepsAnEmptyFirstPictureInItsPlace) {
    auto& albums = NewTree<COptionalBrowseFlow>(45, {{"TALB"_4cc}});
    albums.SetFringeFrames({"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc});
    FileTracks(albums, kAlbum, {L"A", L"A"});
    ASSERT_OK(Set(albums, At(albums, {0}), {m_large, m_small}));
    ASSERT_OK(Set(albums, At(albums, {0}), {kDrop, kKeep}));
    ASSERT_THAT(PicturesOf(At(albums, {0})), ElementsAre(L"", L"008016;20P01\\IT000101.JPG"));

    // The empty value names no picture: it is handed on empty, and not as the picture folder, which no copy could use.
    m_properties.SetItemText(Track(1), kAlbum, L"C");
    albums.RefileTrack(Track(1));
    EXPECT_THAT(PicturesOf(At(albums, {1})), ElementsAre(L"", L"008016;20P02\\IT000201.JPG"));
}

} // namespace
