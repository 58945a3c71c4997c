#include "tests/system/Sweep.h"

namespace {

class FaultSweep : public CSweepTest, public testing::WithParamInterface<sim::EIo> {
protected:
    /// Loads, edits and commits. Answers the groups that the player must then hold, by what was reported.
    std::wstring RunSession() {
        Connect();
        if (!IsFormatLegal()) {
            return L"First(One,Two),Second(Three)";
        }
        const Items groups = Children(Root());
        const Items tracks = Children(groups[0]);
        const bool copied = SUCCEEDED(Guarded([&] { AddTrack(groups[1], L"Four"); }));
        const bool renamed = SUCCEEDED(Set(tracks[0], e_lItemFringe_Title, L"Uno"));
        DeleteTrack(tracks[1]);
        if (FAILED(Save())) {
            EXPECT_OK(Save());
        }
        EXPECT_EQ(m_player.Has(L"\\TVRAUDIO\\10F00\\10000004.TVA"), copied);
        return std::wstring(L"First(") + (renamed ? L"Uno" : L"One") + L"),Second(Three" + (copied ? L",Four)" : L")");
    }
};

TEST_P(FaultSweep, WhatWasReportedIsOnThePlayer) {
    const int stride = m_length > 1 ? 1 : 7;
    int rounds = 0;
    for (int n = 1;; n += stride, ++rounds) {
        SCOPED_TRACE(n);
        Restore();
        m_player.Io().Fail({GetParam(), n});
        const std::wstring expected = RunSession();
        const bool faulted = m_player.Io().FaultCount() != 0;
        m_player.Io().Reset();

        Connect();
        ASSERT_TRUE(IsFormatLegal());
        ASSERT_EQ(Outline(Root()), expected);
        const std::wstring lists = Outline(Root(e_lItemTree_PlayList));
        ASSERT_EQ(lists, expected.starts_with(L"First(Uno") ? L"Lists(Mix(Uno))" : L"Lists(Mix(One))");
        m_manager.Reset();
        ASSERT_EQ(m_player.OpenHandleCount(), 0);
        if (!faulted) {
            break;
        }
    }
    EXPECT_GT(rounds, 1);
    std::printf("faults injected: %d\n", rounds);
}

INSTANTIATE_TEST_SUITE_P(Io, FaultSweep, testing::Values(sim::EIo::Read, sim::EIo::Write, sim::EIo::Flush));

class DamageSweep : public CSweepTest {
protected:
    void Damage(const std::wstring& path) {
        Bytes bytes = m_start.at(path);
        if (Below(5) == 0) {
            bytes.resize(Below(bytes.size()));
        }
        for (std::size_t count = Below(4) + 1; count != 0 && !bytes.empty(); --count) {
            // Mostly where the headers are, and with the values that break counts.
            const std::size_t reach = std::array<std::size_t, 3>{80, 1200, bytes.size()}[Below(3)];
            const auto value = std::array<std::size_t, 4>{0, 0xFF, Below(8), Below(256)}[Below(4)];
            bytes[Below(std::min(reach, bytes.size()))] = static_cast<BYTE>(value);
        }
        m_player.Write(path, bytes);
    }

    /// Reads what only the audio files and the picture frames hold.
    void Visit(ItemId parent) const {
        for (const ItemId item : Children(parent)) {
            Property(item, e_lItemFringe_Composer);
            Property(item, e_lItemFringe_ImageFilePath);
            Visit(item);
        }
    }
};

TEST_F(DamageSweep, GivesResultCodesAndTouchesNothingOutsideTheAudioFolder) {
    std::vector<std::wstring> targets = m_player.Files();
    std::erase_if(targets, [](const std::wstring& path) { return path.ends_with(L".JPG"); });
    m_player.Write(L"\\DIARY.TXT", m_start[L"\\DIARY.TXT"] = Hex("'private'"));
    const int rounds = 100 * m_length;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        Restore();
        Damage(targets[Below(targets.size())]);
        Connect();
        if (IsFormatLegal()) {
            for (const EKivItemTree tree : {e_lItemTree_Group, e_lItemTree_PlayList, e_lItemTree_DataBase}) {
                Visit(Root(tree));
            }
            Guarded([&] { Set(Children(Children(Root()).at(0)).at(0), e_lItemFringe_Artist, L"Cy"); });
            Save();
        } else {
            ++refused;
            ASSERT_EQ(Outline(Root()), L"");
        }
        for (const std::wstring& path : ChangedSince(m_start)) {
            ASSERT_TRUE(path.starts_with(L"\\TVRAUDIO\\")) << path;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, rounds);
    std::printf("damaged media: %d, shown as malformed: %d\n", rounds, refused);
}

TEST_F(DamageSweep, AHugeBlockSizeInTheTreeListDoesNotMakeTheFileGrow) {
    constexpr std::size_t kSystemBlockSize = 24;
    Bytes list = Database(L"00GTRLST");
    list[kSystemBlockSize + 1] = 0xFF;
    m_player.Write(DatabasePath(L"00GTRLST"), list);
    Connect();
    ASSERT_EQ(Set(Children(Children(Root()).at(0)).at(0), e_lItemFringe_Artist, L"Cy"), S_OK);
    ASSERT_EQ(Save(), S_OK);
    EXPECT_EQ(Database(L"00GTRLST").size(), list.size());
}

} // namespace
