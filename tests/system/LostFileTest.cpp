// A database file that has gone, or that ends inside its header: what the load puts in its place never hides the tracks
// or groups that the other files record.
#include "platform/Text.h"
#include "tests/system/TwoGroups.h"

#include <optional>

using testing::IsEmpty;

namespace {

constexpr const char* kEmptyTree =
    "'TREE' 0101 0000 02 00*7 'GPLB' 00000030 00000010 00*4 'TPLB' 00000040 00000010 00*4"
    "'GPLB' 0000 0008 00*8 'TPLB' 0000 0002 00*8";

/// How a file is lost: deleted, or cut to so many bytes.
struct SLoss {
    const char* what;
    std::optional<std::size_t> size;
};
constexpr SLoss kLosses[] = {{"deleted", std::nullopt}, {"cut to 0 bytes", 0}, {"cut to 1 byte", 1}};

/// A player that asks for a browse tree of its own; the library of two groups, committed.
class LostFiles : public CTwoGroupsTest {
protected:
    LostFiles() : CTwoGroupsTest({.browseFlows = {{L"By artist and album", {"TPE1"_4cc, "TALB"_4cc}}}}) {
        m_committed = AllFiles();
    }

    void Restore(const FileContents& files) {
        m_manager.Reset();
        for (const std::wstring& path : m_player.Files()) {
            m_player.Remove(path);
        }
        for (const auto& [path, bytes] : files) {
            m_player.Write(path, bytes);
        }
    }

    /// Restores the committed files, then loses one.
    void Lose(const std::wstring& name, const SLoss& loss) {
        Restore(m_committed);
        if (loss.size) {
            Bytes bytes = Database(name);
            bytes.resize(*loss.size);
            m_player.Write(DatabasePath(name), bytes);
        } else {
            m_player.Remove(DatabasePath(name));
        }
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

    static constexpr const wchar_t* kGroups = L"A(One,Two),B(Three)";
    // The mandatory trees are untitled, as are the groups of a missing album or genre.
    static constexpr const wchar_t* kBrowseTrees = L"(Ann(One,Three),Bob(Two)),((One,Two,Three)),((One,Three,Two)),By "
                                                   L"artist and album(Ann((One,Three)),Bob((Two)))";

    FileContents m_committed;
};

TEST_F(LostFiles, ABasicTreeLostWhileTracksAreRecordedLoadsAsMalformedAndCostsNoAudioFile) {
    ASSERT_THAT(AudioFiles(),
                testing::ElementsAre(L"\\TVRAUDIO\\10F00\\10000001.TVA", L"\\TVRAUDIO\\10F00\\10000002.TVA",
                                     L"\\TVRAUDIO\\10F00\\10000003.TVA"));
    for (const SLoss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        Lose(L"01TREE01", loss);
        const FileContents before = AllFiles();
        Connect();
        EXPECT_FALSE(IsLegal());
        EXPECT_EQ(Outline(Root()), L"");
        // As for every malformed medium: the list names all audio files, and the deletion refuses.
        EXPECT_EQ(StrayFiles(),
                  std::pair(HRESULT(S_OK), std::vector<std::wstring>{L"E:\\TVRAUDIO\\10F00\\10000001.TVA",
                                                                     L"E:\\TVRAUDIO\\10F00\\10000002.TVA",
                                                                     L"E:\\TVRAUDIO\\10F00\\10000003.TVA"}));
        EXPECT_HR(m_manager->DeleteDeviceFileList(Id()), 0x8004E017);
        EXPECT_THAT(ChangedSince(before), IsEmpty());
        EXPECT_EQ(AudioFiles().size(), 3);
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
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << player << ", " << loss.what);
            m_committed = files;
            Lose(L"01TREE01", loss);
            Connect();
            EXPECT_TRUE(IsLegal());
            EXPECT_EQ(Database(L"01TREE01"), Hex(kEmptyTree));
            EXPECT_THAT(ChangedSince(files), testing::Each(DatabasePath(L"01TREE01")));
        }
    }
}

TEST_F(LostFiles, ARecordFileLostWhileItsTreeRecordsItemsLoadsAsMalformedAndIsNotMadeAnew) {
    for (const wchar_t* name : {L"04CNTINF", L"03GINF01", L"03GINF02", L"03GINF2D"}) {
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
    ASSERT_EQ(Outline(Root(e_lItemTree_DataBase)), kBrowseTrees);
    const std::pair<const wchar_t*, std::vector<std::wstring>> cases[] = {
        {L"01TREE02", {}},
        {L"01TREE03", {}},
        {L"01TREE04", {}},
        // The frames that the player asks for come after the trees have been read: until then the tree's group
        // records have room for a sort text too, so its group file is made anew.
        {L"01TREE2D", {DatabasePath(L"03GINF2D")}},
    };
    for (const auto& [name, changed] : cases) {
        for (const SLoss& loss : kLosses) {
            SCOPED_TRACE(testing::Message() << ToNarrow(name) << " " << loss.what);
            Lose(name, loss);
            Connect();
            EXPECT_TRUE(IsLegal());
            EXPECT_EQ(Outline(Root()), kGroups);
            EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), kBrowseTrees);
            EXPECT_EQ(ChangedSince(m_committed), changed);
        }
    }
}

} // namespace
