// What the process knows of the database files is one table for all players, so no call on a drive may hold it.
#include "tests/database/DatabaseFixture.h"

#include <atomic>
#include <thread>

namespace {

using sim::EIo;

constexpr std::wstring_view kLogPath = L"\\TVRAUDIO\\07GTCHLG.DAT";

class KnownFiles : public CDatabaseFixture {
protected:
    /// Has the write session hold a writer for the file.
    void WriteOnce() {
        m_player.Write(std::wstring(kLogPath), Hex("'GTCL' 0101 0000 00 00*7"));
        CKivFormatVozizoFile file(m_player.Id());
        file.WriteAt(4, Hex("0200"));
    }
};

TEST_F(KnownFiles, AFlushThatHangsHoldsBackNoOtherPlayer) {
    const std::wstring other = L"another player";
    const std::wstring path(kLogPath);
    // Each way that flushes a write session's writer: one file at once, for its time, and all at the session's end.
    const std::vector<std::pair<const char*, std::function<void(CWriteSession&)>>> ends{
        {"one file", [&](CWriteSession&) { known_files::FinishWriting(m_player.Id(), path); }},
        {"the session", [](CWriteSession& writes) { writes.Finish(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        CWriteSession writes(m_player.Id());
        WriteOnce();
        const sim::CIoGate gate = m_player.Io().Hold({EIo::Flush, 1});
        std::jthread ending([&] { end(writes); });
        ASSERT_TRUE(gate.WaitUntilReached());

        std::atomic<bool> done = false;
        std::jthread another([&] {
            const CWriteSession otherWrites(other);
            known_files::Forget(other, path);
            done = known_files::InSession(other);
        });
        EXPECT_TRUE(Eventually([&] { return done.load(); }));
        gate.Release();
        another.join();
        ending.join();
        m_player.Io().Reset();
        EXPECT_EQ(m_player.Read(path), Hex("'GTCL' 0200 0000 00 00*7"));
    }
}

} // namespace
