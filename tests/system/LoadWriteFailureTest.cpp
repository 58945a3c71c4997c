// A load writes the files that it finds lost only once it has read all, and may fail to write any of them. The next
// load, with a sound drive, completes the medium as the undisturbed load would have.
#include "platform/Text.h"
#include "tests/system/DamagedMedium.h"

#include <atomic>
#include <set>

using sim::EIo;
using testing::IsEmpty;

namespace {

/// A blank player that asks for a browse tree of its own.
class CBlankPlayerTest : public CEditingHostTest {
protected:
    CBlankPlayerTest()
        : CEditingHostTest(
              {.keepsChangeLog = true, .browseFlows = {{L"By artist and album", {"TPE1"_4cc, "TALB"_4cc}}}}) {}

    bool IsLegal() const { return MediumProperty(e_lMediumProperty_FormatLegal).boolVal != VARIANT_FALSE; }

    std::wstring Everything() const {
        return L"Groups[" + Outline(Root()) + L"] Lists[" + Outline(Root(e_lItemTree_PlayList)) + L"] Browse[" +
               Outline(Root(e_lItemTree_DataBase)) + L"]";
    }
};

template <class Medium>
class CLoadWriteFailureTest : public Medium {
protected:
    using FileContents = typename Medium::FileContents;

    /// `start` puts the medium in place. The writes of each file that its undisturbed load writes fail in turn; then a
    /// load with a sound drive is to leave the medium legal, showing `outline`, with the undisturbed load's files.
    template <class Start>
    void ExpectEachFailedWriteHealed(Start&& start, const std::wstring& outline) {
        start();
        this->m_player.Io().Reset();
        this->Connect();
        ASSERT_TRUE(this->IsLegal());
        const FileContents whole = this->AllFiles();
        const std::vector<std::wstring> writes = this->m_player.Io().Paths(EIo::Write);
        const std::set<std::wstring> written(writes.begin(), writes.end());
        for (const std::wstring& path : written) {
            SCOPED_TRACE(ToNarrow(path));
            start();
            this->m_player.Io().Fail({.kind = EIo::Write, .path = path});
            this->Connect();
            ASSERT_NE(this->m_player.Io().FaultCount(), 0);
            this->m_manager.Reset();
            this->m_player.Io().Reset();
            this->Connect();
            EXPECT_TRUE(this->IsLegal());
            EXPECT_EQ(this->Everything(), outline);
            EXPECT_THAT(Differences(WithoutLogTimes(this->AllFiles()), WithoutLogTimes(whole)), IsEmpty());
        }
    }

    /// `start` puts the medium in place. The player is unplugged before the load's first write, then before its second,
    /// and so on until the load has no such write; each time the next load, with the player back, is to be legal and to
    /// show `outline`, as is the load after its commit.
    template <class Start>
    void ExpectEachCutHealed(Start&& start, const std::wstring& outline) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "cut before write " << n);
            start();
            this->m_player.Io().Reset();
            std::atomic<bool> cut = false;
            this->m_player.Io().Before({EIo::Write, n}, [&](const std::wstring&) {
                cut = true;
                this->m_player.Unplug();
            });
            this->m_manager = this->StartedManager();
            ASSERT_TRUE(Eventually([&] { return cut ? IsGone() : IsLoaded(); }));
            this->m_manager.Reset();
            this->m_player.Io().Reset();
            if (!cut) {
                ASSERT_GT(n, 1);
                this->Connect();
                EXPECT_TRUE(this->IsLegal());
                EXPECT_EQ(this->Everything(), outline);
                return;
            }
            this->m_player.Plug();
            this->Connect();
            if (!this->IsLegal()) {
                ADD_FAILURE() << "malformed";
                continue;
            }
            EXPECT_EQ(this->Everything(), outline);
            EXPECT_OK(this->Save());
            this->Connect();
            EXPECT_TRUE(this->IsLegal());
            EXPECT_EQ(this->Everything(), outline);
        }
    }

private:
    bool IsGone() const {
        CTaskArray<BSTR> ids;
        return SUCCEEDED(this->m_manager->GetDeviceList(ids.PutCount(), ids.Put())) && ids.empty();
    }

    bool IsLoaded() const {
        CTaskArray<BSTR> ids;
        if (FAILED(this->m_manager->GetDeviceList(ids.PutCount(), ids.Put())) || ids.size() != 1 ||
            FAILED(this->m_manager->StartTransaction(ids[0]))) {
            return false;
        }
        ItemId root = 0;
        const bool loaded = SUCCEEDED(this->m_manager->GetRootItem(ids[0], e_lItemTree_Group, &root));
        this->m_manager->EndTransaction(ids[0]);
        return loaded;
    }

    /// The paths of the files that only one of them holds, or that they hold with other bytes.
    static std::vector<std::wstring> Differences(const FileContents& found, const FileContents& expected) {
        std::set<std::wstring> paths;
        for (const auto& [path, bytes] : found) {
            if (const auto other = expected.find(path); other == expected.end() || other->second != bytes) {
                paths.insert(path);
            }
        }
        for (const auto& [path, bytes] : expected) {
            if (!found.contains(path)) {
                paths.insert(path);
            }
        }
        return {paths.begin(), paths.end()};
    }

    /// The change log keeps the last-write time of each tree file, to the second, so a load that writes the files
    /// later records other times. Each of its 16-byte records holds one in bytes 8 to 14.
    static FileContents WithoutLogTimes(FileContents files) {
        constexpr std::size_t kFirstRecord = 48;
        constexpr std::size_t kRecordSize = 16;
        constexpr std::size_t kTime = 8;
        constexpr std::size_t kTimeSize = 7;
        if (const auto log = files.find(L"\\TVRAUDIO\\07GTCHLG.DAT"); log != files.end()) {
            Bytes& bytes = log->second;
            for (std::size_t record = kFirstRecord; record + kRecordSize <= bytes.size(); record += kRecordSize) {
                std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(record + kTime), kTimeSize, BYTE{0});
            }
        }
        return files;
    }
};

using BlankPlayerLoadWriteFailure = CLoadWriteFailureTest<CBlankPlayerTest>;

TEST_F(BlankPlayerLoadWriteFailure, IsHealedByTheNextLoad) {
    // The three browse trees that every database has are untitled and empty.
    ExpectEachFailedWriteHealed([&] { Restore({}); }, L"Groups[] Lists[] Browse[By artist and album]");
}

/// The medium of every kind, with a browse tree's file lost: the load files the tree anew from the tracks.
using LostFileLoadWriteFailure = CLoadWriteFailureTest<CDamagedMediumTest>;

TEST_F(LostFileLoadWriteFailure, IsHealedByTheNextLoad) {
    // The artist tree, and the player's own.
    for (const wchar_t* lost : {L"01TREE02", L"01TREE2D"}) {
        SCOPED_TRACE(ToNarrow(lost));
        ExpectEachFailedWriteHealed(
            [&] {
                RestoreCommitted();
                Cut(lost, std::nullopt);
            },
            kEverything);
    }
}

/// What a load writes anew comes out so that a cut at any of its writes leaves the old files, or a file that the next
/// load takes as lost and makes anew again.
using BlankPlayerLoadCut = BlankPlayerLoadWriteFailure;

TEST_F(BlankPlayerLoadCut, IsHealedByTheNextLoad) {
    ExpectEachCutHealed([&] { Restore({}); }, L"Groups[] Lists[] Browse[By artist and album]");
}

using LostFileLoadCut = LostFileLoadWriteFailure;

TEST_F(LostFileLoadCut, IsHealedByTheNextLoad) {
    const struct {
        const wchar_t* lost;
        std::wstring outline;
    } cases[] = {
        // Filed anew from tree 1.
        {L"01TREE03", kEverything},
        // Made anew: the playlist tree's title was there alone.
        {L"02TREINF", std::wstring(kEverything).replace(std::wstring_view(kEverything).find(L"Lists(Mix"), 5, L"")},
    };
    for (const auto& [lost, outline] : cases) {
        SCOPED_TRACE(ToNarrow(lost));
        ExpectEachCutHealed(
            [&] {
                RestoreCommitted();
                Cut(lost, std::nullopt);
            },
            outline);
    }
}

TEST_F(LostFileLoadWriteFailure, IsNotTakenForAListAndInformationLostWhereAnUnlistedTreeHoldsGroups) {
    // Only the tree list names the playlist tree and the player's own browse tree, whose files hold groups.
    RestoreCommitted();
    Cut(L"00GTRLST", std::nullopt);
    Cut(L"02TREINF", 0);
    const FileContents before = AllFiles();
    Connect();
    EXPECT_FALSE(IsLegal());
    EXPECT_THAT(ChangedSince(before), IsEmpty());
}

} // namespace
