// Open files and announced writes.
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::IsEmpty;

namespace {

class File : public CAccessedPlayerTest {
protected:
    LONG Open(LPCWSTR path) {
        LONG file = 0;
        EXPECT_OK(m_protocol.CreateFile(Id(), path, e_lFileAccess_ReadWrite, e_lFileOpen_OpenAlways, &file));
        return file;
    }

    HRESULT Announce(LONG file, LONGLONG size) {
        return m_protocol.StartAsyncWriteFile(Id(), file, size, e_lConsecutive_Normal, &m_modify);
    }

    HRESULT Write(LONG file, const Bytes& bytes) {
        return m_protocol.AsyncWriteFile(Id(), file, static_cast<ULONG>(bytes.size()), bytes.data(), &m_count);
    }

    void ExpectProgress(LONGLONG written, LONGLONG total, ULONG result = S_OK) {
        std::pair<LONGLONG, LONGLONG> progress;
        EXPECT_HR(m_protocol.GetModifyingStatus(Id(), m_modify, &progress.first, &progress.second), result);
        EXPECT_EQ(progress, std::pair(written, total));
    }

    static Bytes Pattern(std::size_t size) {
        Bytes bytes(size);
        std::ranges::generate(bytes, [next = 0]() mutable { return static_cast<BYTE>(next++ % 251); });
        return bytes;
    }

    LONG m_modify = 0;
    ULONG m_count = 0;
};

TEST_F(File, OpensByItsMethod) {
    m_player.Write(L"OLD.DAT", Hex("01"));
    constexpr std::tuple<LPCWSTR, EKivFileOpen, ULONG> kCases[] = {
        {L"\\NO\\A.DAT", e_lFileOpen_OpenExisting, 0x8004E008}, {L"\\NO\\A.DAT", e_lFileOpen_CreateNew, E_INVALIDARG},
        {L"\\OLD.DAT", e_lFileOpen_CreateNew, E_FAIL},          {L"\\OLD.DAT", static_cast<EKivFileOpen>(3), E_FAIL},
        {L"\\OLD.DAT", e_lFileOpen_OpenAlways, S_OK},           {L"\\NEW.DAT", e_lFileOpen_CreateNew, S_OK},
        {L"NOFOLDER", e_lFileOpen_CreateNew, E_INVALIDARG},
    };
    LONG file = 0;
    for (const auto& [path, method, result] : kCases) {
        EXPECT_HR(m_protocol.CreateFile(Id(), path, e_lFileAccess_ReadWrite, method, &file), result) << path << method;
        EXPECT_EQ(file != 0, result == S_OK);
    }
    EXPECT_EQ(m_player.Read(L"OLD.DAT"), Hex("01"));
    EXPECT_OK(m_protocol.CreateFile(Id(), L"\\OLD.DAT", e_lFileAccess_WriteOnly, e_lFileOpen_CreateAlways, &file));
    EXPECT_THAT(m_player.Read(L"OLD.DAT"), IsEmpty());
}

TEST_F(File, AReadAlwaysHandsOutTheFullBlock) {
    m_player.Write(L"A.DAT", Hex("01 02 03 04"));
    const LONG file = Open(L"\\A.DAT");
    CTaskArray<BYTE> block;
    EXPECT_OK(m_protocol.SetPosition(Id(), file, -3, e_lFileOrigin_End));
    EXPECT_OK(m_protocol.ReadFile(Id(), file, 5, &m_count, block.Put(5)));
    EXPECT_EQ(m_count, 3);
    EXPECT_EQ(Bytes(block.begin(), block.end()), Hex("02 03 04 00 00"));
    m_player.Io().Fail({EIo::Read});
    EXPECT_HR(m_protocol.ReadFile(Id(), file, 2, &m_count, block.Put(2)), 0x8004E00C);
    EXPECT_EQ(Bytes(block.begin(), block.end()), Hex("00 00"));
    EXPECT_HR(m_protocol.SetPosition(Id(), file, -5, e_lFileOrigin_Current), E_FAIL);
}

TEST_F(File, EndsWhereItsPointerStands) {
    m_player.Write(L"A.DAT", Hex("01 02 03 04"));
    const LONG file = Open(L"\\A.DAT");
    LONGLONG position = 0;
    EXPECT_OK(m_protocol.SetPosition(Id(), file, 1LL << 40, e_lFileOrigin_Begin));
    EXPECT_HR(m_protocol.SetEndOfFile(Id(), file), 0x8004E018);
    EXPECT_OK(m_protocol.SetPosition(Id(), file, 3, static_cast<EKivFileOrigin>(3)));
    EXPECT_OK(m_protocol.GetPosition(Id(), file, &position));
    EXPECT_EQ(position, 3);
    m_player.Io().Fail({EIo::Resize, 1});
    EXPECT_HR(m_protocol.SetEndOfFile(Id(), file), 0x8004E00D);
    EXPECT_OK(m_protocol.SetEndOfFile(Id(), file));
    EXPECT_EQ(m_player.Read(L"A.DAT"), Hex("01 02 03"));
}

TEST_F(File, AHandleOfTheHostsIsNeverUsed) {
    const CTempFolder pc;
    WriteAllBytes(pc / "own", Hex("01 02"));
    const CHandle own(CreateFileW((pc / "own").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    const LONG handle = HandleToLong(own.Get());
    CTaskArray<BYTE> block;
    LONGLONG position = 0;
    BSTR name = nullptr;
    EXPECT_HR(m_protocol.SetEndOfFile(Id(), handle), E_INVALIDARG);
    EXPECT_HR(m_protocol.TruncateFile(Id(), handle, 1, e_lFileOrigin_Begin), E_INVALIDARG);
    EXPECT_HR(m_protocol.ReadFile(Id(), handle, 1, &m_count, block.Put(1)), E_INVALIDARG);
    EXPECT_HR(m_protocol.SetPosition(Id(), handle, 1, e_lFileOrigin_Begin), E_INVALIDARG);
    EXPECT_HR(m_protocol.GetPosition(Id(), handle, &position), E_INVALIDARG);
    EXPECT_HR(m_protocol.CloseFile(Id(), handle), E_INVALIDARG);
    EXPECT_HR(m_protocol.FindNextFile(Id(), handle, &name), E_INVALIDARG);
    EXPECT_HR(Announce(handle, 1), E_INVALIDARG);
    EXPECT_EQ(ReadAllBytes(pc / "own"), Hex("01 02"));
}

TEST_F(File, AnAnnouncedWriteSizesAnEmptyFileAndHoldsItsName) {
    const LONG file = Open(L"\\A.DAT");
    EXPECT_HR(Write(file, Hex("01")), 0x8004E007);
    ASSERT_OK(Announce(file, 6));
    EXPECT_TRUE(CHandle(OpenEventW(SYNCHRONIZE, FALSE, (L"Global\\TolvoE:_A.DAT_" + m_deviceId).c_str())));
    EXPECT_OK(Write(file, Hex("01 02")));
    EXPECT_OK(Write(file, Hex("03")));
    ExpectProgress(3, 6);
    EXPECT_HR(m_protocol.EndAccession(Id()), E_UNEXPECTED);
    EXPECT_HR(Announce(Open(L"\\A.DAT"), 1), E_PENDING);
    EXPECT_OK(m_protocol.EndAsyncWriteFile(Id(), file));
    EXPECT_EQ(m_player.Io().Count(EIo::Flush), 1);

    ASSERT_OK(Announce(file, 100));
    EXPECT_OK(m_protocol.StopModifying(Id(), m_modify));
    ExpectProgress(0, 0, E_HANDLE);
    EXPECT_EQ(m_player.Read(L"A.DAT"), Hex("01 02 03 00 00 00"));

    EXPECT_HR(m_protocol.CommitModification2(Id(), 2, &m_modify), E_INVALIDARG);
    EXPECT_OK(m_protocol.CommitModification2(Id(), 1, &m_modify));
    ExpectProgress(0, 0);
    EXPECT_OK(m_protocol.StopModifying(Id(), m_modify));
    EXPECT_OK(m_protocol.EndAccession(Id()));
}

TEST_F(File, AnAnnouncedWriteAtAnOffsetNeedsNoSeekAndLeavesThePositionBehindIt) {
    m_player.Write(L"A.DAT", Hex("01 02 03 04 05 06"));
    const LONG file = Open(L"\\A.DAT");
    const Bytes bytes = Hex("AA BB");
    m_player.Io().Reset();
    EXPECT_HR(m_protocol.AsyncWriteFileAt(Id(), file, 1, 2, bytes.data(), &m_count), 0x8004E007);
    ASSERT_OK(Announce(file, 0));
    EXPECT_HR(m_protocol.AsyncWriteFileAt(Id(), file, -1, 2, bytes.data(), &m_count), E_INVALIDARG);
    EXPECT_OK(m_protocol.AsyncWriteFileAt(Id(), file, 7, 2, bytes.data(), &m_count));
    EXPECT_EQ(m_count, 2U);
    EXPECT_OK(m_protocol.AsyncWriteFileAt(Id(), file, 1, 2, bytes.data(), &m_count));
    ExpectProgress(4, 0);
    EXPECT_OK(m_protocol.SetEndOfFile(Id(), file));
    EXPECT_OK(m_protocol.EndAsyncWriteFile(Id(), file));
    EXPECT_EQ(m_player.Io().Count(EIo::Seek), 0);
    EXPECT_EQ(m_player.Io().Count(EIo::Query), 0); // nor does announcing no size ask for the file's
    EXPECT_EQ(m_player.Io().Count(EIo::Write), 2);
    EXPECT_EQ(m_player.Read(L"A.DAT"), Hex("01 AA BB"));
}

TEST_F(File, WhatNeverReachedTheMediumDoesNotCountAsWritten) {
    m_player.SetFreeSpace(32768);
    const LONG file = Open(L"\\A.DAT");
    ASSERT_OK(Announce(file, 40000));
    m_player.Io().Shorten({EIo::Write, 1});
    m_player.Io().Fail({EIo::Write, 2});
    EXPECT_OK(Write(file, Hex("01*8")));
    EXPECT_EQ(m_count, 4);
    EXPECT_HR(Write(file, Hex("02")), 0x8004E00D);
    EXPECT_HR(Write(file, Bytes(39000)), 0x8004E018);
    EXPECT_OK(Write(file, Hex("03")));
    ExpectProgress(5, 40000, 0x8004E018);
    EXPECT_EQ(m_player.Read(L"A.DAT"), Hex("01*4 03"));

    m_player.Io().Fail({EIo::Flush, 1}, ERROR_DISK_FULL);
    m_player.Io().Fail({EIo::Flush, 2});
    EXPECT_HR(m_protocol.EndAsyncWriteFile(Id(), file), 0x8004E018);
    ASSERT_OK(Announce(file, 1));
    EXPECT_HR(m_protocol.StopModifying(Id(), m_modify), 0x8004E00D);

    m_player.Io().Fail({EIo::Flush});
    ASSERT_OK(Announce(file, 1));
    EXPECT_OK(m_protocol.CloseFile(Id(), file));
    EXPECT_HR(m_protocol.EndAsyncWriteFile(Id(), file), 0x8004E00D);
    EXPECT_OK(m_protocol.EndAccession(Id()));
}

TEST_F(File, AWriteLeftOnAClosedFileDoesNotPassToTheNextOneWithItsHandle) {
    const LONG first = Open(L"\\A.DAT");
    ASSERT_OK(Announce(first, 0));
    const LONG left = m_modify;
    EXPECT_OK(m_protocol.CloseFile(Id(), first));
    EXPECT_HR(Write(first, Hex("01")), E_INVALIDARG);

    const LONG second = Open(L"\\B.DAT");
    ASSERT_EQ(second, first);
    EXPECT_HR(Write(first, Hex("01")), E_INVALIDARG);
    ASSERT_OK(Announce(second, 1));
    EXPECT_OK(m_protocol.StopModifying(Id(), left));
    EXPECT_OK(Write(second, Hex("02")));
    EXPECT_OK(m_protocol.EndAsyncWriteFile(Id(), second));
    EXPECT_EQ(m_player.Read(L"B.DAT"), Hex("02"));
    EXPECT_OK(m_protocol.EndAccession(Id()));
}

TEST_F(File, InsertsAndCutsInTheMiddle) {
    const Bytes inserted = Hex("FF*10");
    for (const std::size_t size : {4, 5, 4 + 65536, 150000}) {
        SCOPED_TRACE(size);
        m_player.Write(L"A.DAT", Pattern(size));
        const LONG file = Open(L"\\A.DAT");
        EXPECT_OK(m_protocol.InsertWriteFile(Id(), file, 4, e_lFileOrigin_Begin, 10, inserted.data(), &m_count));
        Bytes expected = Pattern(size);
        expected.insert(expected.begin() + 4, inserted.begin(), inserted.end());
        EXPECT_EQ(m_player.Read(L"A.DAT"), expected);

        EXPECT_OK(m_protocol.SetPosition(Id(), file, 4, e_lFileOrigin_Begin));
        EXPECT_OK(m_protocol.TruncateFile(Id(), file, 10, e_lFileOrigin_Current));
        EXPECT_EQ(m_player.Read(L"A.DAT"), Pattern(size));
        EXPECT_OK(m_protocol.SetPosition(Id(), file, 2, e_lFileOrigin_Begin));
        EXPECT_OK(m_protocol.TruncateFile(Id(), file, MAXLONGLONG, e_lFileOrigin_Current));
        EXPECT_EQ(m_player.Read(L"A.DAT"), Hex("00 01"));
        EXPECT_OK(m_protocol.CloseFile(Id(), file));
    }
}

TEST_F(File, AnInsertThatGoesWrongSaysSo) {
    const Bytes inserted = Hex("FF");
    m_player.Write(L"A.DAT", Pattern(32768));
    const LONG file = Open(L"\\A.DAT");
    const auto insert = [&] {
        return m_protocol.InsertWriteFile(Id(), file, 0, e_lFileOrigin_Begin, 1, inserted.data(), &m_count);
    };
    m_player.SetFreeSpace(0);
    EXPECT_HR(insert(), 0x8004E018);
    EXPECT_EQ(m_player.Read(L"A.DAT"), Pattern(32768));
    m_player.SetFreeSpace(1 << 20);
    m_player.Io().Shorten({EIo::Read, 1});
    EXPECT_HR(insert(), 0x8004E00C);
    m_player.Io().Shorten({EIo::Write, 2});
    EXPECT_HR(insert(), 0x8004E00D);
    m_player.Io().Fail({EIo::Flush});
    EXPECT_HR(insert(), 0x8004E00D);
}

TEST_F(File, AllIsClosedWhenThePlayerHasGone) {
    const LONG file = Open(L"\\A.DAT");
    ASSERT_OK(Announce(file, 1));
    m_player.Unplug();
    EXPECT_HR(Write(file, Hex("01")), 0x8004E00D);
    ULONG failed = 0;
    DeviceList devices;
    EXPECT_OK(m_protocol.GetDeviceList(MAXDWORD, failed, devices));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
    EXPECT_HR(Write(file, Hex("01")), 0x8004E009);
}

} // namespace
