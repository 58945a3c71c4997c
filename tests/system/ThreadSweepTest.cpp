/*
 * Drives one manager from three host threads while the test thread unplugs and replugs two
 * simulated players; a second test releases the manager while a commit is held at its first write.
 * The copies that the threads count are the sign of progress: each round waits for a new one
 * before it unplugs a player. The threads use the manager through a plain reference, so they must
 * be joined before it is released.
 */
#include "tests/system/Sweep.h"

#include <atomic>
#include <thread>

namespace {

class ThreadSweep : public CSweepTest {
protected:
    /// Any call may fail: the threads share each player's transaction, and the players come and go.
    void Work(BSTR id, const std::wstring& source) {
        IKivManager6& manager = *m_manager.Get();
        ItemId root = 0;
        ItemId group = 0;
        LONG operation = 0;
        // Starts as a failure, so that a call that fails without writing it adds no copy to the
        // count.
        HRESULT copied = E_FAIL;
        LONGLONG current = 0;
        LONGLONG total = 1;
        manager.StartTransaction(id);
        manager.GetRootItem(id, e_lItemTree_Group, &root);
        manager.CreateItem(id, e_lItem_Container, root, e_lPosition_Inside, &group);
        const SKivTransferRequest_ request{source.c_str(), group, e_lPosition_Inside};
        manager.StartTransferOperation(id, &request, &operation);
        manager.WaitEndForTransferOperation(id, operation, 30'000);
        manager.EndTransferOperation(id, operation, &copied);
        m_copies += SUCCEEDED(copied) ? 1 : 0;
        manager.CommitAllOperations(id, &operation);
        while (SUCCEEDED(manager.GetRunningStatus(id, operation, &current, &total)) && current != total) {
            std::this_thread::yield();
        }
        manager.EndTransaction(id);
    }

    std::atomic<int> m_copies = 0;
};

TEST_F(ThreadSweep, HostThreadsAndUnpluggingNeitherHangNorCrash) {
    const std::wstring source = m_pc / "long.wav";
    WriteAllBytes(source, WavFile(Noise(300'000)));
    sim::CSimulatedPlayer second({.drive = 'F'});
    std::atomic<bool> stop = false;
    const auto host = [&] {
        while (!stop) {
            CTaskArray<BSTR> ids;
            m_manager->GetDeviceList(ids.PutCount(), ids.Put());
            for (BSTR id : ids) {
                Work(id, source);
            }
        }
    };
    {
        const std::array threads{std::jthread(host), std::jthread(host), std::jthread(host)};
        for (int round = 0; round < 10 * m_length; ++round) {
            const int before = m_copies;
            // A fatal assertion would return before stop is set, and the joins at the end of the
            // block would wait forever.
            EXPECT_TRUE(Eventually([&] { return m_copies > before; })) << round;
            sim::CSimulatedPlayer& player = Below(2) == 0 ? m_player : second;
            player.Unplug();
            player.Plug();
        }
        stop = true;
    }
    m_manager.Reset();
    EXPECT_EQ(m_player.OpenHandleCount() + second.OpenHandleCount(), 0);
}

TEST_F(ThreadSweep, TheLastReleaseDuringACommitLetsItFinish) {
    AddGroup(Root(), L"Late");
    LONG operation = 0;
    const sim::CIoGate gate = m_player.Io().Hold({sim::EIo::Write, 1});
    ASSERT_EQ(m_manager->CommitAllOperations(Id(), &operation), S_OK);
    ASSERT_TRUE(gate.WaitUntilReached());
    // On a thread of its own, because the release may wait for the commit, and the commit waits
    // for the gate that this thread opens next.
    std::jthread release([&] { m_manager.Reset(); });
    gate.Release();
    release.join();

    Connect();
    EXPECT_EQ(Outline(Root()), L"First(One,Two),Second(Three),Late");
}

} // namespace
