// The error records and the trace of the file objects and the container: what a support engineer reads after a track
// file failed.
#include "platform/Text.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/foundation/LibraryLog.h"
#include "tests/support/RawBytes.h"
#include "tva/container/BasicTvaFile.h"
#include "tva/io/BasicFile.h"
#include "tva/io/BasicFileUtil.h"

using namespace Tpd::TVA;
using sim::EIo;
using testing::ElementsAre;
using IFile = ITpdBasicFile;

namespace {

constexpr HRESULT kIoError = HRESULT_FROM_WIN32(ERROR_IO_DEVICE);

struct SStep {
    const char* what;
    std::function<void()> run;
    HRESULT expected;
    std::vector<std::string> records;
};

class LogTexts : public testing::Test {
protected:
    void Run(std::initializer_list<SStep> steps) {
        for (const SStep& step : steps) {
            EXPECT_HR(Guarded(step.run), step.expected) << step.what;
            EXPECT_EQ(m_log.NewErrorRecords(), step.records) << step.what;
        }
    }

    sim::CSimulatedPlayer m_player;
    const std::wstring m_path = m_player.DrivePath(L"A.TVA");
    const std::string m_narrowPath = ToNarrow(m_path);
    CLibraryLog m_log{"CTpdBasicFile", SMethod::kUsualLevel};
};

TEST_F(LogTexts, ThePlainFileRecordsEachFailure) {
    CTpdBasicFile file;
    Bytes ten(10);
    Run({
        {"missing",
         [&] { file.Open(m_path, kOpenForUpdate); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         {"[CTpdBasicFile::Open] Open Failed.[0x80070002]"}},
        {"closed",
         [&] { file.GetFilePointer(); },
         HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE),
         {"[CTpdBasicFile::GetFilePointer] Invalid File Handle."}},
        {"open", [&] { m_player.Write(L"A.TVA", Hex("01 02 03 04")), file.Open(m_path, kOpenForReading); }, S_OK},
        {"open twice",
         [&] { file.Open(m_path, kOpenForReading); },
         E_FAIL,
         {"[CTpdBasicFile::Open] Invalid File Handle."}},
        {"write without access",
         [&] { file.Write(Hex("01")); },
         E_ACCESSDENIED,
         {"[CTpdBasicFile::Write] ! m_OpenFlags & ITpdBasicFile::eOpenFlags_Write",
          "[CTpdBasicFile::Write] WriteFile() Failed.[5]"}},
        {"short read", [&] { file.Read(ten); }, E_FAIL, {"[CTpdBasicFile::Read] dwRead(4) != ReadSize(10)"}},
        {"move method",
         [&] { file.SetFilePointer(static_cast<IFile::EMoveMethod>(3), 0); },
         E_FAIL,
         {"[CTpdBasicFile::SetFilePointer] eMoveMethod is invalid value.(3)"}},
        {"path", [&] { file.SetFileProperty(IFile::eFileProp_FilePath, m_path); }, E_INVALIDARG},
        {"reopen", [&] { file.Close(), file.Open(m_path, kOpenForUpdate); }, S_OK},
        {"no data",
         [&] { file.Write(ByteView(static_cast<const BYTE*>(nullptr), 4)); },
         E_POINTER,
         {"[CTpdBasicFile::Write] pWriteData is null."}},
        {"short write",
         [&] {
             m_player.Io().Shorten({EIo::Write, 1}), file.Write(Hex("05 06"));
         },
         E_FAIL,
         {"[CTpdBasicFile::Write] dwWroteSize(1) != WriteSize(2)"}},
        {"flush",
         [&] {
             m_player.Io().Fail({EIo::Flush, 1}), file.FlushBuffer();
         },
         kIoError,
         {"[CTpdBasicFile::FlushBuffer] FlushFileBuffers() Failed.[1117]"}},
    });
}

TEST_F(LogTexts, EachLayerOfATrackFileNamesItsFailure) {
    CBasicTvaFile file;
    Bytes head = Joined({Hex("'KQ3' 01 00 40 FF FF 00*24 03 00 D9 00"), Bytes(28, 0x48)});
    const auto open = [&](const Bytes& bytes) {
        m_player.Write(L"A.TVA", bytes);
        file.Open(m_path, kOpenForReading);
    };
    Run({
        {"missing",
         [&] { file.Open(m_path, kOpenForReading); },
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         {"[CTpdBasicFile::Open] Open Failed.[0x80070002]",
          "[CTpdCachedFile::Open] m_pFile->Open(\"" + m_narrowPath + "\") failed.[0x80070002]",
          "[Tpd::TVA::CBasicTvaFile::Open] m_pBasicFile->Open() failed.[0x80070002]"}},
        {"closed",
         [&] { file.WriteAudioData(0, Hex("00")); },
         E_FAIL,
         {"[Tpd::TVA::CBasicTvaFile::WriteAudioData] m_pBasicFile is null."}},
        {"no identifier",
         [&] { open(Patched(head, 0, "00")); },
         E_UNEXPECTED,
         {"[Tpd::TVA::CBasicTvaFile::Open] m_AudioHead.DHID is not \"KQ3\"."}},
        {"no codec",
         [&] { open(Patched(head, 32, "00 00 00 00")); },
         E_UNEXPECTED,
         {"[Tpd::TVA::CBasicTvaFile::Open] m_AudioHead.DHID is not \"KQ3\"."}},
        {"header too large",
         [&] { open(Patched(head, 5, "C1")); },
         E_UNEXPECTED,
         {"[Tpd::TVA::CBasicTvaFile::Open] m_AudioHead.DHSize < sizeof(m_AudioHead)"}},
        {"header cut short",
         [&] { open(Patched(head, 5, "41")); },
         E_FAIL,
         {"[CTpdCachedFile::Read] m_HeadPos + ReadSize > m_FileSize",
          "[Tpd::TVA::CBasicTvaFile::Open] m_pBasicFile->Read() failed.[0x80004005]"}},
        {"open", [&] { open(head); }, S_OK},
        {"open twice",
         [&] { file.Open(m_path, kOpenForReading); },
         E_FAIL,
         {"[Tpd::TVA::CBasicTvaFile::Open] Basic file is already exist."}},
    });
}

TEST_F(LogTexts, TheCachedFileRecordsWhatItRefuses) {
    CTpdCachedFile file;
    Bytes one(1);
    Run({
        {"closed move", [&] { file.MoveTo(0); }, E_FAIL, {"[CTpdCachedFile::SetFilePointer] m_pFile is null."}},
        {"closed end", [&] { file.SetEOF(); }, E_FAIL, {"[CTpdCachedFile::SetEOF] m_pFile is null."}},
        {"closed size", [&] { file.Size(); }, E_FAIL, {"[CTpdCachedFile::GetFileProperty] Invalid File Handle."}},
        {"closed resize",
         [&] { file.SetFileProperty(IFile::eFileProp_FileSize, 1ULL); },
         E_FAIL,
         {"[CTpdCachedFile::SetFileProperty] Invalid File Handle."}},
        {"closed write", [&] { file.Write(Hex("00")); }, E_FAIL},
        {"open", [&] { m_player.Write(L"A.TVA", Hex("01")), file.Open(m_path, kOpenForUpdate); }, S_OK},
        {"open twice",
         [&] { file.Open(m_path, kOpenForUpdate); },
         S_OK,
         {"[CTpdCachedFile::Open] m_pFile is not null."}},
        {"past the end",
         [&] { file.MoveTo(1), file.Read(one); },
         E_FAIL,
         {"[CTpdCachedFile::Read] m_HeadPos + ReadSize > m_FileSize"}},
    });
}

TEST_F(LogTexts, OpeningTracesTheMoveToTheStart) {
    m_player.Write(L"A.TVA", Hex("01"));
    CTpdBasicFile file;
    file.Open(m_path, kOpenForReading);

    EXPECT_THAT(m_log.TraceLines(),
                ElementsAre(kEntry + " CTpdBasicFile::Open()", kBar + kEntry + " CTpdBasicFile::SetFilePointer()",
                            kBar + kExit + " CTpdBasicFile::SetFilePointer() : return 0x00000000 [0]",
                            kExit + " CTpdBasicFile::Open() : return 0x00000000 [0]"));
}

} // namespace
