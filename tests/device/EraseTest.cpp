#include "sim/player/ImportRedirector.h"
#include "tests/device/AttachedPlayer.h"

using namespace sim;
using testing::ElementsAre;

namespace {

constexpr LONGLONG kCluster = 4096;

class Erase : public CAccessedPlayerTest {
protected:
    Erase() : CAccessedPlayerTest({.clusterSize = kCluster}) {
        m_player.Write(L"TVRAUDIO\\10F00\\1.TVA", Bytes(kCluster + 1));
        m_player.Write(L"TVRAUDIO\\10F00\\2.TVA", Bytes(kCluster + 1));
        m_player.Write(L"PHOTO.JPG", Bytes(10));
        SetFileAttributesW(m_player.Path(L"TVRAUDIO\\10F00\\1.TVA").c_str(), FILE_ATTRIBUTE_READONLY);
    }

    HRESULT Start(EKivEraseMethod method) { return m_protocol.StartErasingMedium(Id(), method, &m_job); }
    HRESULT Status() { return m_protocol.GetErasingStatus(Id(), m_job, &m_done, &m_total); }
    HRESULT Stop() { return m_protocol.StopErasingMedium(Id(), m_job); }

    /// As a caller does: polls until the erase is complete or has failed, and ends it.
    HRESULT Finish() {
        EXPECT_TRUE(Eventually([&] { return FAILED(Status()) || m_done == m_total; }));
        return m_protocol.EndErasingMedium(Id(), m_job);
    }

    LONG m_job = 0;
    LONGLONG m_done = 0;
    LONGLONG m_total = 0;
};

TEST_F(Erase, AFullOneEmptiesTheDrive) {
    ASSERT_OK(Start(e_lErase_Full));
    EXPECT_OK(Finish());
    EXPECT_EQ(m_total, 5 * kCluster);
    EXPECT_TRUE(std::filesystem::is_empty(m_player.Path()));
    EXPECT_HR(Status(), E_FAIL);
    ASSERT_OK(Start(e_lErase_Full));
    EXPECT_OK(Finish());
}

TEST_F(Erase, TheAudioFolderGoesAloneAndMayBeMissing) {
    for (const LONGLONG total : {4 * kCluster, 0LL}) {
        ASSERT_OK(Start(e_lErase_Audio_Dir));
        EXPECT_OK(Finish());
        EXPECT_EQ(m_total, total);
        EXPECT_FALSE(m_player.Has(L"TVRAUDIO"));
        EXPECT_THAT(m_player.Files(), ElementsAre(L"\\PHOTO.JPG"));
    }
}

TEST_F(Erase, ShowsItsProgressAndKeepsOthersOut) {
    const CIoGate gate = m_player.Io().Hold({EIo::Delete, 2});
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_OK(Status());
    EXPECT_EQ(m_done, 2 * kCluster);
    LONG second = 0;
    EXPECT_HR(m_protocol.StartErasingMedium(Id(), e_lErase_Full, &second), E_PENDING);
    EXPECT_HR(m_protocol.EndErasingMedium(Id(), m_job), 0x8004E007);
    EXPECT_HR(m_protocol.StopErasingMedium(Id(), m_job + 1), E_HANDLE);
    gate.Release();
    EXPECT_OK(Stop());
    EXPECT_HR(Stop(), 0x8004E007);
}

TEST_F(Erase, AStopEndsTheWorkAtTheNextEntry) {
    static const CIoGate* s_gate;
    static decltype(&WaitForSingleObject) s_wait;
    const CIoGate gate = m_player.Io().Hold({EIo::Delete, 1});
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    ASSERT_TRUE(gate.WaitUntilReached());
    // The worker goes on just when the stop has begun to wait for it.
    s_gate = &gate;
    CImportRedirector program;
    s_wait = program.Redirect(
        "WaitForSingleObject", +[](HANDLE object, DWORD timeoutMs) WINAPI {
            if (GetThreadId(object) != 0) {
                s_gate->Release();
            }
            return s_wait(object, timeoutMs);
        });
    EXPECT_OK(Stop());
    EXPECT_EQ(m_player.Files().size(), 2);
}

TEST_F(Erase, AFailureIsNotHiddenByTheFreeSpace) {
    // Every byte is free by the time that the last folder refuses to go.
    m_player.Io().Fail({EIo::Delete, 4}, ERROR_ACCESS_DENIED);
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    EXPECT_HR(Finish(), 0x80070005);
    EXPECT_HR(Status(), 0x80070005);
    EXPECT_EQ(m_done, m_total);
    EXPECT_OK(Stop());
}

TEST_F(Erase, AFreeSpaceThatCannotBeMeasuredIsAFailureOfItsOwn) {
    m_player.Io().Fail({EIo::Delete, 1}, ERROR_ACCESS_DENIED);
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    ASSERT_TRUE(Eventually([&] { return Status() == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED); }));
    m_player.Io().Fail({EIo::FreeSpace});
    EXPECT_HR(Status(), E_FAIL);
    EXPECT_EQ(m_total, 4 * kCluster);
    EXPECT_EQ(m_done, 0);
    m_player.Io().Reset();
    EXPECT_HR(Status(), 0x80070005);
    EXPECT_OK(Stop());
}

TEST_F(Erase, ADeleteThatFailsWithoutAReasonIsStillAFailure) {
    CImportRedirector program;
    program.Redirect<decltype(DeleteFileW)>("DeleteFileW", [](LPCWSTR) WINAPI -> BOOL {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    });
    ASSERT_OK(Start(e_lErase_Full));
    EXPECT_HR(Finish(), E_FAIL);
}

TEST_F(Erase, OnceSeenCompleteItStaysComplete) {
    const CIoGate gate = m_player.Io().Hold({EIo::Delete, 3});
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    ASSERT_TRUE(gate.WaitUntilReached());
    EXPECT_OK(Status());
    EXPECT_EQ(m_done, m_total);
    m_player.Remove(L"PHOTO.JPG"); // more space comes free, as it does with a folder's own clusters
    EXPECT_OK(Status());
    EXPECT_EQ(m_done, m_total);
}

/// Wine makes no junctions, so the folder "LINK" is made to look like one. What it holds stands for files on the PC.
class Link : public Erase {
protected:
    Link() {
        m_player.Write(L"TVRAUDIO\\LINK\\OWN.DOC", Bytes(10));
        s_findNext = m_program.Redirect("FindNextFileW", FindNext);
        s_getAttributes = m_program.Redirect("GetFileAttributesW", GetAttributes);
        s_removeFolder = m_program.Redirect("RemoveDirectoryW", RemoveFolder);
    }

    ~Link() override { EXPECT_THAT(m_player.Files(), testing::Contains(L"\\OWN\\OWN.DOC")); }

private:
    static bool IsLink(std::wstring_view path) { return path.ends_with(L"LINK") || path.ends_with(L"LINK\\"); }

    static BOOL WINAPI FindNext(HANDLE search, WIN32_FIND_DATAW* entry) {
        const BOOL found = s_findNext(search, entry);
        entry->dwFileAttributes |= found && IsLink(entry->cFileName) ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
        return found;
    }

    static DWORD WINAPI GetAttributes(LPCWSTR path) {
        return s_getAttributes(path) | (IsLink(path) ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    }

    static BOOL WINAPI RemoveFolder(LPCWSTR path) {
        if (!IsLink(path)) {
            return s_removeFolder(path);
        }
        return MoveFileW(L"E:\\TVRAUDIO\\LINK", L"E:\\OWN");
    }

    static inline decltype(&FindNextFileW) s_findNext;
    static inline decltype(&GetFileAttributesW) s_getAttributes;
    static inline decltype(&RemoveDirectoryW) s_removeFolder;
    CImportRedirector m_program;
};

TEST_F(Link, IsNeitherErasedNorMeasuredThrough) {
    ASSERT_OK(Start(e_lErase_Audio_Dir));
    EXPECT_OK(Finish());
    EXPECT_EQ(m_total, 4 * kCluster);
}

TEST_F(Link, IsNotEnteredByAFolderRemoval) {
    m_player.Io().Fail({EIo::Move, 1}); // the link refuses to go
    EXPECT_HR(m_protocol.RemoveDirectory(Id(), L"\\TVRAUDIO\\LINK", TRUE, TRUE), E_FAIL);
    EXPECT_OK(m_protocol.RemoveDirectory(Id(), L"\\TVRAUDIO", TRUE, TRUE));
}

} // namespace
