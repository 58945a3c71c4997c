// A medium that loaded malformed is shown empty while its files still record the library. A commit there would make
// what they record unreachable, so it is refused, writes nothing and keeps the edits; erasing the medium starts anew.
#include "tests/system/DamagedMedium.h"

#include <functional>

using testing::IsEmpty;

namespace {

using MalformedCommit = CDamagedMediumTest;

constexpr HRESULT kBadFormat = 0x8004E017;

TEST_F(MalformedCommit, IsRefusedWritesNothingAndKeepsTheEdits) {
    const std::pair<const char*, std::function<void()>> damages[] = {
        {"03GINF01 cut in half", [&] { Cut(L"03GINF01", Database(L"03GINF01").size() / 2); }},
        {"01TREE01 cut to 1 byte", [&] { Cut(L"01TREE01", 1); }},
        {"a spoilt tree list", [&] { SpoilTreeList(); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        RestoreCommitted();
        damage();
        const FileContents damaged = AllFiles();
        Connect();
        ASSERT_FALSE(IsLegal());
        AddTrack(AddGroup(Root(), L"New"), L"Six");
        EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Other"));
        const FileContents filed = AllFiles(); // with the new track's audio file

        // Each try is refused, as the host hears of a failed commit.
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_THAT(ChangedSince(filed), IsEmpty());
        EXPECT_EQ(Outline(Root()), L"New(Six)");
        EXPECT_EQ(std::wstring(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal)), L"Other");

        Connect();
        EXPECT_FALSE(IsLegal());
        EXPECT_THAT(ChangedSince(filed), IsEmpty());

        // The library is all there for the load that finds the damaged file whole again.
        m_manager.Reset();
        for (const auto& [path, bytes] : m_committed) {
            if (damaged.at(path) != bytes) {
                m_player.Write(path, bytes);
            }
        }
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kEverything);
        // Of the refused track, only its audio file came, under a number of its own: a stray now.
        EXPECT_THAT(ChangedSince(m_committed), testing::ElementsAre(L"\\TVRAUDIO\\10F00\\10000006.TVA"));
    }
}

} // namespace
