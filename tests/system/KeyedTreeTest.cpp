// Browse trees whose files do not hold the tracks as the filing by keys would, and tree-list rows that do not name
// their trees rightly. Each loads legal and shows the library whole, along the whole road.
#include "tests/system/DamageRoad.h"

#include <functional>

namespace {

class KeyedTrees : public CDamageRoadTest {
protected:
    /// Where the tree list's rows lie: the header of its list block, then one row of 80 bytes for each tree, in the
    /// order of their numbers (1, 2, 3, 4, 0x22, 0x2D).
    std::size_t TreeListBlock() const {
        const Bytes file = Database(L"00GTRLST");
        constexpr std::size_t kSecondTableEntry = 32;
        std::size_t offset = 0;
        for (std::size_t i = 4; i < 8; ++i) {
            offset = offset << 8 | file.at(kSecondTableEntry + i);
        }
        return offset;
    }
    std::size_t TreesInUse() const { return TreeListBlock() + 10; }
    std::size_t TreeRow(std::size_t index) const { return TreeListBlock() + 16 + index * 80; }

    /// Takes the road over the committed medium with the damage, which must load legal and stay whole.
    void ExpectWholeAlongTheRoad(const std::string& what, const std::function<void()>& damage, SShown shown) {
        m_manager.Reset();
        RestoreCommitted();
        damage();
        EXPECT_EQ(TakeTheRoad(what, {.malformed = false}, std::move(shown)), EFirstLoad::Legal) << what;
    }
};

TEST_F(KeyedTrees, ABrowseTreeThatHoldsItsTracksOtherwiseThanByTheirKeysIsFiledAnew) {
    // The player's tree: the others group, Ann(Alpha(One),Beta(Three)), Bob(Beta(Two),Alpha(Five)), Cy(Gamma(Four)).
    const std::tuple<const char*, const wchar_t*, std::size_t, const char*> damages[] = {
        {"the artist tree's last track not in use", L"01TREE02", kTracksInUse, "0004"},
        {"the album tree's last track not in use", L"01TREE03", kTracksInUse, "0004"},
        {"the genre tree's last track not in use", L"01TREE04", kTracksInUse, "0004"},
        {"Beta of the album tree holds Three twice and not Two", L"01TREE03", TrackEntry(2), "0003"},
        {"Pop of the genre tree holds Two in place of One", L"01TREE04", TrackEntry(1), "0002"},
        {"the player's Cy one level deeper, so that Bob holds Gamma(Four)", L"01TREE2D", GroupEntry(7) + 2, "02"},
    };
    for (const auto& [what, name, offset, bytes] : damages) {
        ExpectWholeAlongTheRoad(
            what, [&] { Patch(name, offset, Hex(bytes)); }, SShown());
    }
}

TEST_F(KeyedTrees, ATreeListRowThatDoesNotNameItsTreeRightlyIsTakenForTheTree) {
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"a count of trees in use one less, which leaves the player's tree behind it",
         [&] { Patch(L"00GTRLST", TreesInUse(), Hex("0005")); }},
        {"the artist tree's row of kind 0", [&] { Patch(L"00GTRLST", TreeRow(1) + 2, Hex("0000")); }},
        {"the album tree's row of kind 0", [&] { Patch(L"00GTRLST", TreeRow(2) + 2, Hex("0000")); }},
        {"the genre tree's row of kind 9", [&] { Patch(L"00GTRLST", TreeRow(3) + 2, Hex("0009")); }},
    };
    for (const auto& [what, damage] : damages) {
        ExpectWholeAlongTheRoad(what, damage, SShown());
        // The commits write the list as it was: its count in use and its rows.
        const auto rows = [&](const Bytes& list) {
            return Bytes(list.begin() + static_cast<std::ptrdiff_t>(TreesInUse()),
                         list.begin() + static_cast<std::ptrdiff_t>(TreeRow(6)));
        };
        EXPECT_EQ(rows(Database(L"00GTRLST")), rows(m_committed.at(DatabasePath(L"00GTRLST")))) << what;
    }
}

TEST_F(KeyedTrees, TwoGroupsOfOneTitleAsTheFilingLeavesThemLoadAsTheyAre) {
    // Above the last level the filing passes over a group whose children are tracks, and makes another of its title
    // beside it: Ann(One) and Ann(Beta(Three)). Ann's group 2 holds One itself; Alpha, group 3, becomes Ann of level 1.
    const std::wstring shape =
        L"By artist and album(Ann(One),Ann(Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)))]";
    const std::wstring after =
        L"By artist and album(Ann(One),Ann(Beta(Three)),Bob(Alpha(Five),Beta(Dos)),Cy((Six),Gamma(Four)))]";
    const auto title = [](std::size_t group) { return 48 + (group - 1) * 144 + 16 + 6; };
    const auto damage = [&] {
        Patch(L"01TREE2D", GroupEntry(1) + 4, Hex("0001"));
        Patch(L"01TREE2D", GroupEntry(2) + 2, Hex("01 00 0000"));
        Patch(L"03GINF2D", title(3), Hex("0041 006E 006E 0000"));
    };
    const auto players = [](std::wstring outline, std::wstring_view tree) {
        return outline.replace(outline.find(L"By artist and album("), std::wstring::npos, tree);
    };

    RestoreCommitted();
    damage();
    const FileContents damaged = AllFiles();
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), players(kEverything, shape));
    for (const wchar_t* name : {L"01TREE2D", L"03GINF2D"}) {
        EXPECT_EQ(Database(name), damaged.at(DatabasePath(name))) << ToNarrow(name);
    }

    ExpectWholeAlongTheRoad("Ann(One) beside Ann(Beta(Three))", damage,
                            {players(kEverything, shape), players(kEverythingAfter, after)});
}

} // namespace
