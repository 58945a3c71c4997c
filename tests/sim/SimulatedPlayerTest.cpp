// Other suites trust the simulated player to fail when told to; a fault that never arrives would let them pass.
#include "sim/player/SimulatedPlayer.h"

#include "platform/Files.h"
#include "platform/Thread.h"
#include "tests/support/Testing.h"

using namespace sim;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr DWORD kDriveE = 1 << 4;

// Empties a file that exists, and shares reading and writing, so the file can be opened again
// while this handle is open.
CHandle Create(const wchar_t* path) {
    return CHandle(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, 0, nullptr));
}

/// The number of bytes written, or the error code negated.
int Write(const CHandle& file, DWORD size) {
    // The temporary buffer lives until the whole return expression is done, so freeing it cannot
    // disturb the error code read there.
    DWORD written = 0;
    return WriteFile(file.Get(), Bytes(size, 7).data(), size, &written, nullptr) ? static_cast<int>(written)
                                                                                 : -static_cast<int>(GetLastError());
}

ULONGLONG FreeBytes() {
    ULARGE_INTEGER free{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"E:\\", nullptr, nullptr, &free));
    return free.QuadPart;
}

TEST(SimulatedPlayer, StartsEmptyUnlessItKeepsItsContents) {
    CSimulatedPlayer().Write(L"\\A\\B.DAT", Hex("01 02"));
    {
        const CSimulatedPlayer kept({.capacity = 4096, .clusterSize = 1024, .keepContents = true});
        EXPECT_THAT(kept.Files(), ElementsAre(L"\\A\\B.DAT"));
        // The two-byte file takes one whole cluster and its folder none: 4096 - 1024 = 3072.
        EXPECT_EQ(FreeBytes(), 3072);
        EXPECT_TRUE(SetFileAttributesW(L"E:\\A\\B.DAT", FILE_ATTRIBUTE_READONLY));
    }
    EXPECT_FALSE(CSimulatedPlayer().Has(L"A"));
}

TEST(SimulatedPlayer, UnpluggingTakesTheLetterAndKillsOpenHandlesForGood) {
    CSimulatedPlayer player;
    CHandle file = Create(L"E:\\A.DAT");
    // The mask covers E, F and G, of which just E may be there.
    EXPECT_EQ(GetLogicalDrives() & 7 * kDriveE, kDriveE);
    // The hook runs ahead of the second write, so that write already meets an unplugged device.
    player.Io().Before({EIo::Write, 2}, [&](const std::wstring&) { player.Unplug(); });
    EXPECT_EQ(Write(file, 2), 2);
    EXPECT_EQ(Write(file, 2), -ERROR_DEVICE_NOT_CONNECTED);
    EXPECT_EQ(GetLogicalDrives() & kDriveE, 0);
    EXPECT_FALSE(PathExists(L"E:\\A.DAT"));
    // The PC side still reads the medium while it is unplugged: the first write's two bytes and
    // none of the second's.
    EXPECT_EQ(player.Read(L"A.DAT"), Hex("07 07"));

    player.Plug();
    EXPECT_TRUE(PathExists(L"E:\\A.DAT"));
    // Plugging in brings the file back but not the old handle, which still counts as open until it
    // is closed.
    EXPECT_FALSE(FileSize(file.Get()));
    EXPECT_EQ(player.OpenHandleCount(), 1);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(player.OpenHandleCount(), 0);
}

TEST(SimulatedPlayer, FollowsTheFreeSpaceThroughEveryChange) {
    const CSimulatedPlayer player({.capacity = 4096, .clusterSize = 1024});
    CHandle file = Create(L"E:\\A.DAT");
    // 1025 bytes take two clusters of 1024. Another 3072 would end at 4097, one byte past the
    // capacity, and the whole write is refused rather than cut short.
    EXPECT_EQ(Write(file, 1025), 1025);
    EXPECT_EQ(Write(file, 3072), -ERROR_DISK_FULL);
    SeekFile(file.Get(), 4097, FILE_BEGIN);
    EXPECT_FALSE(SetEndOfFile(file.Get()));
    file.Close();
    EXPECT_EQ(FreeBytes(), 2048);

    EXPECT_TRUE(CopyFileW(L"E:\\A.DAT", L"E:\\B.DAT", TRUE));
    EXPECT_FALSE(CopyFileW(L"E:\\A.DAT", L"E:\\C.DAT", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    // Replacing B gives back its two clusters while A's merely change their name, so two are free
    // again.
    EXPECT_TRUE(MoveFileExW(L"E:\\A.DAT", L"E:\\B.DAT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(FreeBytes(), 2048);
    // Opening empties B, and one byte then takes one cluster: 4096 - 1024 = 3072.
    EXPECT_EQ(Write(Create(L"E:\\B.DAT"), 1), 1);
    EXPECT_EQ(FreeBytes(), 3072);
    EXPECT_FALSE(DeleteFileW(L"E:\\C.DAT"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(DeleteFileW(L"E:\\B.DAT"));
    EXPECT_EQ(FreeBytes(), 4096);

    EXPECT_EQ(player.Io().Bytes(EIo::Write), 1025 + 1025 + 1); // the copy too
    EXPECT_THAT(player.Io().Paths(EIo::OpenForWriting), ElementsAre(L"\\A.DAT", L"\\B.DAT"));
    EXPECT_THAT(player.Io().Paths(EIo::Move), ElementsAre(L"\\A.DAT -> \\B.DAT"));
    EXPECT_THAT(player.Io().Paths(EIo::Delete), ElementsAre(L"\\B.DAT"));
}

TEST(SimulatedPlayer, StampsAChangedFileWhenTheHandleThatChangedItCloses) {
    const CSimulatedPlayer player;
    const auto lastWrite = [] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(GetFileAttributesExW(L"E:\\A.DAT", GetFileExInfoStandard, &data));
        return ULARGE_INTEGER{.LowPart = data.ftLastWriteTime.dwLowDateTime,
                              .HighPart = data.ftLastWriteTime.dwHighDateTime}
            .QuadPart;
    };
    // The system clock advances in steps, so two stamps close together could be equal; waiting
    // until it has passed `time` makes a new stamp differ from the old.
    const auto clockPasses = [](ULONGLONG time) {
        return Eventually([&] {
            FILETIME now{};
            GetSystemTimeAsFileTime(&now);
            return ULARGE_INTEGER{.LowPart = now.dwLowDateTime, .HighPart = now.dwHighDateTime}.QuadPart > time;
        });
    };
    CHandle writer = Create(L"E:\\A.DAT");
    ASSERT_EQ(Write(writer, 1), 1);
    const ULONGLONG written = lastWrite();
    ASSERT_TRUE(clockPasses(written));
    writer.Close();
    const ULONGLONG closed = lastWrite();
    EXPECT_GT(closed, written);

    CHandle reader(CreateFileW(L"E:\\A.DAT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(clockPasses(closed));
    // Closing a handle that changed nothing must leave the stamp alone, though the clock has moved
    // on.
    reader.Close();
    EXPECT_EQ(lastWrite(), closed);
}

TEST(SimulatedPlayer, SpoilsTheChosenCallsAndNoneOfThePcSide) {
    const CSimulatedPlayer player;
    player.Io().Fail({EIo::Write, 2});
    player.Io().Shorten({EIo::Write, 3});
    // Matches B.DAT whatever the case, and spares A's flush.
    player.Io().Fail({.kind = EIo::Flush, .path = L"b.dat"});
    // Written from the PC side, so it does not count: the first `Write(a, 4)` below is still call
    // 1.
    player.Write(L"C.DAT", Hex("01"));
    const CHandle a = Create(L"E:\\A.DAT");
    const CHandle b = Create(L"E:\\B.DAT");
    // Braces evaluate in order, so the second call fails, the third stores half of its 4 bytes,
    // and A ends with 4 + 0 + 2 + 4 = 10.
    EXPECT_THAT((std::array{Write(a, 4), Write(a, 4), Write(a, 4), Write(a, 4)}),
                ElementsAre(4, -ERROR_IO_DEVICE, 2, 4));
    EXPECT_TRUE(FlushFileBuffers(a.Get()));
    EXPECT_FALSE(FlushFileBuffers(b.Get()));
    EXPECT_EQ(player.Read(L"A.DAT"), Hex("07*10"));
    EXPECT_EQ(player.Io().Count(EIo::Write), 4);
    EXPECT_EQ(player.Io().Count(EIo::Read) + player.Io().Count(EIo::Query) + player.Io().Count(EIo::Seek), 0);
    EXPECT_EQ(player.Io().FaultCount(), 3);
}

TEST(SimulatedPlayer, HoldsAThreadAtACall) {
    const CSimulatedPlayer player;
    CThread thread;
    // Set before the thread starts, or the open could slip past it.
    const CIoGate gate = player.Io().Hold({EIo::OpenForWriting, 1});
    ASSERT_OK(thread.Start([] { Create(L"E:\\A.DAT"); }));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_THAT(player.Files(), IsEmpty());
    // The thread stays inside the open until this, so joining first would never end.
    gate.Release();
    thread.Join();
    EXPECT_TRUE(player.Has(L"A.DAT"));
}

TEST(SimulatedPlayer, KeepsALabelUnlessWriteProtected) {
    const CSimulatedPlayer player;
    const CSimulatedPlayer locked({.drive = 'F', .writeProtected = true});
    EXPECT_TRUE(SetVolumeLabelW(L"E:\\", L"MUSIC"));
    wchar_t label[12] = {};
    EXPECT_TRUE(GetVolumeInformationW(L"E:\\", label, 12, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, L"MUSIC");
    EXPECT_FALSE(SetVolumeLabelW(L"F:\\", L"MUSIC"));
    EXPECT_FALSE(Create(L"F:\\A.DAT"));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
}

} // namespace
