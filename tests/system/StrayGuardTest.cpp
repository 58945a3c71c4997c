// The files that the records on the player name are never strays, whatever the load made of those records; and a new
// track never takes the number of an audio file that is there.
#include "tests/system/DamagedMedium.h"

using sim::EIo;
using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

constexpr const wchar_t* kTrackOne = L"\\TVRAUDIO\\10F00\\10000001.TVA";
constexpr const wchar_t* kRockPicture = L"\\TVRAUDIO\\20P01\\1G0001P0.JPG";

std::wstring TrackPath(int number) {
    return L"\\TVRAUDIO\\10F00\\1000000" + std::to_wstring(number) + L".TVA";
}

class StrayGuard : public CDamagedMediumTest {
protected:
    ItemId Rock() const { return Children(Root()).at(0); }
};

TEST_F(StrayGuard, NeitherCallTakesAFileThatARecordNamesThoughTheLoadPassedItOver) {
    struct SCase {
        const wchar_t* damage;
        const wchar_t* file;
        std::size_t offset;
        const char* bytes;
        std::vector<std::wstring> named;
        bool legal;
    };
    // A browse tree whose records name a track that the basic tree never held, while its audio file is there, may name
    // one that the basic tree lost: the medium is malformed, and both calls are refused, which keeps the files too.
    const SCase cases[] = {
        {L"an artist tree's entry of track 9", L"01TREE02", TrackEntry(0), "0009", {TrackPath(9)}, false},
        {L"a playlist entry of track 6", L"01TREE22", TrackEntry(0), "0006", {TrackPath(6)}, false},
        {L"Jazz's level 0", L"01TREE01", GroupEntry(1) + 2, "00", {TrackPath(3), TrackPath(4), TrackPath(5)}, false},
        {L"Rock's first track 0", L"01TREE01", GroupEntry(0) + 4, "0000", {TrackPath(1), TrackPath(2)}, false},
        {L"Rock's level 3", L"01TREE01", GroupEntry(0) + 2, "03", {TrackPath(1), TrackPath(2), kRockPicture}, false},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.damage);
        RestoreCommitted();
        for (const std::wstring& path : test.named) {
            if (!m_player.Has(path)) {
                m_player.Write(path, m_player.Read(TrackPath(4)));
            }
        }
        Patch(test.file, test.offset, Hex(test.bytes));
        const FileContents damaged = AllFiles();
        Connect();
        EXPECT_EQ(IsLegal(), test.legal);

        const std::vector<std::wstring> listed = StrayFiles().second;
        static_cast<void>(m_manager->DeleteDeviceFileList(Id()));
        for (const std::wstring& path : test.named) {
            EXPECT_THAT(listed, Not(Contains(L"E:" + path))) << path;
            EXPECT_TRUE(m_player.Has(path) && m_player.Read(path) == damaged.at(path)) << path;
        }
    }
}

TEST_F(StrayGuard, ATransferSkipsTheNumberOfAnAudioFileThatIsThereAndAsksOnce) {
    const Bytes one = m_player.Read(kTrackOne);
    DeleteTrack(Children(Rock()).at(0));
    ASSERT_OK(Save());
    m_player.Write(kTrackOne, one); // as a deletion that failed would leave it
    Connect();
    // No record names it, so it is a stray; but it may be the only copy of its music.
    EXPECT_THAT(StrayFiles().second, ElementsAre(L"E:" + std::wstring(kTrackOne)));

    m_player.Io().Reset();
    const ItemId six = AddTrack(Rock(), L"Six");
    ASSERT_OK(Save()); // which frees every number that no track holds
    const ItemId seven = AddTrack(Rock(), L"Seven");
    ASSERT_OK(Save());
    EXPECT_EQ(BstrView(Property(six, e_lItemInfo_FileName).bstrVal), L"10000006.TVA");
    EXPECT_EQ(BstrView(Property(seven, e_lItemInfo_FileName).bstrVal), L"10000007.TVA");
    EXPECT_EQ(m_player.Read(kTrackOne), one);
    // Asked about once: its number is withheld for the rest of the load.
    EXPECT_EQ(m_player.Io().CallsByPath()[kTrackOne], (std::map<EIo, int>{{EIo::Query, 1}}));
}

TEST_F(StrayGuard, WhatTheDllDeletedIsAStrayWhenItComesBackOrStays) {
    Connect(); // which reads the records
    const Bytes one = m_player.Read(kTrackOne);
    DeleteTrack(Children(Rock()).at(0));
    ASSERT_OK(Set(Rock(), e_lItemFringe_ImageFilePath, L""));
    m_player.Io().Fail({.kind = EIo::Delete, .path = L".JPG"}); // so the picture stays
    ASSERT_OK(Save());
    m_player.Write(kTrackOne, one); // and the audio file comes back

    EXPECT_THAT(StrayFiles().second, ElementsAre(L"E:" + std::wstring(kTrackOne), L"E:" + std::wstring(kRockPicture)));
}

} // namespace
