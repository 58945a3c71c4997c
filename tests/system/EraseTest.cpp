// Erasing the player's medium through the manager: what each erase method takes, what it leaves, and the library
// that follows.
#include "tests/system/EditingHost.h"

using sim::EIo;
using testing::IsEmpty;

namespace {

// The fixture gives this cluster size to the simulated player, and AudioFolderOnDisk rounds with
// it, so the two must stay the same for the expected totals to hold.
constexpr ULONGLONG kCluster = 4096;
constexpr ULONGLONG kCapacity = 64 << 20;
constexpr const wchar_t* kTrack = L"\\TVRAUDIO\\10F00\\10000001.TVA";
constexpr const wchar_t* kNotes = L"\\NOTES.TXT";
constexpr const wchar_t* kPhoto = L"\\PHOTO\\2026\\SEA.JPG";

/// A committed library A(One), and files of the PC's own beside the player's audio folder.
class ErasingTheMedium : public CEditingHostTest {
protected:
    ErasingTheMedium() : CEditingHostTest({.clusterSize = kCluster}) {
        AddTrack(CreateGroup(L"A"), L"One");
        Check(Save());
        m_player.Write(kNotes, Hex("'notes'"));
        m_player.Write(kPhoto, Hex("FFD8 FFD9"));
        // Set after the write, so that one erase has to remove a read-only, hidden file and the
        // other has to leave both flags as they are.
        SetFileAttributesW(m_player.Path(kPhoto).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
        m_player.SetCapacity(kCapacity);
    }

    HRESULT Start(EKivEraseMethod method) { return m_manager->StartErasingMedium(Id(), method, &m_operation); }

    /// Waits until the erase is complete or has failed: its result, and both of its figures.
    HRESULT Wait() {
        // Stays E_PENDING, a failure code, if the status is never asked for, so a wait without an
        // answer can't pass for a success.
        HRESULT result = E_PENDING;
        EXPECT_TRUE(Eventually([&] {
            result = m_manager->GetRunningStatus(Id(), m_operation, &m_done, &m_total);
            // A failure ends the wait too, since an erase that has failed need not bring its done
            // figure up to the total.
            return FAILED(result) || m_done == m_total;
        }));
        return result;
    }

    /// Runs an erase to its end, which it reaches with the bytes to free that it says.
    void Erase(EKivEraseMethod method, ULONGLONG total) {
        // The caller works out the total before this start, so a figure taken from the files or
        // the free space describes the drive as it was before the erase.
        ASSERT_OK(Start(method));
        ASSERT_OK(Wait());
        EXPECT_EQ(m_total, total);
        EXPECT_EQ(m_done, m_total);
        ASSERT_OK(m_manager->EndErasingMedium(Id(), m_operation));
        EXPECT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_TRUE);
    }

    /// Of the files in the audio folder, in whole clusters.
    ULONGLONG AudioFolderOnDisk() const {
        ULONGLONG size = 0;
        for (const std::wstring& path : m_player.Files()) {
            if (path.starts_with(L"\\TVRAUDIO\\")) {
                // Rounds up to whole clusters: 1 byte counts as 4096, 4097 bytes as 8192, and an
                // empty file as 0.
                size += (m_player.Read(path).size() + kCluster - 1) / kCluster * kCluster;
            }
        }
        return size;
    }

    /// After an erase: the library is empty in memory and on the player, and takes new tracks.
    void ExpectAnEmptyLibraryThatWorks() {
        EXPECT_EQ(Outline(Root()), L"");
        EXPECT_OK(Save());
        // A new manager has nothing in memory, so the outline that follows comes from the player's
        // own files.
        Connect();
        EXPECT_EQ(Outline(Root()), L"");
        AddTrack(CreateGroup(L"X"), L"New");
        ASSERT_OK(Save());
        Connect();
        EXPECT_EQ(Outline(Root()), L"X(New)");
        // The new track gets the path that One had, so the numbering of audio files starts again
        // after an erase.
        EXPECT_TRUE(m_player.Has(kTrack));
    }

    // Start fills this in, and Wait and Erase use it, so it names the latest erase that was
    // started.
    LONG m_operation = 0;
    LONGLONG m_done = 0;
    LONGLONG m_total = 0;
};

TEST_F(ErasingTheMedium, RefusesEveryOtherMethodAndTouchesNothing) {
    const FileContents before = AllFiles();
    for (const LONG method : {0, 1, 3, 4, 16, 32, 10}) {
        SCOPED_TRACE(method);
        EXPECT_HR(Start(static_cast<EKivEraseMethod>(method)), E_FAIL);
    }
    // The method is a good one here; only the missing place for the operation's number causes the
    // refusal.
    EXPECT_HR(m_manager->StartErasingMedium(Id(), e_lErase_Full, nullptr), E_INVALIDARG);
    EXPECT_THAT(ChangedSince(before), IsEmpty());
    EXPECT_EQ(Outline(Root()), L"A(One)");

    // Nothing of the refused starts is left behind.
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    LONG second = 0;
    // One erase at a time: the second is turned away until the first has been ended, and the first
    // still runs to its end.
    EXPECT_HR(m_manager->StartErasingMedium(Id(), e_lErase_Full, &second), 0x8004E007);
    EXPECT_OK(Wait());
    EXPECT_OK(m_manager->EndErasingMedium(Id(), m_operation));
}

TEST_F(ErasingTheMedium, ThatCannotMeasureTheDriveDoesNotStart) {
    const FileContents before = AllFiles();
    m_player.Io().Fail({EIo::FreeSpace, 1});
    EXPECT_HR(Start(e_lErase_Full), E_FAIL);
    EXPECT_EQ(m_player.Io().FaultCount(), 1);
    EXPECT_THAT(ChangedSince(before), IsEmpty());
    EXPECT_EQ(Outline(Root()), L"A(One)");
    // The same erase now goes through, so the failed start has left no operation in its way.
    Erase(e_lErase_Full, kCapacity - m_player.FreeSpace());
}

TEST_F(ErasingTheMedium, NeedsATransaction) {
    ASSERT_OK(m_manager->EndTransaction(Id()));
    const FileContents before = AllFiles();
    EXPECT_HR(Start(e_lErase_Full), 0x8004E007);
    EXPECT_HR(Start(e_lErase_Audio_Dir), 0x8004E007);
    EXPECT_THAT(ChangedSince(before), IsEmpty());
}

TEST_F(ErasingTheMedium, OfTheAudioFolderLeavesTheDrivesOtherFiles) {
    // Measured first, because the files that make up the figure are gone after the erase.
    const ULONGLONG audio = AudioFolderOnDisk();
    const DWORD photoAttributes = GetFileAttributesW(m_player.Path(kPhoto).c_str());
    ASSERT_NE(photoAttributes & FILE_ATTRIBUTE_READONLY, 0);
    Erase(e_lErase_Audio_Dir, audio);

    EXPECT_FALSE(m_player.Has(kTrack));
    EXPECT_EQ(m_player.Read(kNotes), Hex("'notes'"));
    EXPECT_EQ(m_player.Read(kPhoto), Hex("FFD8 FFD9"));
    EXPECT_EQ(GetFileAttributesW(m_player.Path(kPhoto).c_str()), photoAttributes);
    ExpectAnEmptyLibraryThatWorks();
    EXPECT_EQ(m_player.Read(kNotes), Hex("'notes'"));
}

TEST_F(ErasingTheMedium, OfTheWholeDriveLeavesOnlyAnEmptyLibrary) {
    Erase(e_lErase_Full, kCapacity - m_player.FreeSpace());

    EXPECT_FALSE(m_player.Has(kNotes));
    // The folder must go as well, though the photo in it is read-only and hidden.
    EXPECT_FALSE(std::filesystem::exists(m_player.Path(L"\\PHOTO")));
    for (const std::wstring& path : m_player.Files()) {
        // What may remain is the database of the empty library; an audio file left behind would
        // fail here by its ending.
        EXPECT_TRUE(path.starts_with(L"\\TVRAUDIO\\") && path.ends_with(L".DAT")) << testing::PrintToString(path);
    }
    ExpectAnEmptyLibraryThatWorks();
}

TEST_F(ErasingTheMedium, ThatIsStoppedKeepsWhatItHasNotReached) {
    const std::size_t files = m_player.Files().size();
    // Holds the worker at its second delete, so the calls below meet an erase that is surely under
    // way.
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Delete, 2});
    ASSERT_OK(Start(e_lErase_Full));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_OK(m_manager->GetRunningStatus(Id(), m_operation, &m_done, &m_total));
    EXPECT_LT(m_done, m_total);
    // Ending too early is refused but does no harm: the operation stays, and the stop below still
    // finds it.
    EXPECT_HR(m_manager->EndErasingMedium(Id(), m_operation), E_PENDING);
    EXPECT_HR(m_manager->CancelOperation(Id(), m_operation), 0x8004E007);
    EXPECT_HR(m_manager->StopErasingMedium(Id(), m_operation + 1), E_INVALIDARG);
    EXPECT_HR(m_manager->EndErasingMedium(Id(), m_operation + 1), E_INVALIDARG);
    // The worker goes on to the next entry and finds that it is to stop.
    gate.Release();
    ASSERT_OK(m_manager->StopErasingMedium(Id(), m_operation));
    // The first stop has already closed the operation, so there is nothing left to stop.
    EXPECT_HR(m_manager->StopErasingMedium(Id(), m_operation), 0x8004E007);
    // Fewer files than before, yet not none: the erase was broken off in the middle, and nothing
    // is brought back.
    EXPECT_LT(m_player.Files().size(), files);
    EXPECT_FALSE(m_player.Files().empty());
    ExpectAnEmptyLibraryThatWorks();

    // The device's job has gone with the operation.
    Erase(e_lErase_Audio_Dir, AudioFolderOnDisk());
}

TEST_F(ErasingTheMedium, ThatFailsSaysSoAndIsEndedByAStop) {
    m_player.Io().Fail({.kind = EIo::Delete, .path = L"NOTES"}, ERROR_ACCESS_DENIED);
    ASSERT_OK(Start(e_lErase_Full));
    // ERROR_ACCESS_DENIED is 5, which as an HRESULT becomes 0x80070005, so the caller sees the
    // drive's own error.
    EXPECT_HR(Wait(), 0x80070005);
    // A failed erase stays open: it can't be ended, keeps reporting its error and blocks commits
    // until it is stopped.
    EXPECT_HR(m_manager->EndErasingMedium(Id(), m_operation), E_FAIL);
    EXPECT_HR(m_manager->GetRunningStatus(Id(), m_operation, &m_done, &m_total), 0x80070005);
    LONG commit = 0;
    EXPECT_HR(m_manager->CommitAllOperations(Id(), &commit), 0x8004E007);
    ASSERT_OK(m_manager->StopErasingMedium(Id(), m_operation));
    EXPECT_TRUE(m_player.Has(kNotes));
    // Takes the fault away before the library is saved and loaded again.
    m_player.Io().Reset();
    ExpectAnEmptyLibraryThatWorks();
}

TEST_F(ErasingTheMedium, IsGivenUpWithAPlayerThatIsUnplugged) {
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Delete, 2});
    ASSERT_OK(Start(e_lErase_Full));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_HR(m_manager->EndTransaction(Id()), 0x8004E007);
    // Unplugged while the delete is still held, so the worker finds the player gone in the middle
    // of its work.
    m_player.Unplug();
    gate.Release();
    ItemId root = 0;
    // The manager notices the loss in its own time, so the test waits until calls fail before it
    // plugs the player in again.
    EXPECT_TRUE(Eventually([&] { return FAILED(m_manager->GetRootItem(Id(), e_lItemTree_Group, &root)); }));
    m_player.Plug();
    Connect();
    // The total is worked out afresh, because the broken-off erase may already have freed some
    // space.
    Erase(e_lErase_Full, kCapacity - m_player.FreeSpace());
    EXPECT_FALSE(m_player.Has(kNotes));
    ExpectAnEmptyLibraryThatWorks();
}

TEST_F(ErasingTheMedium, MendsALibraryThatCannotBeRead) {
    SpoilTreeList();
    Connect();
    EXPECT_EQ(MediumProperty(e_lMediumProperty_FormatLegal).boolVal, VARIANT_FALSE);
    // The erase starts although the library is malformed, and Erase itself checks that the medium
    // is legal afterwards.
    Erase(e_lErase_Audio_Dir, AudioFolderOnDisk());
    EXPECT_EQ(m_player.Read(kNotes), Hex("'notes'"));
    ExpectAnEmptyLibraryThatWorks();
}

} // namespace
