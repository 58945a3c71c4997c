// The player's drive as the host reaches it past the database: the accession, files, folders, moves and copies.
#include "tests/system/EditingHost.h"

#include <set>

using testing::ElementsAre;

namespace {

/// A connected host outside any transaction, so that the accession is its own.
class DriveFiles : public CEditingHostTest {
protected:
    DriveFiles() {
        Check(m_manager->EndTransaction(Id()));
        // Two bytes against one, so that a test can tell by content alone which of the two files
        // ended up at a path.
        m_player.Write(L"\\A.BIN", Hex("01 02"));
        m_player.Write(L"\\B.BIN", Hex("03"));
    }

    // The HRESULT goes back unchecked, because the tests expect refusals as often as success. The
    // temporary CBstr lives until the end of the statement, so its string holds for the whole
    // call.
    HRESULT MakeFolder(const wchar_t* path, LONG nested, LONG replace) const {
        return m_manager->CreateDirectory(Id(), CBstr(path).Get(), nested, replace);
    }
    HRESULT RemoveFolder(const wchar_t* path, LONG nested, LONG withFiles) const {
        return m_manager->RemoveDirectory(Id(), CBstr(path).Get(), nested, withFiles);
    }
    HRESULT Move(const wchar_t* source, const wchar_t* destination, LONG replace) const {
        return m_manager->MoveFile(Id(), CBstr(source).Get(), CBstr(destination).Get(), replace);
    }
    HRESULT Copy(const std::wstring& source, const std::wstring& destination, LONG replace) const {
        return m_manager->CopyFile(Id(), CBstr(source).Get(), CBstr(destination).Get(), replace);
    }
    // Looks at the folder behind the player and not through the manager, so that a call's answer
    // is checked against what lies on the disk.
    bool IsFolder(const wchar_t* path) const { return std::filesystem::is_directory(m_player.Path(path)); }

    /// The files outside the player's audio folder.
    std::vector<std::wstring> OtherFiles() const {
        // Keeps the order of Files(), on which the ElementsAre checks rely. An empty folder does
        // not show here, so the tests ask IsFolder about folders as well.
        std::vector<std::wstring> files;
        std::ranges::copy_if(m_player.Files(), std::back_inserter(files),
                             [](const std::wstring& path) { return !path.starts_with(L"\\TVRAUDIO\\"); });
        return files;
    }

    LONGLONG m_current = 0;
    LONGLONG m_total = 0;
};

// Tries the calls without an accession, then within one, then after its end. 0x8004E007 is the
// answer wherever the accession is not held.
TEST_F(DriveFiles, NeedTheAccessionWhichIsCounted) {
    LONG file = 0;
    LONG modification = 0;
    const CBstr path(L"\\NEW.BIN");
    EXPECT_HR(m_manager->CreateFile(Id(), path.Get(), e_lFileAccess_ReadWrite, e_lFileOpen_CreateNew, &file),
              0x8004E007);
    EXPECT_HR(MakeFolder(L"\\F", 0, 0), 0x8004E007);
    EXPECT_HR(Move(L"\\A.BIN", L"\\C.BIN", 0), 0x8004E007);
    EXPECT_HR(Copy(L"\\A.BIN", L"\\C.BIN", 0), 0x8004E007);
    EXPECT_HR(m_manager->CommitModification(Id(), &modification), 0x8004E007);
    EXPECT_FALSE(IsFolder(L"\\F"));

    // Two starts and one end leave a count of one, so the CreateFile below must still succeed. The
    // later EndAccession brings the count to zero, and MakeFolder is refused again.
    ASSERT_OK(m_manager->StartAccession(Id()));
    ASSERT_OK(m_manager->StartAccession(Id()));
    ASSERT_OK(m_manager->EndAccession(Id()));
    ASSERT_OK(m_manager->CreateFile(Id(), path.Get(), e_lFileAccess_ReadWrite, e_lFileOpen_CreateNew, &file));
    EXPECT_OK(m_manager->CloseFile(Id(), file));
    // The last argument but one takes 1 and refuses 2. The accepted call gives the number that
    // GetModifyingStatus and StopModifying then need.
    EXPECT_HR(m_manager->CommitModification2(Id(), 2, &modification), E_INVALIDARG);
    EXPECT_OK(m_manager->CommitModification2(Id(), 1, &modification));
    EXPECT_OK(m_manager->GetModifyingStatus(Id(), modification, &m_current, &m_total));
    EXPECT_OK(m_manager->StopModifying(Id(), modification));
    ASSERT_OK(m_manager->EndAccession(Id()));
    EXPECT_HR(MakeFolder(L"\\F", 0, 0), 0x8004E007);
    EXPECT_TRUE(m_player.Has(L"\\NEW.BIN"));
}

// The manager hands each call on as it came: a swapped pair of arguments shows in the bytes, sizes and times.
TEST_F(DriveFiles, EachRawCallReachesThePlayerWithItsArgumentsInTheirPlaces) {
    // A FILETIME counts steps of 100 ns from the start of 1601: 145,731 days of 864,000,000,000
    // steps each reach the first day of 2000.
    constexpr ULONGLONG kNewYear2000 = 125'911'584'000'000'000;
    constexpr ULONGLONG kDay = 864'000'000'000;
    const auto at = [](ULONGLONG time) { return FILETIME{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)}; };
    const FILETIME accessed = at(kNewYear2000);
    const FILETIME written = at(kNewYear2000 + 2 * kDay);
    // The creation time is passed as null and stays as it was, so dates[0] is not checked below.
    // Access and write lie two days apart to show a swap. The file is opened without sharing, so
    // the handle must be gone before other calls open the file; the temporary ends with this
    // statement.
    SetFileTime(
        CHandle(CreateFileW(m_player.Path(L"\\A.BIN").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
            .Get(),
        nullptr, &accessed, &written);
    ASSERT_OK(m_manager->StartAccession(Id()));

    LONG file = 0;
    LONG modification = 0;
    ULONG count = 0;
    LONGLONG position = 0;
    const Bytes bytes = Hex("01 02 03 04");
    ASSERT_OK(
        m_manager->CreateFile(Id(), CBstr(L"\\NEW.BIN").Get(), e_lFileAccess_ReadWrite, e_lFileOpen_CreateNew, &file));
    // Announces 6 bytes but writes 4, so the status must read 4 of 6; with equal numbers a swap of
    // current and total would pass unseen.
    ASSERT_OK(m_manager->StartAsyncWriteFile(Id(), file, 6, e_lConsecutive_Normal, &modification));
    EXPECT_OK(m_manager->AsyncWriteFile(Id(), file, 4, const_cast<BYTE*>(bytes.data()), &count));
    EXPECT_EQ(count, 4U);
    EXPECT_OK(m_manager->GetModifyingStatus(Id(), modification, &m_current, &m_total));
    EXPECT_EQ(std::pair(m_current, m_total), std::pair(4LL, 6LL));
    EXPECT_OK(m_manager->EndAsyncWriteFile(Id(), file));
    // Position 3 from the beginning, then one back from there, gives 2. SetEndOfFile cuts at that
    // position, which leaves 01 02.
    EXPECT_OK(m_manager->SetPosition(Id(), file, 3, e_lFileOrigin_Begin));
    EXPECT_OK(m_manager->SetPosition(Id(), file, -1, e_lFileOrigin_Current));
    EXPECT_OK(m_manager->GetPosition(Id(), file, &position));
    EXPECT_EQ(position, 2);
    EXPECT_OK(m_manager->SetEndOfFile(Id(), file));
    CTaskArray<BYTE> read;
    EXPECT_OK(m_manager->SetPosition(Id(), file, 1, e_lFileOrigin_Begin));
    // Asks for 8 bytes where one is left after position 1: a short read succeeds and its count
    // tells how much came.
    EXPECT_OK(m_manager->ReadFile(Id(), file, 8, read.PutCount(), read.Put()));
    EXPECT_EQ(Bytes(read.begin(), read.end()), Hex("02"));
    EXPECT_OK(m_manager->CloseFile(Id(), file));
    EXPECT_EQ(m_player.Read(L"\\NEW.BIN"), Hex("01 02"));

    const CBstr path(L"\\A.BIN");
    EXPECT_OK(m_manager->GetFileSize(Id(), path.Get(), &position));
    EXPECT_EQ(position, 2);
    DATE dates[3] = {};
    EXPECT_OK(m_manager->GetFileTime(Id(), path.Get(), &dates[0], &dates[1], &dates[2]));
    // A DATE counts days from 30 December 1899, so 36526 is the first day of 2000 and 36528 the
    // write time two days on. The outer parentheses keep the macro from splitting the braced list
    // at its comma.
    EXPECT_THAT((std::array{dates[1], dates[2]}), ElementsAre(36526.0, 36528.0));
    LONG attributes = 0;
    // The host's 0x41 comes back as 0x41 but lies on the disk as 0x21, archive and read-only, so
    // the value is translated both ways and not passed through to Windows.
    EXPECT_OK(m_manager->SetFileAttribute(Id(), path.Get(), 0x41));
    EXPECT_OK(m_manager->GetFileAttribute(Id(), path.Get(), &attributes));
    EXPECT_EQ(attributes, 0x41);
    EXPECT_EQ(GetFileAttributesW(m_player.Path(L"\\A.BIN").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);

    CBstr label;
    EXPECT_OK(m_manager->SetVolumeLabel(Id(), CBstr(L"MUSIC").Get()));
    EXPECT_OK(m_manager->GetVolumeLabel(Id(), label.Put()));
    EXPECT_EQ(label.View(), L"MUSIC");

    CBstr name;
    LONG search = 0;
    std::set<std::wstring> names;
    ASSERT_OK(m_manager->FindFirstFile(Id(), CBstr(L"\\*.BIN").Get(), name.Put(), &search));
    // The search ends with success and no name, not with an error code. The loop also stops at a
    // repeated name, so a search that does not advance fails the test instead of hanging it. The
    // set sorts the names, which makes the drive's own order irrelevant.
    while (name && names.emplace(name.View()).second) {
        EXPECT_OK(m_manager->FindNextFile(Id(), search, name.Put()));
    }
    EXPECT_THAT(names, ElementsAre(L"A.BIN", L"B.BIN", L"NEW.BIN"));
    EXPECT_OK(m_manager->FindClose(Id(), search));

    LONG exists = FALSE;
    const CBstr other(L"\\B.BIN");
    EXPECT_OK(m_manager->IsFileExist(Id(), other.Get(), &exists));
    EXPECT_TRUE(exists);
    EXPECT_OK(m_manager->DeleteFile(Id(), other.Get()));
    // A file that is gone is still a successful answer, with FALSE in the result.
    EXPECT_OK(m_manager->IsFileExist(Id(), other.Get(), &exists));
    EXPECT_FALSE(exists);
    EXPECT_OK(m_manager->EndAccession(Id()));
    // The file and the search were closed by their own calls; a handle left open by one of the
    // calls by path would show here.
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(DriveFiles, FoldersAreMadeLevelByLevelOnlyWhenNested) {
    ASSERT_OK(m_manager->StartAccession(Id()));
    // The parent is missing and nested is 0, so the call is refused and must not leave the parent
    // behind half done.
    EXPECT_HR(MakeFolder(L"\\P\\Q", 0, 0), E_INVALIDARG);
    EXPECT_FALSE(IsFolder(L"\\P"));
    EXPECT_OK(MakeFolder(L"\\P\\Q\\", 1, 0));
    EXPECT_TRUE(IsFolder(L"\\P\\Q"));
    EXPECT_OK(MakeFolder(L"\\P\\R", 0, 0));
    EXPECT_TRUE(IsFolder(L"\\P\\R"));
    EXPECT_HR(MakeFolder(L"\\P\\Q", 0, 0), E_INVALIDARG);

    // Replacing a folder empties it.
    m_player.Write(L"\\P\\Q\\KEEP.TXT", Hex("01"));
    // A file one level deeper, so that replacing the folder has to clear a subfolder too, even
    // though nested is 0 in that call.
    m_player.Write(L"\\P\\Q\\S\\DEEP.TXT", Hex("02"));
    EXPECT_HR(MakeFolder(L"\\P\\Q", 0, 0), E_INVALIDARG);
    EXPECT_TRUE(m_player.Has(L"\\P\\Q\\KEEP.TXT"));
    EXPECT_OK(MakeFolder(L"\\P\\Q", 0, 1));
    EXPECT_TRUE(IsFolder(L"\\P\\Q"));
    EXPECT_THAT(OtherFiles(), ElementsAre(L"\\A.BIN", L"\\B.BIN"));
    EXPECT_OK(m_manager->EndAccession(Id()));
}

// The two flags cover different things: nested allows subfolders, withFiles allows files. A
// refusal must come before anything is deleted.
TEST_F(DriveFiles, AFolderGoesWithWhatItHoldsOnlyWhenAsked) {
    m_player.Write(L"\\P\\F.TXT", Hex("01"));
    SetFileAttributesW(m_player.Path(L"\\P\\F.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
    m_player.Write(L"\\Q\\S\\G.TXT", Hex("02"));
    std::filesystem::create_directories(m_player.Path(L"\\E"));
    ASSERT_OK(m_manager->StartAccession(Id()));

    EXPECT_HR(RemoveFolder(L"\\MISSING", 0, 0), E_INVALIDARG);
    // P holds a file, so nested alone is not enough; Q below holds a subfolder, so withFiles alone
    // is not enough either.
    EXPECT_HR(RemoveFolder(L"\\P", 1, 0), E_INVALIDARG);
    EXPECT_HR(RemoveFolder(L"\\Q", 0, 1), E_INVALIDARG);
    EXPECT_THAT(OtherFiles(), ElementsAre(L"\\A.BIN", L"\\B.BIN", L"\\P\\F.TXT", L"\\Q\\S\\G.TXT"));

    EXPECT_OK(RemoveFolder(L"\\E", 0, 0));
    // The trailing backslash is accepted, and the read-only file inside does not stop the removal.
    EXPECT_OK(RemoveFolder(L"\\P\\", 0, 1));
    EXPECT_OK(RemoveFolder(L"\\Q", 1, 1));
    EXPECT_FALSE(IsFolder(L"\\E"));
    EXPECT_FALSE(IsFolder(L"\\P"));
    EXPECT_FALSE(IsFolder(L"\\Q"));
    EXPECT_THAT(OtherFiles(), ElementsAre(L"\\A.BIN", L"\\B.BIN"));
    EXPECT_OK(m_manager->EndAccession(Id()));
}

TEST_F(DriveFiles, AreMovedAndCopiedOverAnotherOnlyWhenAsked) {
    ASSERT_OK(m_manager->StartAccession(Id()));
    EXPECT_HR(Move(L"\\A.BIN", L"\\B.BIN", 0), E_INVALIDARG);
    EXPECT_HR(Copy(L"\\A.BIN", L"\\B.BIN", 0), E_INVALIDARG);
    // A missing source has its own code, apart from the E_INVALIDARG of a destination that exists,
    // and asking to replace does not change that.
    EXPECT_HR(Move(L"\\NONE.BIN", L"\\C.BIN", 0), 0x8004E008);
    EXPECT_HR(Copy(L"\\NONE.BIN", L"\\C.BIN", 1), 0x8004E008);
    EXPECT_EQ(m_player.Read(L"\\B.BIN"), Hex("03"));

    EXPECT_OK(Copy(L"\\A.BIN", L"\\C.BIN", 0));
    EXPECT_EQ(m_player.Read(L"\\C.BIN"), Hex("01 02"));
    // One byte goes over two: the old second byte must not remain behind the new content.
    EXPECT_OK(Copy(L"\\B.BIN", L"\\C.BIN", 1));
    EXPECT_EQ(m_player.Read(L"\\C.BIN"), Hex("03"));
    EXPECT_OK(Move(L"\\A.BIN", L"\\B.BIN", 1));
    EXPECT_EQ(m_player.Read(L"\\B.BIN"), Hex("01 02"));
    EXPECT_OK(Move(L"\\C.BIN", L"\\D.BIN", 0));
    EXPECT_THAT(OtherFiles(), ElementsAre(L"\\B.BIN", L"\\D.BIN"));
    EXPECT_EQ(m_player.Read(L"\\D.BIN"), Hex("03"));

    // A path that does not begin with a single backslash is the PC's.
    const std::wstring pc = m_pc / "COPY.BIN";
    EXPECT_OK(Copy(L"\\B.BIN", pc, 0));
    EXPECT_EQ(ReadAllBytes(pc), Hex("01 02"));
    // New bytes of another length, so that IN.BIN can match only if this PC file was read.
    WriteAllBytes(pc, Hex("04 05 06"));
    EXPECT_OK(Copy(pc, L"\\IN.BIN", 0));
    EXPECT_EQ(m_player.Read(L"\\IN.BIN"), Hex("04 05 06"));
    EXPECT_OK(m_manager->EndAccession(Id()));
}

TEST_F(DriveFiles, ThatCannotGoWhereTheyAreAskedToStayAsTheyWere) {
    ASSERT_OK(m_manager->StartAccession(Id()));
    EXPECT_HR(Copy(L"\\A.BIN", L"\\A.BIN", 1), 0x8004E00D);
    // Paths that differ only in case name the same file, so this too is a copy onto itself.
    EXPECT_HR(Copy(L"\\A.BIN", L"\\a.bin", 1), 0x8004E00D);
    // Unlike a copy, a move onto itself succeeds. It must not clear the destination first, since
    // that is also the source; the bytes are checked at the end.
    EXPECT_OK(Move(L"\\A.BIN", L"\\A.BIN", 1));
    EXPECT_HR(Move(L"\\B.BIN", L"\\NO\\B.BIN", 1), E_FAIL);
    // A missing folder answers E_FAIL when withFiles is 1, but E_INVALIDARG when both flags are 0,
    // as the test of removals shows.
    EXPECT_HR(RemoveFolder(L"\\NO", 0, 1), E_FAIL);
    // A file is no folder to be replaced or removed.
    EXPECT_HR(MakeFolder(L"\\A.BIN", 1, 0), E_FAIL);
    // Asking to replace must not delete a file that stands where the folder should go.
    EXPECT_HR(MakeFolder(L"\\A.BIN", 0, 1), E_FAIL);
    EXPECT_HR(RemoveFolder(L"\\A.BIN", 1, 1), E_FAIL);
    EXPECT_THAT(OtherFiles(), ElementsAre(L"\\A.BIN", L"\\B.BIN"));
    EXPECT_EQ(m_player.Read(L"\\A.BIN"), Hex("01 02"));
    EXPECT_EQ(m_player.Read(L"\\B.BIN"), Hex("03"));
    EXPECT_OK(m_manager->EndAccession(Id()));
}

TEST_F(DriveFiles, ACopyOntoAFullDriveSaysSo) {
    ASSERT_OK(m_manager->StartAccession(Id()));
    // The fixture has already written its files, so the space runs out just for the copy, which
    // needs two bytes.
    m_player.SetFreeSpace(0);
    EXPECT_HR(Copy(L"\\A.BIN", L"\\C.BIN", 0), 0x8004E018);
    EXPECT_OK(m_manager->EndAccession(Id()));
}

} // namespace
