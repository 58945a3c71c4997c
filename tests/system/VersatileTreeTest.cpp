// Trees of the player's own making beside the browse trees: versatile databases, and browse trees that it asks for.
#include "sim/player/DatabaseWriter.h"
#include "tests/system/EditingHost.h"

using testing::ElementsAre;

namespace {

constexpr WORD kMoods = 5;
constexpr WORD kKept = 6;

// Where the rows of the tree list begin, in the file that the library below starts with; and the size of a record
// of a versatile database's group information, which has one frame.
constexpr std::size_t kTreeRows = 160;
// Records are numbered from 1 and follow a 48-byte header; each has 16 bytes and one frame of 128,
// thus 144. Group 4 begins at 48 + 3 * 144 = 480.
std::size_t OneFrameGroupRecord(std::size_t number) {
    return 48 + (number - 1) * 144;
}

/// Tracks One, Two and Three in the group G; the versatile database Moods holds A(One,Two), B(B1(Three)) and C(Two),
/// and one that keeps its tracks in place holds Kept(One,Two).
stored::SDatabase VersatileLibrary() {
    stored::SDatabase database;
    database.tracks = {
        {L"One", L"Ann", L"X", L"Pop"}, {L"Two", L"Ann", L"X", L"Pop"}, {L"Three", L"Bob", L"Y", L"Pop"}};
    database.trees[1] = {stored::eBasic, L"Player", {{1, L"G", {1, 2, 3}, 1, 3000}}};
    stored::AddBrowseTrees(database);
    // A group gives its number, title, tracks, depth and play time in milliseconds. B1 nests in B
    // because its depth is 2 and it follows B.
    database.trees[kMoods] = {
        stored::eVersatile,
        L"Moods",
        {{1, L"A", {1, 2}, 1, 2000}, {2, L"B"}, {3, L"B1", {3}, 2, 1000}, {4, L"C", {2}, 1, 1000}}};
    database.trees[kKept] = {stored::eVersatile, L"qx_veltrach_db", {{1, L"Kept", {1, 2}, 1, 2000}}};
    return database;
}

class VersatileTree : public CEditingHostTest {
protected:
    VersatileTree() {
        stored::Write(m_player, VersatileLibrary());
        Connect();
    }

    /// The roots below the database item tree are trees 2, 3, 4, 5 and 6 in that order.
    ItemId TreeRoot(WORD number) const { return Children(Root(e_lItemTree_DataBase)).at(number - 2); }
    ItemId Group() const { return Children(Root()).at(0); }
    ItemId Track(std::size_t index) const { return Children(Group()).at(index); }
    std::wstring Moods() const { return Outline(TreeRoot(kMoods)); }
    std::wstring Kept() const { return Outline(TreeRoot(kKept)); }
};

TEST_F(VersatileTree, ANewTrackGoesLastIntoTheGroupReadLast) {
    EXPECT_EQ(BstrView(Property(TreeRoot(kMoods), e_lItemFringe_Title).bstrVal), L"Moods");
    EXPECT_EQ(Moods(), L"A(One,Two),B(B1(Three)),C(Two)");
    // C is the last group when the tree is read from the top down, so Four joins Two there and
    // goes into no other group of Moods.
    AddTrack(Group(), L"Four", 1);
    EXPECT_EQ(Moods(), L"A(One,Two),B(B1(Three)),C(Two,Four)");
    EXPECT_EQ(Kept(), L"Kept(One,Two,Four)");
    ASSERT_OK(Save());

    // The references lie in one list in group order: 1 and 2 for A, 3 for B1, 2 and 4 for C. A
    // group's row holds the place of its first reference, such as 4 for C, or 0 if it has none, as
    // for B.
    EXPECT_TRUE(TreeHolds(L"01TREE05",
                          "0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0002 01 00 0000 0000"
                          "                          0003 02 00 0003 0000  0004 01 00 0004 0000",
                          "0005 0002 0000 0005 00*4  0001 0002 0003 0002 0004"));
    // C played 1000 milliseconds and Four adds 100: 1100 is 0000044C.
    EXPECT_TRUE(
        Holds(L"03GINF05", OneFrameGroupRecord(4), Joined({Hex("00*8 0000044C 0001 0080"), Frame("TIT2", L"C")})));
    // The tree's own time is the sum of its groups, 2000 + 1000 + 1100 = 4100, or 00001004; Two
    // counts twice as it is in two groups.
    EXPECT_TRUE(
        Holds(L"02TREINF", TreeRecord(kMoods) + 8, Joined({Hex("00001004 0001 0080"), Frame("TIT2", L"Moods")})));
    // The row keeps its place and kind, with its depth; the list counts three browse trees and two versatile ones.
    EXPECT_TRUE(Holds(L"00GTRLST", kTreeRows - 16, Hex("'GTLB' 0006 0050 0000 0006 0302")));
    // A row has 80 bytes, so the fifth begins 4 * 80 after the first; the pattern runs on into the
    // sixth, for Kept. The last number of each is the depth, 2 for Moods with B1 in B and 1 for
    // Kept.
    EXPECT_TRUE(Holds(L"00GTRLST", kTreeRows + 4 * 80, Hex("0005 0004 00*12 0002 00*62 0006 0004 00*12 0001")));
    Connect();
    EXPECT_EQ(Moods(), L"A(One,Two),B(B1(Three)),C(Two,Four)");
    EXPECT_EQ(Kept(), L"Kept(One,Two,Four)");
}

TEST_F(VersatileTree, ARetaggedTrackKeepsOneReferenceInTheGroupReadLast) {
    AddTrack(Group(), L"Four", 1);
    // The stored tracks have no audio files; a retagged track needs one.
    for (const wchar_t* path : {L"\\TVRAUDIO\\10F00\\10000001.TVA", L"\\TVRAUDIO\\10F00\\10000002.TVA"}) {
        m_player.Write(path, m_player.Read(L"\\TVRAUDIO\\10F00\\10000004.TVA"));
    }
    ASSERT_OK(Set(Track(1), e_lItemFringe_Title, L"Zwei"));
    // Two was in A and C. The change of its title takes out both references and puts one at the
    // end of C, behind Four; Kept only shows the new title.
    EXPECT_EQ(Moods(), L"A(One),B(B1(Three)),C(Four,Zwei)");
    EXPECT_EQ(Kept(), L"Kept(One,Zwei,Four)");
    ASSERT_OK(Set(Track(0), e_lItemFringe_Artist, L"Abe"));
    // One leaves A, the only group of Moods that held it. A stays in the tree although it is now
    // empty.
    EXPECT_EQ(Moods(), L"A,B(B1(Three)),C(Four,Zwei,One)");
    ASSERT_OK(Save());

    EXPECT_TRUE(TreeHolds(L"01TREE05",
                          "0004 0008 0000 0004 00*4  0001 01 00 0000 0000  0002 01 00 0000 0000"
                          "                          0003 02 00 0001 0000  0004 01 00 0002 0000",
                          "0004 0002 0000 0004 00*4  0003 0004 0002 0001"));
    Connect();
    EXPECT_EQ(Moods(), L"A,B(B1(Three)),C(Four,Zwei,One)");
    EXPECT_EQ(Kept(), L"Kept(One,Zwei,Four)");
}

TEST_F(VersatileTree, ADeletedTrackLeavesItsGroupsAndTheLastStillTakesNewTracks) {
    // From the back, so that the first deletion does not move the index of the second.
    DeleteTrack(Track(2));
    DeleteTrack(Track(1));
    // C lost its only track, but remains the group read last and so takes Four below.
    EXPECT_EQ(Moods(), L"A(One),B(B1),C");
    EXPECT_EQ(Kept(), L"Kept(One)");
    ASSERT_OK(Save());
    EXPECT_TRUE(TreeHolds(L"01TREE05",
                          "0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0002 01 00 0000 0000"
                          "                          0003 02 00 0000 0000  0004 01 00 0000 0000",
                          "0001 0002 0000 0001 00*4  0001"));
    Connect();
    EXPECT_EQ(Moods(), L"A(One),B(B1),C");
    AddTrack(Group(), L"Four", 1);
    EXPECT_EQ(Moods(), L"A(One),B(B1),C(Four)");
}

TEST_F(VersatileTree, WithoutGroupsItTakesNoTrack) {
    stored::SDatabase database = VersatileLibrary();
    // No group means no place for a new track; the tree is left empty rather than given a group,
    // while Kept takes the track as before.
    database.trees[kMoods].groups.clear();
    stored::Write(m_player, database);
    Connect();
    AddTrack(Group(), L"Four", 1);
    EXPECT_EQ(Moods(), L"");
    ASSERT_OK(Save());
    // The whole file is 80 bytes: a header of 16, two entries of 16 that give the place and size
    // of the lists, and the two lists, each only a header of 16 with a count of 0.
    EXPECT_EQ(Database(L"01TREE05"),
              Hex("'TREE' 0101 0000 02 00*7  'GPLB' 00000030 00000010 00*4  'TPLB' 00000040 00000010 00*4"
                  "'GPLB' 0000 0008 00*8  'TPLB' 0000 0002 00*8"));
    Connect();
    EXPECT_EQ(Moods(), L"");
    EXPECT_EQ(Kept(), L"Kept(One,Two,Four)");
}

TEST_F(VersatileTree, AReferenceMovesOnlyWithinItsTree) {
    const ItemId a = Children(TreeRoot(kMoods)).at(0);
    const ItemId c = Children(TreeRoot(kMoods)).at(2);
    const ItemId artist = Children(TreeRoot(2)).at(0);
    EXPECT_FAILS(Move({Children(a).at(0)}, artist), E_INVALIDARG);
    EXPECT_FAILS(Move({Children(artist).at(0)}, c), E_INVALIDARG);
    EXPECT_FAILS(Move({Children(a).at(0)}, TreeRoot(kKept), e_lPosition_Inside), E_INVALIDARG);
    EXPECT_FAILS(Move({c}, Children(TreeRoot(kKept)).at(0), e_lPosition_Back), E_INVALIDARG);
    EXPECT_FAILS(Move({c}, Root(e_lItemTree_DataBase)), E_INVALIDARG);
    EXPECT_FAILS(Move({c}, TreeRoot(kMoods), e_lPosition_Fore), E_INVALIDARG);
    EXPECT_FAILS(Move({TreeRoot(kMoods)}, TreeRoot(kKept), e_lPosition_Back), E_INVALIDARG);
    EXPECT_FAILS(Move({TreeRoot(kMoods)}, c), E_INVALIDARG);
    EXPECT_FAILS(Move({TreeRoot(kKept)}, Children(TreeRoot(kMoods)).at(1)), E_INVALIDARG);
    // Here the target lies in the same tree, below the item itself. The refusal comes as the
    // item's own result, and a negative code of whatever value will do.
    EXPECT_THAT(Move({TreeRoot(kMoods)}, Children(TreeRoot(kMoods)).at(1)), ElementsAre(testing::Lt(0)));
    // A reference or group here cannot be deleted, nor a group created or renamed; the rename has
    // a code of its own.
    EXPECT_FAILS(Delete({Children(a).at(0)}), E_INVALIDARG);
    EXPECT_FAILS(Delete({c}), E_INVALIDARG);
    EXPECT_HR(TryCreate(a, e_lPosition_Back), E_INVALIDARG);
    EXPECT_HR(Set(a, e_lItemFringe_Title, L"Z"), 0x8004E003);
    EXPECT_EQ(Moods(), L"A(One,Two),B(B1(Three)),C(Two)");
    EXPECT_EQ(Kept(), L"Kept(One,Two)");
}

TEST_F(VersatileTree, GroupsMovedThereNestSevenLevelsDeep) {
    stored::SDatabase database = VersatileLibrary();
    std::vector<stored::SGroup>& groups = database.trees[kMoods].groups;
    groups.clear();
    // Each group is one deeper than the one before, a chain of seven; M and N then form a second
    // chain of two that starts at the top level.
    for (BYTE level = 1; level <= 7; ++level) {
        groups.push_back({level, L"L", {}, level});
    }
    groups.back().tracks = {1};
    groups.push_back({8, L"M", {}, 1});
    groups.push_back({9, L"N", {2}, 2});
    stored::Write(m_player, database);
    Connect();
    std::vector<ItemId> levels{TreeRoot(kMoods)};
    while (levels.size() <= 7) {
        levels.push_back(Children(levels.back()).at(0));
    }
    const ItemId m = Children(TreeRoot(kMoods)).at(1);
    // M brings N along: below the L of depth 6 it would have depth 7 and N depth 8, one too many.
    // Below the L of depth 5 they get 6 and 7.
    EXPECT_THAT(Move({m}, levels[6]), ElementsAre(E_INVALIDARG));
    EXPECT_THAT(Move({m}, levels[5]), ElementsAre(S_OK));
    AddTrack(Group(), L"Four", 1);
    ASSERT_OK(Save());
    EXPECT_TRUE(Holds(L"00GTRLST", kTreeRows + 4 * 80, Hex("0005 0004 00*12 0007")));
    Connect();
    EXPECT_NE(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
    EXPECT_EQ(Moods(), L"L(L(L(L(L(L(L(One)),M(N(Two,Four)))))))");
}

TEST_F(VersatileTree, AMoveThereIsCommitted) {
    const ItemId a = Children(TreeRoot(kMoods)).at(0);
    const ItemId b = Children(TreeRoot(kMoods)).at(1);
    const ItemId c = Children(TreeRoot(kMoods)).at(2);
    EXPECT_THAT(Move({Children(Children(b).at(0)).at(0)}, a), ElementsAre(S_OK));
    EXPECT_THAT(Move({b}, c, e_lPosition_Back), ElementsAre(S_OK));
    EXPECT_EQ(Moods(), L"A(One,Two,Three),C(Two),B(B1)");
    EXPECT_EQ(PlayTime(a), 3000);
    EXPECT_EQ(PlayTime(Children(b).at(0)), 0);
    ASSERT_OK(Save());

    // Moved groups keep their numbers: the rows now run 1, 4, 2, 3, and the references follow that
    // order.
    EXPECT_TRUE(TreeHolds(L"01TREE05",
                          "0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0004 01 00 0004 0000"
                          "                          0002 01 00 0000 0000  0003 02 00 0000 0000",
                          "0004 0002 0000 0004 00*4  0001 0002 0003 0002"));
    // The information is found by group number, not by row. A has 2000 + 1000 = 3000 milliseconds,
    // 00000BB8, and B1, now the fourth row, is still record 3, with a time of 0.
    EXPECT_TRUE(Holds(L"03GINF05", OneFrameGroupRecord(1) + 8, Hex("00000BB8")));
    EXPECT_TRUE(Holds(L"03GINF05", OneFrameGroupRecord(3) + 8, Hex("00000000 0001 0080 'TIT2' 0002 0042 0031")));
    Connect();
    EXPECT_EQ(Moods(), L"A(One,Two,Three),C(Two),B(B1)");
    // The group read last is now B1.
    AddTrack(Group(), L"Four", 1);
    EXPECT_EQ(Moods(), L"A(One,Two,Three),C(Two),B(B1(Four))");
}

/// The library of VersatileTree with one more browse tree, of the player's own: Faces, by artist.
class OptionalBrowseTree : public CEditingHostTest {
protected:
    static constexpr WORD kFaces = 7;

    explicit OptionalBrowseTree(const sim::SPlayerOptions& options = {}) : CEditingHostTest(options) {
        stored::SDatabase database = VersatileLibrary();
        // The key, the artist frame TPE1, decides the group of a track that comes in later.
        database.trees[kFaces] = {stored::eBrowse, L"Faces", {{1, L"Ann", {1, 2}}, {2, L"Bob", {3}}}, {"TPE1"_4cc}};
        stored::Write(m_player, database);
        Connect();
    }

    ItemId Track(std::size_t index) const { return Children(Children(Root()).at(0)).at(index); }
    std::wstring Faces() const { return Outline(Children(Root(e_lItemTree_DataBase)).at(kFaces - 2)); }
};

TEST_F(OptionalBrowseTree, FilesNewAndRetaggedTracksByItsKeyAndDropsEmptiedGroups) {
    EXPECT_EQ(Faces(), L"Ann(One,Two),Bob(Three)");
    AddTrack(Children(Root()).at(0), L"Four", 1, L"Cid");
    EXPECT_EQ(Faces(), L"Ann(One,Two),Bob(Three),Cid(Four)");
    m_player.Write(L"\\TVRAUDIO\\10F00\\10000001.TVA", m_player.Read(L"\\TVRAUDIO\\10F00\\10000004.TVA"));
    ASSERT_OK(Set(Track(0), e_lItemFringe_Artist, L"Bob"));
    EXPECT_EQ(Faces(), L"Ann(Two),Bob(Three,One),Cid(Four)");
    // Two was the last track of Ann. Unlike a versatile database, a browse tree drops the group
    // that this empties.
    DeleteTrack(Track(1));
    EXPECT_EQ(Faces(), L"Bob(Three,One),Cid(Four)");
    ASSERT_OK(Save());

    // Ann's number follows the valid rows, free.
    EXPECT_TRUE(TreeHolds(L"01TREE07",
                          "0003 0008 0000 0002 00*4  0002 01 00 0001 0000  0003 01 00 0003 0000  0001 00 00 0000 0000",
                          "0003 0002 0000 0003 00*4  0003 0001 0004"));
    Connect();
    EXPECT_EQ(Faces(), L"Bob(Three,One),Cid(Four)");
}

/// The player asks for Faces with pictures.
class RequestedBrowseTree : public OptionalBrowseTree {
protected:
    // The flow has the name and the key of the stored tree, so that tree serves the request and
    // none is added; the three last frames are what each group record has to hold.
    RequestedBrowseTree()
        : OptionalBrowseTree({.browseFlows = {{L"Faces", {"TPE1"_4cc}, 0, {}, {"TIT2"_4cc, "PICP"_4cc, "PIC0"_4cc}}}}) {
    }
};

TEST_F(RequestedBrowseTree, ThatIsStoredTakesPicturesAndItsInformationIsWrittenAnew) {
    EXPECT_EQ(Children(Root(e_lItemTree_DataBase)).size(), 6);
    const auto bob = [&] { return Children(Children(Root(e_lItemTree_DataBase)).at(kFaces - 2)).at(1); };
    ASSERT_OK(SetPicture(bob()));
    // Copied, because the variant that owns the text ends with this statement.
    const std::wstring picture(BstrView(Property(bob(), e_lItemFringe_ImageFilePath).bstrVal));
    ASSERT_TRUE(picture.starts_with(L"E:\\TVRAUDIO\\20P"));
    ASSERT_OK(Save());

    // Its records had room for one frame, so the file is made anew with three to a record.
    EXPECT_EQ(Database(L"03GINF07").size(), 48 + 2 * (16 + 3 * 128));
    EXPECT_TRUE(Holds(L"03GINF07", 48 + 16, Joined({Frame("TIT2", L"Ann"), Frame("PICP"), Frame("PIC0")})));
    // The frames follow the 16 bytes that open a record. The second record begins at 48 + 16 + 3 *
    // 128 = 448 and its frames at 464.
    EXPECT_TRUE(Holds(L"03GINF07", 48 + 16 + 3 * 128 + 16,
                      Joined({Frame("TIT2", L"Bob"), Frame("PICP", L"008016;" + picture.substr(12)), Frame("PIC0")})));
    EXPECT_TRUE(m_player.Has(picture.substr(2)));
    Connect();
    EXPECT_EQ(Faces(), L"Ann(One,Two),Bob(Three)");
    EXPECT_EQ(BstrView(Property(bob(), e_lItemFringe_ImageFilePath).bstrVal), picture);
}

/// A player without tracks that asks for two browse trees, X and Y.
class TreeLimit : public CHostTest {
protected:
    TreeLimit() : CHostTest({.browseFlows = {{L"X", {"TPE1"_4cc}}, {L"Y", {"TALB"_4cc}}}}) {}

    using Trees = std::vector<std::pair<WORD, stored::ETreeKind>>;

    /// Also trees 1 to 4, all of them empty.
    void Load(const Trees& trees) {
        // The manager lets go of the player before its files are replaced under it.
        m_manager.Reset();
        for (const std::wstring& path : m_player.Files()) {
            m_player.Remove(path);
        }
        stored::SDatabase database;
        database.trees[1] = {};
        stored::AddBrowseTrees(database);
        for (const auto& [number, kind] : trees) {
            database.trees[number] = {kind, L"T", {}, {"TCON"_4cc}};
        }
        stored::Write(m_player, database);
        Connect();
    }

    /// The numbers of the tree files, above tree 4.
    std::vector<std::wstring> Made() const {
        std::vector<std::wstring> made;
        for (const std::wstring& path : m_player.Files()) {
            // The numbers have two digits in the names, so comparing the text compares the
            // numbers. The digits follow 16 characters of folder and name.
            if (path.starts_with(L"\\TVRAUDIO\\01TREE") && path >= L"\\TVRAUDIO\\01TREE05") {
                made.push_back(path.substr(16, 2));
            }
        }
        return made;
    }

    std::wstring LastTitles() const {
        const std::vector<ItemId> trees = Children(Root(e_lItemTree_DataBase));
        std::wstring titles;
        // Needs two trees at least, or the subtraction would wrap around; Load always stores trees
        // 2 to 4.
        for (std::size_t i = trees.size() - 2; i < trees.size(); ++i) {
            titles += BstrView(Property(trees[i], e_lItemFringe_Title).bstrVal);
        }
        return titles;
    }

    static Trees Range(WORD first, WORD last, stored::ETreeKind kind) {
        Trees trees;
        for (WORD number = first; number <= last; ++number) {
            trees.emplace_back(number, kind);
        }
        return trees;
    }
};

TEST_F(TreeLimit, APlayerHasAtMost32BrowseTreesNumberedUpTo64) {
    struct SCase {
        WORD first, last;
        stored::ETreeKind kind;
        std::size_t trees;
        const wchar_t* lastTitles;
        std::size_t made; // tree files beyond the stored ones
        const wchar_t* highest;
    };
    // The count takes in trees 2 to 4: 3 + 28 stored and X make 32 in the first case, 3 + 19 and X
    // make 23 in the third. The numbers in file names are hexadecimal: 2D is 45, 40 is 64.
    const SCase cases[] = {
        {5, 32, stored::eBrowse, 32, L"TX", 1, L"2D"},    // X is the 32nd browse tree; Y is one too many
        {5, 33, stored::eBrowse, 32, L"TT", 0, L"21"},    // 32 already
        {45, 63, stored::eBrowse, 23, L"TX", 1, L"40"},   // X takes 64, the last number; Y finds none
        {5, 33, stored::eVersatile, 34, L"XY", 2, L"2E"}, // versatile databases do not count
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last << " kind " << c.kind);
        const Trees stored = Range(c.first, c.last, c.kind);
        Load(stored);
        EXPECT_NE(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
        EXPECT_EQ(Children(Root(e_lItemTree_DataBase)).size(), c.trees);
        EXPECT_EQ(LastTitles(), c.lastTitles);
        const std::vector<std::wstring> made = Made();
        EXPECT_EQ(made.size(), stored.size() + c.made);
        EXPECT_EQ(made.empty() ? L"" : made.back(), c.highest);
    }
}

} // namespace
