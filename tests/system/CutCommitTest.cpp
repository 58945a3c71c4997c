// Commits that stop part way, as when the player is unplugged: the next load shows the library whole.
#include "tests/system/DamagedMedium.h"

#include <atomic>

using sim::EIo;

namespace {

class CutCommit : public CDamagedMediumTest {
protected:
    ItemId Four() const { return Children(Children(Children(Root()).at(2)).at(0)).at(0); }

    /// Commits, with the player unplugged before the commit's first write of the file, and plugs it in again.
    void SaveCutAt(const wchar_t* file) {
        std::atomic<bool> unplugged = false;
        m_player.Io().Before({EIo::Write, 1, file}, [&](const std::wstring&) {
            m_player.Unplug();
            unplugged = true;
        });
        LONG operation = 0;
        Check(m_manager->CommitAllOperations(Id(), &operation));
        ASSERT_TRUE(Eventually([&] { return unplugged.load(); }));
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
        EXPECT_TRUE(TreeHolds(L"01TREE02", "0002 0008 0000 0002 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000",
                              "0004 0002 0000 0004 00*4  0001 0003 0005 0002"));
        EXPECT_TRUE(TreeHolds(L"01TREE22", "0001 0008 0000 0001 00*4  0001 01 00 0001 0000",
                              "0002 0002 0000 0002 00*4  0001 0005"));
        Connect();
        ASSERT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kShown);
        EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));
        EXPECT_EQ(m_player.Files().size(), m_committed.size() - 1);
    }
}

TEST_F(CutCommit, ANewArtistWhoseGroupRecordWasNotWrittenFilesTheArtistTreeAnew) {
    AddSong(Children(Root()).at(1), L"Six", L"Dee", L"Beta", L"Pop");
    SaveCutAt(L"03GINF02");
    ASSERT_TRUE(IsLegal());
    // The trees after the artist tree are those of the commit before, which knew nothing of Six.
    constexpr const wchar_t* kShown =
        L"Groups[Rock(One,Two),Jazz(Three,Six),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Five,Two),Cy(Four),Dee(Six)),(Alpha(One,Five),Beta(Two,Three),Gamma(Four)),"
        L"(Folk(Four),Pop(One,Three),Soul(Five,Two)),"
        L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)))]";
    EXPECT_EQ(Everything(), kShown);
    // Numbered anew in the order of the tracks, and kept in the order of the titles.
    EXPECT_TRUE(TreeHolds(L"01TREE02",
                          "0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000  "
                          "0003 01 00 0005 0000  0004 01 00 0006 0000",
                          "0006 0002 0000 0006 00*4  0001 0003 0005 0002 0004 0006"));
    // Records of one frame: 16 bytes of head, then the title.
    EXPECT_TRUE(Holds(L"03GINF02", 48 + 3 * 144 + 16, Frame("TIT2", L"Dee")));
    EXPECT_EQ(StrayFiles(), std::pair(S_OK, std::vector<std::wstring>()));

    ASSERT_OK(Save());
    Connect();
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), kShown);
}

} // namespace
