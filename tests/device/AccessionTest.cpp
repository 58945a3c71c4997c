#include "platform/Bstr.h"
#include "platform/Thread.h"
#include "sim/player/ImportRedirector.h"
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::Each;
using testing::ElementsAre;

namespace {

class Accession : public CAccessedPlayerTest {
protected:
    CHandle OpenAccessionMutex() const {
        const std::wstring name = L"Global\\" + m_deviceId + L"Tolvo_CTolvoProtocolWrapper_StartAccession";
        return CHandle(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str()));
    }

    static bool IsFreeForOthers(const CHandle& mutex) {
        bool free = false;
        CThread other;
        Check(other.Start([&] { free = WaitForSingleObject(mutex.Get(), 0) == 0 && ReleaseMutex(mutex.Get()); }));
        other.Join();
        return free;
    }

    /// Every call that needs the accession, with sound arguments.
    std::vector<HRESULT> CallEverything(LPCWSTR id, LONG file) {
        const BYTE byte = 0;
        LONG number = 0;
        ULONG size = 0;
        LONGLONG big = 0;
        DATE date = 0;
        CBstr text;
        CTaskArray<BYTE> block;
        return {m_protocol.CommitModification(id, &number),
                m_protocol.CommitModification2(id, 1, &number),
                m_protocol.GetModifyingStatus(id, 1, &big, &big),
                m_protocol.StopModifying(id, 1),
                m_protocol.CreateDirectory(id, L"\\D", TRUE, TRUE),
                m_protocol.RemoveDirectory(id, L"\\", TRUE, TRUE),
                m_protocol.CreateFile(id, L"\\A", e_lFileAccess_ReadWrite, e_lFileOpen_CreateAlways, &number),
                m_protocol.ReadFile(id, file, 1, &size, block.Put(1)),
                m_protocol.StartAsyncWriteFile(id, file, 1, e_lConsecutive_Normal, &number),
                m_protocol.AsyncWriteFile(id, file, 1, &byte, &size),
                m_protocol.EndAsyncWriteFile(id, file),
                m_protocol.GetPosition(id, file, &big),
                m_protocol.SetPosition(id, file, 0, e_lFileOrigin_Begin),
                m_protocol.SetEndOfFile(id, file),
                m_protocol.InsertWriteFile(id, file, 0, e_lFileOrigin_Begin, 1, &byte, &size),
                m_protocol.TruncateFile(id, file, 1, e_lFileOrigin_Begin),
                m_protocol.CloseFile(id, file),
                m_protocol.GetFileSize(id, L"\\A", &big),
                m_protocol.GetFileTime(id, L"\\A", &date, &date, &date),
                m_protocol.GetFileAttribute(id, L"\\A", &number),
                m_protocol.SetFileAttribute(id, L"\\A", 1),
                m_protocol.GetVolumeLabel(id, text.Put()),
                m_protocol.SetVolumeLabel(id, L"X"),
                m_protocol.MoveFile(id, L"\\A", L"\\B", TRUE),
                m_protocol.CopyFile(id, L"\\A", L"\\B", TRUE),
                m_protocol.DeleteFile(id, L"\\A"),
                m_protocol.FindFirstFile(id, L"\\*", text.Put(), &number),
                m_protocol.FindNextFile(id, 1, text.Put()),
                m_protocol.FindClose(id, 1),
                m_protocol.IsFileExist(id, L"\\A", &number),
                m_protocol.GetErasingStatus(id, 1, &big, &big),
                m_protocol.StopErasingMedium(id, 1),
                m_protocol.EndErasingMedium(id, 1),
                m_protocol.EndAccession(id)};
    }
};

TEST_F(Accession, IsCountedAndBelongsToNoThread) {
    EXPECT_OK(m_protocol.StartAccession(Id()));
    EXPECT_OK(m_protocol.EndAccession(Id()));
    EXPECT_TRUE(OpenAccessionMutex());
    CThread other;
    ASSERT_OK(other.Start([&] { EXPECT_OK(m_protocol.EndAccession(Id())); }));
    other.Join();
    EXPECT_HR(m_protocol.EndAccession(Id()), 0x8004E007);
    ASSERT_OK(other.Start([&] { EXPECT_OK(m_protocol.StartAccession(Id())); }));
    EXPECT_TRUE(other.Wait(30'000));
}

TEST_F(Accession, KeepsOthersOutUntilItEndsOrThePlayerGoes) {
    const CHandle mutex = OpenAccessionMutex();
    EXPECT_FALSE(IsFreeForOthers(mutex));
    EXPECT_OK(m_protocol.EndAccession(Id()));
    EXPECT_TRUE(IsFreeForOthers(mutex));

    EXPECT_OK(m_protocol.StartAccession(Id()));
    EXPECT_OK(m_protocol.StartAccession(Id()));
    m_player.Unplug();
    ULONG failed = 0;
    DeviceList devices;
    EXPECT_OK(m_protocol.GetDeviceList(MAXDWORD, failed, devices));
    EXPECT_TRUE(IsFreeForOthers(mutex));
}

TEST_F(Accession, ThatSomebodyElseKeepsIsPending) {
    ASSERT_OK(m_protocol.EndAccession(Id()));
    {
        CImportRedirector imports;
        imports.Redirect<decltype(WaitForSingleObject)>(
            "WaitForSingleObject", [](HANDLE object, DWORD timeoutMs) WINAPI -> DWORD {
                return timeoutMs == 60'000 ? WAIT_TIMEOUT : WaitForSingleObjectEx(object, timeoutMs, FALSE);
            });
        EXPECT_HR(m_protocol.StartAccession(Id()), E_PENDING);
    }
    EXPECT_HR(m_protocol.DeleteFile(Id(), L"\\A"), 0x8004E007);
    EXPECT_OK(m_protocol.StartAccession(Id()));
    EXPECT_OK(m_protocol.EndAccession(Id()));
    EXPECT_FALSE(OpenAccessionMutex());
}

TEST_F(Accession, NothingReachesTheDriveWithoutIt) {
    m_player.Write(L"A", Hex("01 02"));
    LONG file = 0;
    ASSERT_OK(m_protocol.CreateFile(Id(), L"\\A", e_lFileAccess_ReadWrite, e_lFileOpen_OpenExisting, &file));
    ASSERT_OK(m_protocol.EndAccession(Id()));
    EXPECT_THAT(CallEverything(nullptr, file), Each(E_INVALIDARG));
    EXPECT_THAT(CallEverything(L"{nobody}", file), Each(E_KIV_DEVICENOTFOUND));
    EXPECT_THAT(CallEverything(Id(), file), Each(E_KIV_INVALIDSTATE));
    EXPECT_THAT(m_player.Files(), ElementsAre(L"\\A"));
    EXPECT_EQ(m_player.Read(L"A"), Hex("01 02"));
}

} // namespace
