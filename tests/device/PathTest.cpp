// What is done by path: look-ups, folders, moves and copies.
#include "platform/Bstr.h"
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::ElementsAre;

namespace {

class Path : public CAccessedPlayerTest {
protected:
    Path() {
        m_player.Write(L"A\\1.DAT", Hex("01"));
        m_player.Write(L"A\\B\\2.DAT", Hex("02 02"));
    }

    bool IsFile(const std::wstring& path) {
        LONG exists = -1;
        EXPECT_OK(m_protocol.IsFileExist(Id(), path.c_str(), &exists)) << path;
        return exists != FALSE;
    }
};

TEST_F(Path, OnlyWhatIsKnownToBeAbsentCountsAsAbsent) {
    EXPECT_TRUE(IsFile(L"\\A\\1.DAT"));
    EXPECT_TRUE(IsFile(L"\\A\\*.DAT"));
    for (const auto* path : {L"\\A", L"\\A\\3.DAT", L"\\C\\1.DAT", L"\\A\\*.TVA", L"\\A\\1|2"}) {
        EXPECT_FALSE(IsFile(path));
    }
    LONG exists = 0;
    EXPECT_FALSE(IsFile(L'\\' + std::wstring(252, L'x')));
    EXPECT_HR(m_protocol.IsFileExist(Id(), (L'\\' + std::wstring(253, L'x')).c_str(), &exists), E_INVALIDARG);
    EXPECT_OK(m_protocol.DeleteFile(Id(), L"\\C\\1.DAT"));

    m_player.Io().Fail({EIo::Query});
    LONG attributes = 0;
    EXPECT_HR(m_protocol.GetFileAttribute(Id(), L"\\A\\1.DAT", &attributes), E_FAIL);
    EXPECT_HR(m_protocol.IsFileExist(Id(), L"\\A\\1.DAT", &exists), E_FAIL);
    EXPECT_HR(m_protocol.IsFileExist(Id(), L"\\A\\*.DAT", &exists), E_FAIL);
    EXPECT_HR(m_protocol.DeleteFile(Id(), L"\\A\\1.DAT"), E_FAIL);
    m_player.Io().Reset();
    m_player.Io().Fail({EIo::Delete, 1});
    EXPECT_HR(m_protocol.DeleteFile(Id(), L"\\A\\1.DAT"), E_FAIL);
    EXPECT_OK(m_protocol.DeleteFile(Id(), L"\\A\\1.DAT"));
    EXPECT_FALSE(m_player.Has(L"A\\1.DAT"));
}

TEST_F(Path, ASearchEndsWithoutAName) {
    CBstr name;
    LONG search = 0;
    EXPECT_HR(m_protocol.FindFirstFile(Id(), L"\\A\\*.TVA", name.Put(), &search), 0x8004E008);
    EXPECT_HR(m_protocol.FindFirstFile(Id(), L"\\C\\*", name.Put(), &search), E_FAIL);
    ASSERT_OK(m_protocol.FindFirstFile(Id(), L"\\A\\*", name.Put(), &search));
    std::set<std::wstring> names;
    while (name && names.emplace(name.View()).second) {
        EXPECT_OK(m_protocol.FindNextFile(Id(), search, name.Put()));
    }
    EXPECT_THAT(names, ElementsAre(L".", L"..", L"1.DAT", L"B"));
    EXPECT_OK(m_protocol.FindClose(Id(), search));
    EXPECT_HR(m_protocol.FindClose(Id(), search), E_INVALIDARG);
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(Path, ReadsSizesTimesAndTheLabel) {
    constexpr ULONGLONG kNoonOfNewYear2000AndABit = 125'912'016'009'000'000;
    const FILETIME time{static_cast<DWORD>(kNoonOfNewYear2000AndABit), kNoonOfNewYear2000AndABit >> 32};
    SetFileTime(
        CHandle(CreateFileW(m_player.Path(L"A\\1.DAT").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
            .Get(),
        nullptr, nullptr, &time);
    DATE other = 0;
    DATE written = 0;
    EXPECT_OK(m_protocol.GetFileTime(Id(), L"\\A\\1.DAT", &other, &other, &written));
    EXPECT_EQ(written, 36526.5);

    LONGLONG size = 0;
    EXPECT_OK(m_protocol.GetFileSize(Id(), L"\\A\\B\\2.DAT", &size));
    EXPECT_EQ(size, 2);
    EXPECT_HR(m_protocol.GetFileSize(Id(), L"\\A\\3.DAT", &size), 0x8004E008);

    CBstr label;
    EXPECT_OK(m_protocol.SetVolumeLabel(Id(), L"MUSIC"));
    EXPECT_OK(m_protocol.GetVolumeLabel(Id(), label.Put()));
    EXPECT_EQ(label.View(), L"MUSIC");
}

TEST_F(Path, AttributesHaveTheirOwnBits) {
    LONG attributes = 0;
    EXPECT_OK(m_protocol.SetFileAttribute(Id(), L"\\A\\1.DAT", 0x41));
    EXPECT_EQ(GetFileAttributesW(m_player.Path(L"A\\1.DAT").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_OK(m_protocol.GetFileAttribute(Id(), L"\\A\\1.DAT", &attributes));
    EXPECT_EQ(attributes, 0x41);
    EXPECT_OK(m_protocol.GetFileAttribute(Id(), L"\\A", &attributes));
    EXPECT_EQ(attributes, 0x04);
    for (const auto& [bits, result] :
         {std::pair(0, E_INVALIDARG), {4, E_INVALIDARG}, {8, E_KIV_NOTSUPPORTED}, {2, E_FAIL}}) {
        EXPECT_HR(m_protocol.SetFileAttribute(Id(), L"\\A\\1.DAT", bits), result) << bits;
    }
    EXPECT_HR(m_protocol.SetFileAttribute(Id(), L"\\A\\3.DAT", 1), 0x8004E008);
}

TEST_F(Path, CreatesFolders) {
    EXPECT_HR(m_protocol.CreateDirectory(Id(), L"\\C\\D", FALSE, FALSE), E_INVALIDARG);
    EXPECT_FALSE(m_player.Has(L"C"));
    EXPECT_OK(m_protocol.CreateDirectory(Id(), L"\\C\\D", TRUE, FALSE));
    EXPECT_OK(m_protocol.CreateDirectory(Id(), L"\\C\\D\\E\\", FALSE, FALSE));
    EXPECT_TRUE(m_player.Has(L"C\\D\\E"));

    EXPECT_HR(m_protocol.CreateDirectory(Id(), L"\\A", TRUE, FALSE), E_INVALIDARG);
    EXPECT_TRUE(m_player.Has(L"A\\1.DAT"));
    EXPECT_OK(m_protocol.CreateDirectory(Id(), L"\\A", FALSE, TRUE));
    EXPECT_TRUE(std::filesystem::is_empty(m_player.Path(L"A")));
}

TEST_F(Path, AFolderIsNotMadeWhereAFileOfItsNameLies) {
    m_player.Write(L"F.DAT", Hex("0F"));
    TakeErrorRecords();
    EXPECT_HR(m_protocol.CreateDirectory(Id(), L"\\F.DAT", FALSE, FALSE), E_FAIL);
    EXPECT_THAT(TakeErrorRecords(),
                ElementsAre("[CTolvoFileSystem::CheckToExistFolder] CTolvoFileSystem::CreateDirectory( E:\\F.DAT\\ ) "
                            "failed. LastError:183"));
    EXPECT_EQ(m_player.Read(L"F.DAT"), Hex("0F"));
}

TEST_F(Path, RemovesFromAFolderOnlyWhatItMay) {
    SetFileAttributesW(m_player.Path(L"A\\B\\2.DAT").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_HR(m_protocol.RemoveDirectory(Id(), L"\\C", TRUE, FALSE), E_INVALIDARG);
    EXPECT_HR(m_protocol.RemoveDirectory(Id(), L"\\A", TRUE, FALSE), E_INVALIDARG);
    EXPECT_TRUE(m_player.Has(L"A\\1.DAT"));
    EXPECT_HR(m_protocol.RemoveDirectory(Id(), L"\\A", FALSE, TRUE), E_INVALIDARG);
    EXPECT_TRUE(m_player.Has(L"A\\B\\2.DAT"));
    EXPECT_OK(m_protocol.RemoveDirectory(Id(), L"\\A", TRUE, TRUE));
    EXPECT_FALSE(m_player.Has(L"A"));
}

TEST_F(Path, AMoveNeverLosesAFile) {
    const auto move = [&](LPCWSTR to, LONG replace) { return m_protocol.MoveFile(Id(), L"\\A\\1.DAT", to, replace); };
    const CHandle listener(CreateEventW(nullptr, FALSE, FALSE, L"Local\\TolvoFileSystem_2.DAT"));
    EXPECT_HR(move(L"\\A\\1.DAT", FALSE), E_INVALIDARG);
    EXPECT_OK(move(L"\\A\\1.DAT", TRUE));
    EXPECT_OK(move(L"\\a\\1.dat", TRUE));
    EXPECT_HR(move(L"\\A\\B\\2.DAT", FALSE), E_INVALIDARG);
    EXPECT_EQ(WaitForSingleObject(listener.Get(), 0), WAIT_OBJECT_0);
    m_player.Io().Fail({EIo::Move, 1});
    EXPECT_HR(move(L"\\A\\B\\2.DAT", TRUE), E_FAIL);
    EXPECT_EQ(m_player.Read(L"A\\B\\2.DAT"), Hex("02 02"));
    EXPECT_OK(move(L"\\A\\B\\2.DAT", TRUE));
    EXPECT_EQ(m_player.Read(L"A\\B\\2.DAT"), Hex("01"));
    EXPECT_HR(move(L"\\A\\B\\2.DAT", TRUE), 0x8004E008);
}

TEST_F(Path, ACopyReachesThePc) {
    const CTempFolder pc;
    const std::wstring onPc = pc / "picture";
    EXPECT_OK(m_protocol.CopyFile(Id(), L"\\A\\B\\2.DAT", onPc.c_str(), FALSE));
    EXPECT_HR(m_protocol.CopyFile(Id(), onPc.c_str(), L"\\A\\1.DAT", FALSE), E_INVALIDARG);
    EXPECT_OK(m_protocol.CopyFile(Id(), onPc.c_str(), L"\\A\\1.DAT", TRUE));
    EXPECT_HR(m_protocol.CopyFile(Id(), L"\\A\\1.DAT", L"\\A\\1.DAT", TRUE), 0x8004E00D);
    EXPECT_EQ(m_player.Read(L"A\\1.DAT"), Hex("02 02"));
    m_player.SetFreeSpace(0);
    EXPECT_HR(m_protocol.CopyFile(Id(), onPc.c_str(), L"\\A\\3.DAT", FALSE), 0x8004E018);
}

} // namespace
