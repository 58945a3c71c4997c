/*
 * Proves that running out of memory at any point of an edit leaves the contents consistent. The
 * program replaces operator new with one that fails at a chosen allocation, and FailEachAllocation
 * moves that point forward until the edit succeeds, checking the state after each failure. Both
 * share g_untilFailure, which is armed only while the edit runs.
 */
#include "tests/model/OpenContents.h"

#include <cstdlib>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Counts down to the failing allocation, with 0 meaning that none fails. Set to 3, it lets two
// allocations through and fails the third; it is then back at 0, so later ones succeed.
int g_untilFailure = 0;

/// Runs `edit` with its first allocation failing, then its second, and so on until it gets through.
template <class Edit, class AfterFailure>
void FailEachAllocation(Edit edit, AfterFailure afterFailure) {
    for (int n = 1;; ++n) {
        g_untilFailure = n;
        const HRESULT result = Guarded(edit);
        // Disarmed before anything is checked, since the checks may allocate too and must not use
        // up the failure.
        g_untilFailure = 0;
        if (result != E_OUTOFMEMORY) {
            EXPECT_OK(result);
            // Success at the first try would mean that no failure was ever injected and the test
            // proved nothing.
            EXPECT_GT(n, 1) << "nothing was allocated";
            return;
        }
        afterFailure();
    }
}

class OutOfMemory : public COpenContentsTest {};

TEST_F(OutOfMemory, KeepsAPropertysOldValues) {
    const ValueList old{CKivBaseType::FromText(L"old")};
    // Nine values replace one, and the last is compared afterwards, so a partly stored new list
    // would show as "new".
    const ValueList many(9, CKivBaseType::FromText(L"new"));
    const EKivItemProperty comment = e_lItemFringe_Comment;
    const EKivMediumProperty name = e_lMediumProperty_MediumName;
    ASSERT_OK(m_contents.SetItemProperty(m_group, comment, old));
    ASSERT_OK(m_contents.SetMediumProperty(name, old));
    FailEachAllocation([&] { return m_contents.SetItemProperty(m_group, comment, many); },
                       [&] { EXPECT_EQ(m_contents.GetItemProperty(m_group, comment).back().GetText(), L"old"); });
    FailEachAllocation([&] { return m_contents.SetMediumProperty(name, many); },
                       [&] { EXPECT_EQ(m_contents.GetMediumProperty(name).back().GetText(), L"old"); });
}

TEST_F(OutOfMemory, LeavesNoHalfMadeReferenceAndLosesNoMovedTrack) {
    const ItemId track = AddTrack(m_group);
    FailEachAllocation([&] { AddToPlaylist(track); },
                       [&] {
                           EXPECT_THAT(References(track), IsEmpty());
                           EXPECT_THAT(Children(m_playlist), IsEmpty());
                       });
    const ItemId target = AddGroup(m_root);
    // The expected order names the track before m_group and m_group before target: the track must
    // still sit in its old group after each failed move.
    FailEachAllocation(
        [&] {
            return m_contents.MoveItem(target, kInside, {&track, 1}).front();
        },
        [&] { EXPECT_THAT(m_contents.GetDescendants(m_root), ElementsAre(track, m_group, target)); });
}

TEST_F(OutOfMemory, LeavesAnUnfinishedDeletionConsistent) {
    for (int i = 0; i < 20; ++i) {
        AddToPlaylist(AddTrack(m_group));
    }
    // A failed deletion may already have removed some tracks, and the next round goes on from what
    // is left. So the check asks not for the old state but for item counts that match the children
    // really present, in both trees.
    FailEachAllocation([&] { return m_contents.DeleteChildItems(m_root); },
                       [&] {
                           EXPECT_EQ(Children(m_group).size(), TrackCount(e_lItemTree_Group));
                           EXPECT_EQ(Children(m_playlist).size(), TrackCount(e_lItemTree_PlayList));
                           for (const ItemId entry : Children(m_playlist)) {
                               EXPECT_THAT(References(entry), ElementsAre(entry));
                           }
                       });
}

} // namespace

// This program's own heap, which fails on request.
void* operator new(std::size_t size) {
    // The counter is decremented only while positive, so at 0 it stays there and allocation is
    // ordinary.
    void* block = g_untilFailure > 0 && --g_untilFailure == 0 ? nullptr : std::malloc(size);
    return block ? block : throw std::bad_alloc();
}

// Blocks come from malloc, so both forms of delete have to return them through free.
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
