// A medium that loaded malformed is shown empty while its files still record the library. A commit there would make
// what they record unreachable, so it is refused, writes nothing and keeps the edits; a transfer, which would file its
// audio under a number that those files may give another track, is refused at once. Erasing the medium starts anew.
#include "tests/system/DamagedMedium.h"

#include <functional>

using testing::IsEmpty;

namespace {

constexpr HRESULT kBadFormat = 0x8004E017;

class CMalformedMediumTest : public CDamagedMediumTest {
protected:
    /// Damages that leave the medium malformed, each made on the committed files.
    std::vector<std::pair<const char*, std::function<void()>>> Damages() {
        return {
            {"03GINF01 cut in half", [&] { Cut(L"03GINF01", Database(L"03GINF01").size() / 2); }},
            {"01TREE01 cut to 1 byte", [&] { Cut(L"01TREE01", 1); }},
            {"a spoilt tree list", [&] { SpoilTreeList(); }},
        };
    }

    /// Damages the committed files and loads them, malformed: the files as the damage left them.
    FileContents LoadDamaged(const std::function<void()>& damage) {
        RestoreCommitted();
        damage();
        const FileContents damaged = AllFiles();
        Connect();
        Require(!IsLegal(), E_UNEXPECTED);
        return damaged;
    }

    /// With the damaged file whole again, the load shows the library as committed, and the medium holds no file more.
    void ExpectTheLibraryOnceMended(const FileContents& damaged) {
        m_manager.Reset();
        for (const auto& [path, bytes] : m_committed) {
            if (damaged.at(path) != bytes) {
                m_player.Write(path, bytes);
            }
        }
        Connect();
        EXPECT_TRUE(IsLegal());
        EXPECT_EQ(Everything(), kEverything);
        EXPECT_THAT(ChangedSince(m_committed), IsEmpty());
    }
};

using MalformedCommit = CMalformedMediumTest;
using MalformedTransfer = CMalformedMediumTest;

TEST_F(MalformedCommit, IsRefusedWritesNothingAndKeepsTheEdits) {
    for (const auto& [what, damage] : Damages()) {
        SCOPED_TRACE(what);
        const FileContents damaged = LoadDamaged(damage);
        AddGroup(Root(), L"New");
        EXPECT_OK(SetMedium(e_lMediumProperty_MediumName, L"Other"));
        const FileContents filed = AllFiles();

        // Each try is refused, as the host hears of a failed commit.
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_THAT(ChangedSince(filed), IsEmpty());
        EXPECT_EQ(Outline(Root()), L"New");
        EXPECT_EQ(std::wstring(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal)), L"Other");

        Connect();
        EXPECT_FALSE(IsLegal());
        EXPECT_THAT(ChangedSince(filed), IsEmpty());

        ExpectTheLibraryOnceMended(damaged);
    }
}

TEST_F(MalformedTransfer, IsRefusedAtOnceAndWritesNothing) {
    for (const auto& [what, damage] : Damages()) {
        SCOPED_TRACE(what);
        const FileContents damaged = LoadDamaged(damage);
        const ItemId group = AddGroup(Root(), L"New");

        // A refused start registers nothing, so the second try meets no operation of the first.
        EXPECT_HR(StartTrack(group, L"Six"), kBadFormat);
        EXPECT_HR(StartTrack(group, L"Six"), kBadFormat);
        EXPECT_EQ(Outline(Root()), L"New");
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_THAT(ChangedSince(damaged), IsEmpty());

        // No audio file came.
        ExpectTheLibraryOnceMended(damaged);
    }
}

} // namespace
