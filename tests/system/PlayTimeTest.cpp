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

TEST_F(PlayTimes, ASaturatedTimeIsCountedAgainLikeAnyOther) {
    // Times that a sum once saturated, or that another program wrote so.
    for (const std::size_t tree : {1, 2, 3, 4}) {
        m_player.Write(DatabasePath(L"02TREINF"), Patched(Database(L"02TREINF"), TreeRecord(tree) + 8, "FFFFFFFF"));
    }
    Connect();
    EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Mine"));
    ASSERT_OK(Save());
    EXPECT_EQ(TimesInFiles(), kWholeInFiles);

    // Track 1 plays for so long that every sum that counts it saturates, until it is deleted.
    m_player.Write(DatabasePath(L"04CNTINF"), Patched(Database(L"04CNTINF"), TrackRecord(1) + 8, "FFFFFF00"));
    Connect();
    EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Long"));
    ASSERT_OK(Save());
    constexpr DWORD kMost = 0xFFFFFFFF;
    ASSERT_EQ(TimesInFiles(), (Times{{kMost, kMost}, {kMost, kMost}, {kMost, kMost, 10000}, {kMost, kMost, 10000}}));
    DeleteTrack(Track(1));
    ASSERT_OK(Save());
    const Times whole{{19000, 19000}, {19000, 19000}, {19000, 9000, 10000}, {19000, 9000, 10000}};
    EXPECT_EQ(TimesInFiles(), whole);
    Connect();
    EXPECT_EQ(TimesForHost(), (Times{{19000}, {19000, 19000}, {19000, 9000, 10000}, {19000, 9000, 10000}}));
}

TEST_F(PlayTimes, OnAMalformedMediumNoCommitWritesATime) {
    // The load shows the medium empty, and this process does not know what the tree's record holds.
    SpoilTreeList();
    Connect();
    ASSERT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
    const FileContents before = AllFiles();
    EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Mine"));
    EXPECT_HR(Save(), 0x8004E017);
    AddGroup(Root(), L"New");
    EXPECT_HR(Save(), 0x8004E017);
    EXPECT_THAT(ChangedSince(before), testing::IsEmpty());
}

/// Edits of every kind, each followed by a commit, on the library whose audio files play for less than its records say.
class PlayTimesAfterEachCommit : public PlayTimes {
protected:
    /// For each tree of the list, by number, playlists last: the tree's time, then its groups' times, depth first.
    /// `held`: as the records of trees and groups hold them; else as the tracks' records give them: a group of tracks,
    /// or of nothing, plays for as long as its tracks, one of groups alone keeps its time, and a tree plays for the sum
    /// over all its groups.
    Times Stored(bool held) const {
        Times times;
        for (const WORD number : TreeNumbers()) {
            ULONGLONG sum = 0;
            std::vector<DWORD> row{0};
            for (const SGroup& group : GroupsOf(number)) {
                row.push_back(held ? group.held : group.counted.value_or(group.held));
                sum += row.back();
            }
            row.front() = held ? TimeOf(Database(L"02TREINF"), number) : static_cast<DWORD>(std::min(sum, kMost));
            times.push_back(row);
        }
        return times;
    }

    /// The same as the host reads them, but for the basic group tree's own time, which only its record holds.
    Times Shown() const {
        Times times{{TimeOf(Database(L"02TREINF"), 1)}};
        AppendGroupTimes(Root(), times.back());
        for (const EKivItemTree kind : {e_lItemTree_DataBase, e_lItemTree_PlayList}) {
            for (const ItemId tree : Children(Root(kind))) {
                times.push_back({static_cast<DWORD>(PlayTime(tree))});
                AppendGroupTimes(tree, times.back());
            }
        }
        return times;
    }

    /// Commits, and expects every time whole in the files, and the same for the host before and after a reload.
    void ExpectWholeAfterCommit() {
        ASSERT_OK(Save());
        EXPECT_EQ(Stored(true), Stored(false));
        EXPECT_EQ(Shown(), Stored(true));
        Connect();
        EXPECT_EQ(Shown(), Stored(true));
    }

private:
    struct SGroup {
        DWORD held = 0;
        std::optional<DWORD> counted; // none for a group that holds only groups
    };
    struct SBlock {
        std::size_t records = 0;
        std::size_t count = 0;
        std::size_t size = 0;
        std::size_t used = 0;
    };

    static constexpr ULONGLONG kMost = 0xFFFFFFFF;

    static std::wstring Named(const wchar_t* format, WORD number) {
        wchar_t name[16];
        std::swprintf(name, std::size(name), format, number);
        return name;
    }

    /// The file's block of that index in its table.
    static SBlock BlockOf(const Bytes& file, std::size_t index) {
        const CByteReader reader(file);
        const std::size_t offset = reader.Get(SField<DWORD>{16 + index * 16 + 4});
        return {offset + 16, reader.Get(SField<WORD>{offset + 4}), reader.Get(SField<WORD>{offset + 6}),
                reader.Get(SField<WORD>{offset + 10})};
    }

    /// In an information file, that of number n.
    static DWORD TimeOf(const Bytes& file, std::size_t number) {
        constexpr std::size_t kTimeOffset = 8;
        const SBlock block = BlockOf(file, 0);
        return CByteReader(file).Get(SField<DWORD>{block.records + (number - 1) * block.size + kTimeOffset});
    }

    std::vector<WORD> TreeNumbers() const {
        constexpr WORD kPlaylists = 2;
        const Bytes list = Database(L"00GTRLST");
        const CByteReader reader(list);
        const SBlock rows = BlockOf(list, 1);
        std::vector<std::pair<bool, WORD>> trees; // playlists last
        for (std::size_t row = 0; row < rows.count; ++row) {
            const std::size_t at = rows.records + row * rows.size;
            if (const WORD kind = reader.Get(SField<WORD>{at + 2}); kind != 0) {
                trees.emplace_back(kind == kPlaylists, reader.Get(SField<WORD>{at}));
            }
        }
        std::ranges::sort(trees);
        std::vector<WORD> numbers;
        std::ranges::transform(trees, std::back_inserter(numbers), &std::pair<bool, WORD>::second);
        return numbers;
    }

    std::vector<SGroup> GroupsOf(WORD tree) const {
        const Bytes file = Database(Named(L"01TREE%02X", tree));
        const Bytes information = Database(Named(L"03GINF%02X", tree));
        const Bytes tracks = Database(L"04CNTINF");
        const CByteReader reader(file);
        const SBlock groupBlock = BlockOf(file, 0);
        const SBlock trackBlock = BlockOf(file, 1);
        const auto number = [&](std::size_t group) {
            return reader.Get(SField<WORD>{groupBlock.records + group * groupBlock.size});
        };
        const auto level = [&](std::size_t group) {
            return reader.Get(SField<BYTE>{groupBlock.records + group * groupBlock.size + 2});
        };
        const auto firstTrack = [&](std::size_t group) {
            return reader.Get(SField<WORD>{groupBlock.records + group * groupBlock.size + 4});
        };
        std::vector<SGroup> groups;
        for (std::size_t group = 0; group < groupBlock.used; ++group) {
            // Its tracks run up to the next first track that is not 0.
            std::size_t end = trackBlock.used + 1;
            for (std::size_t next = group + 1; next < groupBlock.used; ++next) {
                if (firstTrack(next) != 0) {
                    end = firstTrack(next);
                    break;
                }
            }
            const bool holdsGroups = group + 1 < groupBlock.used && level(group + 1) > level(group);
            SGroup times{TimeOf(information, number(group)), std::nullopt};
            if (firstTrack(group) != 0 || !holdsGroups) {
                ULONGLONG sum = 0;
                for (std::size_t track = firstTrack(group); track != 0 && track < end; ++track) {
                    sum += TimeOf(tracks, reader.Get(SField<WORD>{trackBlock.records + (track - 1) * 2}));
                }
                times.counted = static_cast<DWORD>(std::min(sum, kMost));
            }
            groups.push_back(times);
        }
        return groups;
    }

    void AppendGroupTimes(ItemId parent, std::vector<DWORD>& times) const {
        for (const ItemId item : Children(parent)) {
            EKivItem type{};
            Check(m_manager->GetItemType(Id(), item, &type));
            if (type == e_lItem_Container) {
                times.push_back(static_cast<DWORD>(PlayTime(item)));
                AppendGroupTimes(item, times);
            }
        }
    }
};

TEST_F(PlayTimesAfterEachCommit, AreWholeAfterEveryKindOfEdit) {
    const auto playlists = [&] { return Children(Root(e_lItemTree_PlayList)).at(0); };
    const auto playlist = [&] { return Children(playlists()).at(0); };
    // Several of them read the audio files, of the tracks edited and of those beside which a browse tree places them.
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"transfer", [&] { AddTrack(Children(Root()).at(0), L"Added", 3); }},
        {"transfer to a new group", [&] { AddTrack(AddGroup(Root(), L"New"), L"Newer", 2, L"Bo"); }},
        {"delete", [&] { DeleteTrack(Track(5)); }},
        {"move", [&] { Move({Track(15)}, Children(Root()).at(1)); }},
        {"refile", [&] { Set(Track(3), e_lItemFringe_AlbumTitle, L"Album 0001"); }},
        {"tag", [&] { Set(Track(4), e_lItemFringe_Composer, L"Someone"); }},
        {"new playlist", [&] { AddReference(AddGroup(AddPlaylistTree(), L"L"), Track(12)); }},
        {"reference", [&] { AddReference(playlist(), Track(2)); }},
        {"unreference", [&] { Delete({Children(playlist()).at(0)}); }},
        {"move a reference", [&] { Move({Children(playlist()).at(0)}, AddGroup(playlists(), L"M")); }},
        {"delete a group", [&] { Delete({AddGroup(Root(), L"Empty")}); }},
        {"new playlists in place of the old",
         [&] {
             Delete({Children(Children(playlists()).at(1)).at(0)});
             Delete(Children(playlists()));
             Delete({playlists()});
             AddReference(AddGroup(AddPlaylistTree(), L"K"), Track(7));
         }},
        {"name", [&] { SetMedium(e_lMediumProperty_MediumName, L"Mine"); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        ExpectWholeAfterCommit();
    }
    EXPECT_EQ(Stored(true), (Times{{19500, 18300, 1200},
                                   {19500, 300, 19000, 200},
                                   {19500, 500, 8000, 11000},
                                   {19500, 500, 9000, 10000},
                                   {1000, 1000}}));
}

TEST_F(PlayTimesAfterEachCommit, AreMadeWholeByTheCommitAfterOneThatFailedHalfWay) {
    // Times that do not add up, and edits that by themselves would write no group of the basic group tree.
    m_player.Write(DatabasePath(L"03GINF01"), Patched(Database(L"03GINF01"), GroupRecord(1) + 8, "00001388"));
    m_player.Write(DatabasePath(L"03GINF03"), Patched(Database(L"03GINF03"), BrowseGroupRecord(2) + 8, "00002328"));
    const FileContents start = AllFiles();
    bool faulted = true;
    for (int nth = 1; faulted && !HasFailure(); ++nth) {
        SCOPED_TRACE(nth);
        m_manager.Reset();
        for (const std::wstring& path : m_player.Files()) {
            m_player.Remove(path);
        }
        for (const auto& [path, bytes] : start) {
            m_player.Write(path, bytes);
        }
        Connect();
        EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Mine"));
        AddReference(AddGroup(AddPlaylistTree(), L"L"), Track(12));
        m_player.Io().Fail({sim::EIo::Write, nth});
        const HRESULT result = Save();
        faulted = m_player.Io().FaultCount() != 0;
        m_player.Io().Reset();
        EXPECT_EQ(FAILED(result), faulted);
        ExpectWholeAfterCommit();
    }
}

TEST_F(PlayTimesAfterEachCommit, ATransferredTrackCountsAsLongInEveryTreeBeforeTheCommit) {
    // The browse trees file the track once its file is written, as the track's time is known.
    AddTrack(Children(Root()).at(0), L"Added", 3);
    EXPECT_EQ(Shown(),
              (Times{{20000, 20300}, {20300, 300, 20000}, {20300, 300, 10000, 10000}, {20300, 300, 10000, 10000}}));
    ASSERT_OK(Save());
    EXPECT_EQ(Shown(),
              (Times{{20300, 20300}, {20300, 300, 20000}, {20300, 300, 10000, 10000}, {20300, 300, 10000, 10000}}));
}

} // namespace
