/*
 * Drives COptionalBrowseFlow, whose levels, track order and group order come from an STreeLayout
 * rather than from its class. Tree() gives an empty tree, while Loaded() reads what PutFiles()
 * stored before, so the files must be in place first. The tests follow a track from its keys to
 * its place, through the limits on groups, and on to the frames of the group records that Commit()
 * writes.
 */
#include "tests/trees/TreeFixture.h"
#include "tests/tva/TrackFixture.h"
#include "trees/browse/OptionalBrowseFlow.h"

using testing::ElementsAre;

namespace {

// A layout names the key frame of each level, then the sort kind of the tracks, then the sort kind
// of the groups at each level.
constexpr STreeLayout kArtistsAndAlbums{{"TPE1"_4cc, "TALB"_4cc}, 0, {"TTCC"_4cc, "TTCC"_4cc}};

class OptionalTree : public CTreeTest {
protected:
    // Number 45 is 0x2D, which is why the group file is 03GINF2D.DAT.
    COptionalBrowseFlow& Tree(const STreeLayout& layout) { return NewTree<COptionalBrowseFlow>(45, layout); }

    COptionalBrowseFlow& Loaded(const STreeLayout& layout) {
        COptionalBrowseFlow& tree = Tree(layout);
        tree.CacheToMediumContents(m_tracks);
        return tree;
    }

    ItemId TrackWithTag(std::initializer_list<Bytes> frames, const Properties& properties = {}) {
        const ItemId item = NewTrack(properties);
        // NewTrack() has to come first: the new track's number is the size that m_tracks has after
        // it.
        m_player.Write(CQadTvaFile::MakeTrackFilePath(m_tracks.size()), track::Track(frames));
        return item;
    }

    static Bytes Sorted(std::wstring_view title, std::wstring_view sortText) {
        return Record("00*12", {Frame("TIT2", title), Frame("XSOT", sortText)});
    }
};

TEST_F(OptionalTree, FilesByLevelsBehindTheOthersGroupAndDropsWhatIsLeftEmpty) {
    auto& tree = Tree(kArtistsAndAlbums);
    const std::pair<std::wstring, std::wstring> tracks[] = {
        {L"B", L"Y"}, {L"A", L"Y"}, {L"B", L"X"}, {L"B", L"Y"}, {{}, L"X"}, {L"B", {}},
    };
    for (const auto& [artist, album] : tracks) {
        tree.AddTrack(NewTrack({{kArtist, artist}, {kAlbum, album}}));
    }
    // The leading "()" is the empty others group. Track 5 has no artist but an album, so it stands
    // in an untitled artist group of its own and not among the others.
    EXPECT_EQ(Outline(tree), L"() (X(5)) A(Y(2)) B((6) X(3) Y(1 4))");

    auto& read = WrittenAndReadBack(tree);
    EXPECT_THAT(m_cachedBrowseFlows, ElementsAre(45));
    EXPECT_TRUE(read.IsFixedItem(At(read, {0})));
    read.AddTrack(NewTrack({{kArtist, L"AB"}, {kAlbum, L"Y"}}));
    read.AddTrack(NewTrack({{kArtist, L"B"}, {kAlbum, L"X"}}));
    read.RemoveTrack(Track(2));
    read.RemoveTrack(Track(6));
    EXPECT_EQ(Outline(read), L"() (X(5)) AB(Y(7)) B(X(3 8) Y(1 4))");
    // Numbers go out in order of creation: 1 for the others group, B 2, its Y 3, A 4, its Y 5, B's
    // X 6, the untitled artist 7, its X 8, B's untitled album 9. Removing tracks 2 and 6 empties
    // 4, 5 and 9. AB and its album were added before that and could not take them.
    EXPECT_THAT(read.GetFreeGroupNumbers(), ElementsAre(4, 5, 9));

    read.AddTrack(Track(2));
    EXPECT_EQ(Outline(read), L"() (X(5)) A(Y(2)) AB(Y(7)) B(X(3 8) Y(1 4))");
}

TEST_F(OptionalTree, GoesSevenLevelsDeep) {
    STreeLayout layout;
    // The same key at all seven levels nests seven groups called G, the most that the layout's
    // array can name.
    layout.keyFrames.fill("TCON"_4cc);
    auto& tree = Tree(layout);
    FileTracks(tree, kGenre, {L"G", L"G"});
    EXPECT_EQ(Outline(WrittenAndReadBack(tree)), L"() G(G(G(G(G(G(G(1 2)))))))");
    EXPECT_EQ(tree.GetTreeDepth(), 7);
}

TEST_F(OptionalTree, OrdersTracksByItsSortKindAndWhatIsNoNumberLast) {
    for (const wchar_t* title : {L"x", L"10", L"", L"9", L" 9th"}) {
        NewTrack({{kTitle, title}});
    }
    // An unset or unknown kind keeps the order of adding. As text, " 9th" sorts before "10" and
    // "10" before "9"; as numbers, " 9th" counts as 9 and ties with track 4, which came first.
    // Titles "x" and "" are no numbers and stay last even in descending order.
    const std::pair<FourCC, const wchar_t*> cases[] = {
        {0, L"(1 2 3 4 5)"},          {"WHAT"_4cc, L"(1 2 3 4 5)"}, {"TTCC"_4cc, L"(3 5 2 4 1)"},
        {"TTNA"_4cc, L"(4 5 2 1 3)"}, {"TTND"_4cc, L"(2 4 5 1 3)"},
    };
    for (const auto& [sortKind, expected] : cases) {
        auto& tree = Tree({{"TYER"_4cc}, sortKind});
        for (WORD number = 1; number <= static_cast<WORD>(m_tracks.size()); ++number) {
            tree.AddTrack(Track(number));
        }
        EXPECT_EQ(Outline(tree), expected);
    }
}

TEST_F(OptionalTree, OrdersGroupsByTheirReadingsThenByTitleAndThoseWithoutLast) {
    auto& tree = Tree({{"TPE1"_4cc}, 0, {"KANA"_4cc}});
    const std::pair<std::wstring, std::wstring> artists[] = {
        {L"Z", {}}, {L"山", L"やま"}, {L"A", {}}, {L"川", L"カワ"}, {L"河", L"カワ"}, {L"Kawa", L"カワ"}, {{}, L"ん"},
    };
    for (const auto& [artist, reading] : artists) {
        tree.AddTrack(NewTrack({{kArtist, artist}, {e_lItemFringe_Sort_Artist, reading}}));
    }
    // Tracks 6, 4 and 5 share the reading カワ and are ordered by title. Z and A have no reading and
    // keep the order of adding. The untitled group leads in spite of its reading ん.
    EXPECT_EQ(Outline(tree), L"(7) Kawa(6) 川(4) 河(5) 山(2) Z(1) A(3)");
}

TEST_F(OptionalTree, PlacesANewGroupBeforeTheFirstThatSortsBehindIt) {
    const struct {
        FourCC sortKind;
        std::vector<Bytes> stored;
        const wchar_t* expected;
    } cases[] = {
        {"TTNA"_4cc, {Sorted(L"a", L"999"), Sorted(L"b", L"x"), Sorted(L"c", {})}, L"a() 1999(2) 2001(1) b() c()"},
        {"TTND"_4cc, {Sorted(L"a", L"2000"), Sorted(L"b", L"x"), Sorted({}, {})}, L"2001(1) a() 1999(2) b() ()"},
        {0, {Sorted(L"b", {}), Sorted(L"a", {}), Sorted({}, {})}, L"b() a() 2001(1) 1999(2) ()"},
        // Another host may have left them in any order.
        {"TTNA"_4cc, {Sorted(L"a", L"2000"), Sorted(L"b", L"1"), Sorted(L"c", L"2")}, L"1999(2) a() b() c() 2001(1)"},
    };
    NewTrack({{e_lItemFringe_Era, L"2001"}});
    NewTrack({{e_lItemFringe_Era, L"1999"}});
    for (const auto& [sortKind, stored, expected] : cases) {
        PutFiles(45, {.groups = {{1, 1}, {2, 1}, {3, 1}}}, stored);
        auto& tree = Loaded({{"TYER"_4cc}, 0, {sortKind}});
        tree.AddTrack(Track(1));
        tree.AddTrack(Track(2));
        EXPECT_EQ(Outline(tree), expected);
    }
}

TEST_F(OptionalTree, TakesFromTheAudioFileWhatTheDatabaseLacks) {
    auto& tree = Tree({{"APE1"_4cc}, "TRNO"_4cc, {"TTCC"_4cc}});
    const auto albumArtist = [](std::wstring_view text) { return track::UserFrame(L"TVR_ATPE1", text); };
    tree.AddTrack(TrackWithTag({track::UserFrame(L"TVR_TRACK", L"10"), albumArtist(L"B")}));
    tree.AddTrack(TrackWithTag({albumArtist(L"B"), track::UserFrame(L"TVR_TRACK", L"9")}));
    // The database says A and the file says B; the database wins, and the track lands in A.
    tree.AddTrack(TrackWithTag({albumArtist(L"B")}, {{e_lItemFringe_AlbumArtist, L"A"}}));
    tree.AddTrack(TrackWithTag({}));
    tree.AddTrack(NewTrack()); // without a file
    EXPECT_EQ(Outline(tree), L"(4 5) A(3) B(2 1)");
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(OptionalTree, OpensAFileOnceForItsSortTextAndNeverForAYear) {
    auto& tree = Tree({{"TYER"_4cc}, "KANA"_4cc});
    for (const wchar_t* reading : {L"え", L"あ", L"お", L"う", L"い"}) {
        tree.AddTrack(TrackWithTag({track::TextFrame("TYER", L"1999"), track::UserFrame(L"TVR_TIT2S", reading)}));
    }
    EXPECT_EQ(Outline(tree), L"(2 5 4 1 3)");
    // Five opens for five tracks, although placing them compares some more than once: the sort
    // text is kept. The files' year is not used either, so the tracks share the untitled group.
    EXPECT_EQ(m_player.Io().Count(sim::EIo::Open), 5);
}

TEST_F(OptionalTree, AnEmptyGroupOfTheWantedTitleGoesWithoutItsParent) {
    // Group 3 is at level 2 and thus belongs to A. No group holds a track.
    PutFiles(45, {.groups = {{1, 1}, {2, 1}, {3, 2}}}, {Sorted(L"First", {}), Sorted(L"A", L"A"), Sorted(L"X", L"X")});
    auto& tree = Loaded(kArtistsAndAlbums);
    const ItemId artist = At(tree, {1});
    const ItemId album = At(tree, {1, 0});
    tree.AddTrack(NewTrack({{kArtist, L"A"}, {kAlbum, L"X"}}));
    EXPECT_EQ(At(tree, {1}), artist);
    EXPECT_FALSE(m_contents.HasItem(album));
    // The stored album X was dropped and its number 3 was free again for the new X, while artist A
    // kept its item.
    EXPECT_EQ(NumberOf(At(tree, {1, 0})), 3U);

    // The first group read is the others group, whatever its title.
    tree.AddTrack(NewTrack({{kArtist, L"First"}, {kAlbum, L"X"}}));
    EXPECT_EQ(Outline(tree), L"First() A(X(1)) First(X(2))");
}

TEST_F(OptionalTree, FindsItsGroupsAfterItIsLoadedAnew) {
    auto& tree = Tree(kArtistsAndAlbums);
    FileTracks(tree, kArtist, {L"A"});
    Commit(tree);
    // Clearing and loading gives the groups new items, so a lookup that still held the old ones
    // would miss A and make a second group.
    tree.ClearTree();
    tree.CacheToMediumContents(m_tracks);
    FileTracks(tree, kArtist, {L"A"});
    EXPECT_EQ(Outline(tree), L"() A((1 2))");
}

TEST_F(OptionalTree, BeyondTheGroupLimitTracksGoToTheOthersGroup) {
    auto& tree = Tree({{"TPE1"_4cc, "TALB"_4cc}});
    // The others group and A take two of the 0xFFFE groups, which leaves 65532 albums with one
    // track each.
    for (int album = 0; tree.GetGroupEntryCount() < 0xFFFE; ++album) {
        tree.AddTrack(NewTrack({{kArtist, L"A"}, {kAlbum, std::to_wstring(album)}}));
    }
    // There is room for its artist, but not for its album.
    tree.AddTrack(NewTrack({{kArtist, L"B"}, {kAlbum, L"X"}}));
    EXPECT_EQ(m_contents.GetChildItemCount(tree.GetRootItemId()), 2U);
    // A exists already, so album X takes the last group, number 0xFFFF. The track after it finds
    // no room at all.
    tree.AddTrack(NewTrack({{kArtist, L"A"}, {kAlbum, L"X"}}));
    tree.AddTrack(NewTrack({{kArtist, L"C"}, {kAlbum, L"X"}}));
    EXPECT_EQ(tree.GetGroupEntryCount(), 0xFFFFU);
    EXPECT_EQ(Outline(At(tree, {0})), L"65533 65535");

    // Their keys name other groups than the one that holds them, so removal has to go by where the
    // tracks stand.
    tree.RemoveTrack(Track(65533));
    tree.RemoveTrack(Track(65535));
    EXPECT_EQ(Outline(At(tree, {0})), L"");
}

TEST_F(OptionalTree, ARecordHoldsTheFramesThatThePlayerAskedFor) {
    auto& tree = Tree({{"TPE1"_4cc}, 0, {"UAJP"_4cc}});
    tree.AddTrack(NewTrack({{kArtist, L"山"}, {e_lItemFringe_Sort_Artist, L"やま"}}, 0x1234));
    Commit(tree);
    const Bytes title = Frame("TIT2", L"山");
    const Bytes reading = Frame("XSOT", L"やま");
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF2D.DAT"), GroupFile({Record("00*8 00001234", {title, reading})}));

    // Now it asks for pictures too, for which the stored records have no room.
    tree.SetFringeFrames({"TIT2"_4cc, "PIC0"_4cc, "PICP"_4cc});
    StorePictures(At(tree, {0}), {L"1", L"2", L"3"});
    Commit(tree);
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF2D.DAT"),
              GroupFile({Record("00*8 00001234", {title, Frame("PICP", L"1"), Frame("PIC0", L"2|3"), reading})}));
}

TEST_F(OptionalTree, PicturesTakeTheFreeFramesOfARecordThatHasRoomForThem) {
    // Written by a host that left room for four frames but used two.
    const auto roomy = [](std::wstring_view title) {
        Bytes record = Sorted(title, title);
        record.resize(record.size() + 2 * 128);
        return record;
    };
    PutFiles(45, {.groups = {{1, 1}, {2, 1}}}, {roomy(L"A"), roomy(L"B")});
    auto& tree = Tree({{"TPE1"_4cc}, 0, {"TTCC"_4cc}});
    // The frames are set before loading, unlike in the test above where the tree has already
    // written its records.
    tree.SetFringeFrames({"TIT2"_4cc, "XSOT"_4cc, "PICP"_4cc, "PIC0"_4cc});
    tree.CacheToMediumContents(m_tracks);
    StorePictures(At(tree, {1}), {L"1", L"2", L"3"});
    tree.MarkChanged(At(tree, {1}));
    Commit(tree);
    EXPECT_EQ(m_player.Read(L"\\TVRAUDIO\\03GINF2D.DAT"),
              GroupFile({roomy(L"A"), Record("00*12", {Frame("TIT2", L"B"), Frame("XSOT", L"B"), Frame("PICP", L"1"),
                                                       Frame("PIC0", L"2|3")})}));
}

TEST_F(OptionalTree, KnowsWhichLayoutsItCanBuild) {
    const std::pair<STreeLayout, bool> cases[] = {
        {{{"TMOO"_4cc, "TYER"_4cc}, "YEAR"_4cc, {"TTCC"_4cc, "TTND"_4cc}}, true},
        {{{"TALB"_4cc, 0, "WHAT"_4cc}}, true}, // behind the last level
        {{{"TALB"_4cc, "TRCK"_4cc}}, false},
        {{{"TALB"_4cc}, "WHAT"_4cc}, false},
        {{{"TCON"_4cc}, 0, {"KANA"_4cc}}, false},
        {{{"TYER"_4cc}, 0, {"YEAR"_4cc}}, false},
        {{{"TALB"_4cc}, 0, {0, "TTCC"_4cc}}, false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(Tree(entry.first).IsBuildableLayout(), entry.second) << &entry - cases;
    }
}

} // namespace
