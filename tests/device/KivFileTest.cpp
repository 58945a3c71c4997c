#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class KivFile : public CAccessedPlayerTest {
protected:
    CKivFile m_file;
    ULONG m_count = 0;
};

TEST_F(KivFile, AReadOfAMissingFileCreatesItWithItsFolder) {
    CTaskArray<BYTE> block;
    EXPECT_OK(m_file.SetPath(Id(), L"\\A\\B\\1.DAT", true));
    EXPECT_HR(m_file.Open(true), 0x8004E008);
    EXPECT_OK(m_file.ReadFile(0, m_count, block));
    EXPECT_THAT(m_player.Files(), IsEmpty());
    EXPECT_OK(m_file.ReadFile(2, m_count, block));
    EXPECT_EQ(m_count, 0);
    EXPECT_THAT(m_player.Files(), ElementsAre(L"\\A\\B\\1.DAT"));
    EXPECT_OK(m_file.DeleteFile());
    EXPECT_THAT(m_player.Files(), IsEmpty());
}

TEST_F(KivFile, AFileThatCannotBeLookedUpIsNotMadeAnew) {
    m_player.Write(L"1.DAT", Hex("01"));
    m_file.SetName(Id(), L"\\1.DAT");
    m_player.Io().Fail({EIo::Query, 1});
    EXPECT_HR(m_file.SetEndOfFile(), E_FAIL);
    EXPECT_EQ(m_player.Read(L"1.DAT"), Hex("01"));
}

TEST_F(KivFile, AFileInThePlaceOfItsFolderIsRefused) {
    m_player.Write(L"TVRAUDIO", Hex("01"));
    EXPECT_HR(m_file.SetDeviceId(Id()), S_OK);
    EXPECT_HR(m_file.CreateFolderOf(L"\\TVRAUDIO\\X.DAT"), 0x8004E017);
    EXPECT_EQ(m_player.Read(L"TVRAUDIO"), Hex("01"));
    EXPECT_OK(m_file.CreateFolderOf(L"\\X.DAT"));
    EXPECT_HR(m_file.CreateFolderOf(L"\\"), E_FAIL);
    EXPECT_OK(m_file.CreateFolderOf(L"\\A\\"));
    EXPECT_TRUE(m_player.Has(L"A"));
}

TEST_F(KivFile, NeedsAName) {
    EXPECT_HR(m_file.Open(false), E_INVALIDARG);
    m_file.SetDeviceId(Id());
    EXPECT_HR(m_file.SetEndOfFile(), E_INVALIDARG);
    EXPECT_HR(m_file.DeleteFile(), E_INVALIDARG);
}

TEST_F(KivFile, InsertsAnyNumberOfBytes) {
    const Bytes large(0x18000, 0xFF);
    m_player.Write(L"1.DAT", Hex("01 02"));
    m_file.SetName(Id(), L"\\1.DAT");
    EXPECT_OK(m_file.InsertWriteFile(0, e_lFileOrigin_Begin, {}, m_count));
    EXPECT_OK(m_file.InsertWriteFile(-1, e_lFileOrigin_End, large, m_count));
    EXPECT_EQ(m_count, large.size());
    EXPECT_OK(m_file.InsertWriteFile(1, e_lFileOrigin_End, Hex("03"), m_count));
    EXPECT_TRUE(m_player.Read(L"1.DAT") == Hex("01 FF*98304 02 00 03"));
}

TEST_F(KivFile, ANewNameClosesTheOldFile) {
    EXPECT_OK(m_file.SetPath(Id(), L"\\1.DAT", false));
    EXPECT_OK(m_file.SetPath(Id(), L"\\2.DAT", true));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
    EXPECT_OK(m_file.StartAsyncWriteFile(1));
    EXPECT_OK(m_file.AsyncWriteFile(Hex("02"), m_count));
    EXPECT_OK(m_file.EndAsyncWriteFile(false));
    EXPECT_THAT(m_player.Read(L"1.DAT"), IsEmpty());
    EXPECT_EQ(m_player.Read(L"2.DAT"), Hex("02"));
    EXPECT_OK(m_file.SetKeepOpen(false));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(KivFile, ClosingEndsAnUnfinishedWriteAlsoAfterASecondStart) {
    m_file.SetName(Id(), L"\\1.DAT");
    EXPECT_OK(m_file.StartAsyncWriteFile(4));
    EXPECT_HR(m_file.StartAsyncWriteFile(8), E_PENDING);
    std::pair<LONGLONG, LONGLONG> progress;
    EXPECT_OK(m_file.GetModifyingStatus(progress.first, progress.second));
    EXPECT_THAT(progress, testing::Pair(0, 4));
    m_player.Io().Fail({EIo::Flush});
    EXPECT_HR(m_file.Close(), 0x8004E00D);
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
    // The stop that failed to flush has ended the write all the same, so its handle is given up too.
    EXPECT_OK(m_file.GetModifyingStatus(progress.first, progress.second));
    EXPECT_THAT(progress, testing::Pair(0, 0));
    EXPECT_OK(m_protocol.EndAccession(Id()));
}

TEST_F(KivFile, MovesAndCopiesIntoNewFolders) {
    m_player.Write(L"1.DAT", Hex("01"));
    m_file.SetDeviceId(Id());
    EXPECT_OK(m_file.MoveFile(L"E:\\1.DAT", L"\\A\\2.DAT", false));
    EXPECT_OK(m_file.CopyFile(L"\\A\\2.DAT", L"\\B\\3.DAT", false));
    EXPECT_HR(m_file.MoveFile(L"E:", L"\\4.DAT", false), E_INVALIDARG);
    EXPECT_THAT(m_player.Files(), ElementsAre(L"\\A\\2.DAT", L"\\B\\3.DAT"));
    CKivFile::SetFileSystem(nullptr);
    EXPECT_HR(m_file.DeleteFile(), E_POINTER);
}

} // namespace
