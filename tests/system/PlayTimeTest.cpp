// A track plays for the time that its record holds, and each group and tree holds the sum of what it counts: in the
// files, and for the host, after every commit and after a reload.
#include "sim/player/DatabaseWriter.h"
#include "tests/system/EditingHost.h"

using testing::ElementsAre;

namespace {

constexpr WORD kTrackCount = 20;
constexpr std::size_t kTreeCount = 4;

// The audio file of every track plays for 371 ms, where the track's record says 1000.
constexpr std::string_view kShortAudio = "'kq3' 0300 00 00000000 'KQ3' 00 0060 FFFF 00*24 0300D910 00000173 00*56";

/// For each of trees 1 to 4, the tree's time (where there is one), then its groups' times in their order.
using Times = std::vector<std::vector<DWORD>>;

/// As the files hold them: one group and one artist of 20 tracks, two albums and two genres of 10.
const Times kWholeInFiles{{20000, 20000}, {20000, 20000}, {20000, 10000, 10000}, {20000, 10000, 10000}};
/// The host sees no time for the basic group tree itself.
const Times kWholeForHost{{20000}, {20000, 20000}, {20000, 10000, 10000}, {20000, 10000, 10000}};

class PlayTimes : public CEditingHostTest {
protected:
    PlayTimes() {
        stored::Write(m_player, stored::LargeLibrary(kTrackCount));
        for (WORD number = 1; number <= kTrackCount; ++number) {
            m_player.Write(TrackFile(number), Hex(kShortAudio));
        }
        Connect();
    }

    static std::wstring TrackFile(WORD number) {
        wchar_t name[32];
        std::swprintf(name, std::size(name), L"\\TVRAUDIO\\10F00\\1000%04X.TVA", number);
        return name;
    }
    static std::wstring GroupFile(std::size_t tree) { return L"03GINF0" + std::to_wstring(tree); }
    /// In a browse tree's group information file, whose records hold one frame.
    static std::size_t BrowseGroupRecord(std::size_t number) { return 48 + (number - 1) * 144; }

    static DWORD TimeAt(const Bytes& file, std::size_t record) {
        constexpr std::size_t kTimeOffset = 8;
        return CByteReader(file).Get(SField<DWORD>{record + kTimeOffset});
    }

    /// Track n of the library, which all lie in the one basic group.
    ItemId Track(std::size_t number) const { return Children(Children(Root()).at(0)).at(number - 1); }

    std::vector<DWORD> TrackTimesInFile(std::initializer_list<std::size_t> numbers) const {
        const Bytes records = Database(L"04CNTINF");
        std::vector<DWORD> times;
        for (const std::size_t number : numbers) {
            times.push_back(TimeAt(records, TrackRecord(number)));
        }
        return times;
    }

    std::vector<LONGLONG> TrackTimesForHost(std::initializer_list<std::size_t> numbers) const {
        std::vector<LONGLONG> times;
        for (const std::size_t number : numbers) {
            times.push_back(PlayTime(Track(number)));
        }
        return times;
    }

    Times TimesInFiles() const {
        constexpr std::size_t kFirstRecord = 48;
        constexpr SField<WORD> kRecordCount{36};
        constexpr SField<WORD> kRecordSize{38};
        const Bytes trees = Database(L"02TREINF");
        Times times;
        for (std::size_t tree = 1; tree <= kTreeCount; ++tree) {
            const Bytes groups = Database(GroupFile(tree));
            const CByteReader reader(groups);
            std::vector<DWORD> row{TimeAt(trees, TreeRecord(tree))};
            for (std::size_t group = 0; group < reader.Get(kRecordCount); ++group) {
                row.push_back(TimeAt(groups, kFirstRecord + group * reader.Get(kRecordSize)));
            }
            times.push_back(row);
        }
        return times;
    }

    Times TimesForHost() const {
        Times times{{}};
        for (const ItemId group : Children(Root())) {
            times.back().push_back(static_cast<DWORD>(PlayTime(group)));
        }
        for (const ItemId tree : Children(Root(e_lItemTree_DataBase))) {
            times.push_back({static_cast<DWORD>(PlayTime(tree))});
            for (const ItemId group : Children(tree)) {
                times.back().push_back(static_cast<DWORD>(PlayTime(group)));
            }
        }
        return times;
    }
};

TEST_F(PlayTimes, AnEditThatReadsTheAudioFilesKeepsTheTimesOfTheRecords) {
    ASSERT_EQ(TimesForHost(), kWholeForHost);
    // The edit reads the audio file of track 1, and the album tree that of track 10, to place track 1 by its number.
    EXPECT_OK(Set(Track(1), e_lItemFringe_Title, L"Renamed"));
    EXPECT_EQ(TrackTimesForHost({1, 10}), (std::vector<LONGLONG>{1000, 1000}));
    ASSERT_OK(Save());
    EXPECT_EQ(TrackTimesInFile({1, 10}), (std::vector<DWORD>{1000, 1000}));
    EXPECT_EQ(TimesInFiles(), kWholeInFiles);
    EXPECT_EQ(TimesForHost(), kWholeForHost);

    Connect();
    EXPECT_EQ(TrackTimesForHost({1, 10}), (std::vector<LONGLONG>{1000, 1000}));
    EXPECT_EQ(TimesForHost(), kWholeForHost);
}

TEST_F(PlayTimes, AnEditInTheOtherAlbumAfterAReloadLeavesEveryTimeWhole) {
    EXPECT_OK(Set(Track(1), e_lItemFringe_Title, L"Renamed"));
    ASSERT_OK(Save());
    Connect();
    EXPECT_OK(Set(Track(11), e_lItemFringe_Title, L"Renamed too"));
    ASSERT_OK(Save());
    EXPECT_EQ(TrackTimesInFile({1, 10, 11, 20}), (std::vector<DWORD>{1000, 1000, 1000, 1000}));
    EXPECT_EQ(TimesInFiles(), kWholeInFiles);
    EXPECT_EQ(TimesForHost(), kWholeForHost);

    Connect();
    EXPECT_EQ(TimesForHost(), kWholeForHost);
}

TEST_F(PlayTimes, TimesThatDoNotAddUpAreMadeWholeByTheNextCommitAlone) {
    // Basic group 1, the second album, and the times of the basic group tree and of the genre tree.
    const std::pair<std::wstring, std::size_t> patches[] = {{L"03GINF01", GroupRecord(1)},
                                                            {L"03GINF03", BrowseGroupRecord(2)},
                                                            {L"02TREINF", TreeRecord(1)},
                                                            {L"02TREINF", TreeRecord(4)}};
    const char* wrongTimes[] = {"00001388", "00002328", "00000007", "00003039"};
    for (std::size_t i = 0; i < std::size(patches); ++i) {
        const auto& [name, record] = patches[i];
        m_player.Write(DatabasePath(name), Patched(Database(name), record + 8, wrongTimes[i]));
    }
    Connect();
    ASSERT_EQ(TimesForHost(), (Times{{5000}, {20000, 20000}, {20000, 10000, 9000}, {12345, 10000, 10000}}));
    const FileContents before = AllFiles();

    EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Mine"));
    ASSERT_OK(Save());
    EXPECT_EQ(TimesInFiles(), kWholeInFiles);
    EXPECT_THAT(ChangedSince(before),
                ElementsAre(DatabasePath(L"02TREINF"), DatabasePath(L"03GINF01"), DatabasePath(L"03GINF03")));
    // Of the group records, only the times.
    EXPECT_EQ(Database(L"03GINF01"), Patched(before.at(DatabasePath(L"03GINF01")), GroupRecord(1) + 8, "00004E20"));
    EXPECT_EQ(Database(L"03GINF03"),
              Patched(before.at(DatabasePath(L"03GINF03")), BrowseGroupRecord(2) + 8, "00002710"));
    EXPECT_EQ(TimesForHost(), kWholeForHost);

    Connect();
    EXPECT_EQ(TimesForHost(), kWholeForHost);
}

} // namespace
