#include "tests/system/DamageRoad.h"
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

/// Random damage to one file of a medium that holds something of every kind, and the host's whole road over it.
class DamageSweep : public CDamageRoadTest {
protected:
    struct SDamage {
        bool cut = false;
        std::string what; // so that a failing round can be made again by hand
    };

    SDamage Damage(const std::wstring& path) {
        Bytes bytes = m_committed.at(path);
        SDamage damage{.cut = Below(5) == 0};
        if (damage.cut) {
            bytes.resize(Below(bytes.size()));
            damage.what = " cut to " + std::to_string(bytes.size());
        }
        for (std::size_t count = Below(4) + 1; count != 0 && !bytes.empty(); --count) {
            // Mostly where the headers are, and with the values that break counts.
            const std::size_t reach = std::array<std::size_t, 3>{80, 1200, bytes.size()}[Below(3)];
            const auto value = std::array<std::size_t, 4>{0, 0xFF, Below(8), Below(256)}[Below(4)];
            const std::size_t offset = Below(std::min(reach, bytes.size()));
            bytes[offset] = static_cast<BYTE>(value);
            damage.what += " [" + std::to_string(offset) + "]=" + std::to_string(value);
        }
        m_player.Write(path, bytes);
        return damage;
    }

    /// What a damage to this file may cost. Only the database files, and of those not the change log, which holds
    /// nothing but times, may make the medium malformed; an audio file may refuse the title's tag write.
    static SAllowance Allowance(const std::wstring& path, bool cut) {
        const bool database = path.ends_with(L".DAT");
        return {.titles = true,
                .playlists = path == DatabasePath(L"01TREE22") && cut,
                .malformed = database && path != DatabasePath(L"07GTCHLG"),
                .commits = path.ends_with(L".TVA"),
                // The bytes of a picture's name are text like a title's, which no load can tell from the right one.
                .pictures = path.starts_with(L"\\TVRAUDIO\\03GINF")};
    }

    /// Reads what only the audio files and the picture frames hold.
    void Visit(ItemId parent) const {
        for (const ItemId item : Children(parent)) {
            Property(item, e_lItemFringe_Composer);
            Property(item, e_lItemFringe_ImageFilePath);
            Visit(item);
        }
    }

    std::size_t Below(std::size_t count) { return m_random() % count; }

    const int m_length = SweepSetting("KIV_SWEEP");
    std::mt19937 m_random{static_cast<unsigned>(SweepSetting("KIV_SEED"))};
};

TEST_F(DamageSweep, KeepsWhatTheUndamagedFilesRecordAndTouchesNothingOutsideTheAudioFolder) {
    m_player.Write(L"\\DIARY.TXT", m_committed[L"\\DIARY.TXT"] = Hex("'private'"));
    std::vector<std::wstring> targets = m_player.Files();
    std::erase_if(targets, [](const std::wstring& path) { return path.ends_with(L".JPG"); });
    const int rounds = 100 * m_length;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        m_manager.Reset();
        m_player.Io().Reset();
        RestoreCommitted();
        const std::wstring& target = targets[Below(targets.size())];
        const SDamage damage = Damage(target);
        const FileContents damaged = AllFiles();
        const std::string what = "round " + std::to_string(round) + ", " + ToNarrow(target) + damage.what;
        const EFirstLoad first = TakeTheRoad(what, Allowance(target, damage.cut));
        refused += first == EFirstLoad::Malformed ? 1 : 0;
        if (first == EFirstLoad::Legal) {
            SCOPED_TRACE(what);
            for (const EKivItemTree tree : {e_lItemTree_Group, e_lItemTree_PlayList, e_lItemTree_DataBase}) {
                EXPECT_OK(Guarded([&] { Visit(Root(tree)); }));
            }
        }
        for (const std::wstring& path : ChangedSince(damaged)) {
            EXPECT_TRUE(path.starts_with(L"\\TVRAUDIO\\")) << what << ": " << ToNarrow(path);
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

TEST_F(DamageSweep, AGroupFileWhoseBlockHasMovedLoadsNoRecordsAsUnwrittenThatNoCommitCouldWrite) {
    // The low byte of the first block's offset: the block then starts within its own records, and the records that
    // its count leaves out read as never written, where no commit could write them.
    constexpr std::size_t kFirstBlockOffsetLowByte = 16 + 7;
    const struct {
        const wchar_t* file;
        BYTE value;
    } kMoves[] = {{L"03GINF01", 0xFF}, {L"03GINF22", 0x76}};
    for (const auto& move : kMoves) {
        Heal(move.file);
        Patch(move.file, kFirstBlockOffsetLowByte, {move.value});
        TakeTheRoad(ToNarrow(move.file) + " with its block moved", Allowance(DatabasePath(move.file), false));
    }
}

TEST_F(DamageSweep, AGroupNumberedBeyondItsRecordsLeavesThePicturesOfTheRecordThatNoGroupNamesNow) {
    // The first group's number in 01TREE01, either byte: it then lies beyond 03GINF01's records, so the group reads as
    // a new one whose record was never written, and no group names the record of number 1, which holds Rock's picture.
    constexpr std::size_t kFirstGroupNumber = 64;
    const struct {
        std::size_t offset;
        BYTE value;
    } kNumbers[] = {{kFirstGroupNumber, 0x8F}, {kFirstGroupNumber + 1, 0x06}};
    for (const auto& number : kNumbers) {
        Heal(L"01TREE01");
        Patch(L"01TREE01", number.offset, {number.value});
        TakeTheRoad("01TREE01 with its first group numbered " + std::to_string(number.value),
                    Allowance(DatabasePath(L"01TREE01"), false));
    }
}
