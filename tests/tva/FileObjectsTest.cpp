#include "sim/player/ImportRedirector.h"
#include "sim/player/SimulatedPlayer.h"
#include "tests/support/RawBytes.h"
#include "tva/io/BasicFile.h"
#include "tva/io/BasicFileUtil.h"

using sim::EIo;

namespace {

using IFile = ITpdBasicFile;

constexpr HRESULT kIoError = HRESULT_FROM_WIN32(ERROR_IO_DEVICE);
constexpr DWORD kBlock = 16;

Bytes ReadNext(IFile& file, std::size_t size) {
    Bytes bytes(size);
    file.Read(bytes);
    return bytes;
}

class FileObjects : public testing::Test {
protected:
    std::unique_ptr<CTpdCachedFile> OpenCached(DWORD flags) {
        auto file = CTpdBasicFileUtil::CreateCachedFileInstance(kBlock, 4);
        file->Open(m_path, flags);
        m_player.Io().Reset();
        return file;
    }

    void Store(const Bytes& bytes) { m_player.Write(L"A.TVA", bytes); }
    Bytes Stored() { return m_player.Read(L"A.TVA"); }

    sim::CSimulatedPlayer m_player;
    const std::wstring m_path = m_player.DrivePath(L"A.TVA");
};

TEST_F(FileObjects, OnlyACreatingOpenMakesMissingFolders) {
    CTpdBasicFile file;
    const std::wstring path = m_player.DrivePath(L"A\\B\\C.TVA");
    EXPECT_FAILS(file.Open(path, kOpenForUpdate), 0x80070003);
    EXPECT_FAILS(file.Open(m_path, kOpenForUpdate), 0x80070002);
    EXPECT_FAILS(file.GetFilePointer(), 0x80070006);
    EXPECT_FALSE(m_player.Has(L"A"));

    file.Open(path, kCreateForWriting);
    EXPECT_FAILS(file.Open(m_path, kCreateForWriting), E_FAIL);
    file.Write(Hex("01 02"));
    file.Close();
    file.Close();
    EXPECT_EQ(m_player.Read(L"A\\B\\C.TVA"), Hex("01 02"));
    EXPECT_FAILS(file.Open(path, IFile::eOpenFlags_CreateNew | IFile::eOpenFlags_Write), 0x80070050);
}

TEST_F(FileObjects, PlainFileAnswersEachFailureAndKeepsItsPosition) {
    Store(Hex("01 02 03 04"));
    CTpdBasicFile file;
    file.Open(m_path, kOpenForReading);
    EXPECT_FAILS(file.Write(Hex("09")), E_ACCESSDENIED);
    EXPECT_FAILS(file.SetFilePointer(static_cast<IFile::EMoveMethod>(3), 1), E_FAIL);
    EXPECT_FAILS(ReadNext(file, 10), E_FAIL);
    file.MoveTo(0); // must not be taken for a move to where the file stands
    EXPECT_EQ(ReadNext(file, 2), Hex("01 02"));
    file.Close();

    file.Open(m_path, kOpenForUpdate);
    m_player.Io().Shorten({EIo::Write, 1});
    m_player.Io().Fail({EIo::Flush});
    EXPECT_FAILS(file.Write(Hex("05 06")), E_FAIL);
    EXPECT_EQ(file.GetFilePointer(), 1);
    EXPECT_FAILS(file.FlushBuffer(), kIoError);
}

TEST_F(FileObjects, PropertiesHaveOneTypeEach) {
    const auto file = OpenCached(kCreateForWriting);
    file->MoveTo(40);
    file->SetFileProperty(IFile::eFileProp_FileSize, 100ULL);
    EXPECT_EQ(file->GetFilePointer(), 40);
    file->SetFileProperty(IFile::eFileProp_FileSize, 30ULL);
    EXPECT_EQ(file->GetFilePointer(), 30);
    EXPECT_EQ(file->Size(), 30);
    EXPECT_FAILS(file->GetFileProperty(IFile::eFileProp_FileSize).Get<bool>(), E_UNEXPECTED);

    EXPECT_EQ(file->GetFileProperty(IFile::eFileProp_FilePath).Get<std::wstring>(), m_path);
    EXPECT_FAILS(file->SetFileProperty(IFile::eFileProp_FilePath, m_path), E_INVALIDARG);
    EXPECT_FAILS(file->SetFileProperty(static_cast<IFile::EFileProp>(9), true), S_OK);
    for (const bool readOnly : {true, false}) {
        file->SetFileProperty(IFile::eFileProp_ReadOnly, readOnly);
        EXPECT_EQ(file->GetFileProperty(IFile::eFileProp_ReadOnly).Get<bool>(), readOnly);
    }
}

TEST_F(FileObjects, MovesOverlappingRangesBothWays) {
    const Bytes data = Noise(100000);
    const Bytes edge(10, 0xEE);
    Store(Joined({data, edge}));
    CTpdBasicFile file;
    file.Open(m_path, kOpenForUpdate);
    CTpdBasicFileUtil::MoveDataBlock(file, 0, data.size(), 10);
    file.MoveTo(0);
    EXPECT_EQ(ReadNext(file, 100010), Joined({Copied(ByteView(data).first(10)), data}));
    CTpdBasicFileUtil::MoveDataBlock(file, 10, data.size(), -10);
    file.Close();
    EXPECT_EQ(Stored(), Joined({data, Copied(ByteView(data).last(10))}));
}

void ApplyRandomSteps(IFile& cached, IFile& plain, bool canRead, unsigned seed) {
    std::mt19937 random(seed);
    for (int step = 0; step < 300; ++step) {
        const std::size_t size = random() % (random() % 4 == 0 ? 5 * kBlock : kBlock);
        const unsigned kind = random() % 10;
        const ULONGLONG target = random() % (plain.Size() + 2 * kBlock);
        const Bytes data = Noise(size, random());
        if (kind < 4) {
            cached.Write(data);
            plain.Write(data);
        } else if (kind < 7) {
            cached.MoveTo(target);
            plain.MoveTo(target);
            if (target > plain.Size()) {
                plain.SetEOF();
            }
        } else if (kind == 7) {
            cached.SetEOF();
            plain.SetEOF();
        } else if (canRead && plain.GetFilePointer() + size <= plain.Size()) {
            ASSERT_EQ(ReadNext(cached, size), ReadNext(plain, size));
        }
        ASSERT_EQ(cached.GetFilePointer(), plain.GetFilePointer());
        ASSERT_EQ(cached.Size(), plain.Size());
    }
}

TEST_F(FileObjects, CachedFileAgreesWithThePlainOne) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        const bool canRead = seed % 2 == 0;
        Store(Noise(100, seed));
        m_player.Write(L"PLAIN.TVA", Noise(100, seed));
        const auto cached = OpenCached(canRead ? kOpenForUpdate : DWORD{IFile::eOpenFlags_Write});
        CTpdBasicFile plain;
        plain.Open(m_player.DrivePath(L"PLAIN.TVA"), kOpenForUpdate);
        ASSERT_NO_FATAL_FAILURE(ApplyRandomSteps(*cached, plain, canRead, seed));
        cached->Close();
        plain.Close();
        ASSERT_EQ(Stored(), m_player.Read(L"PLAIN.TVA"));
    }
}

TEST_F(FileObjects, RunsOfWholeBlocksCostOneCall) {
    const Bytes data = Noise(100 * kBlock + 8);
    auto file = OpenCached(kCreateForWriting);
    file->Write(ByteView(data).first(3));
    file->Write(ByteView(data).subspan(3));
    EXPECT_EQ(m_player.Io().Count(EIo::Write), 2); // the first block and the run; the last half block waits
    file->Close();

    file = OpenCached(kOpenForReading);
    file->MoveTo(3);
    EXPECT_EQ(ReadNext(*file, data.size() - 3), Copied(ByteView(data).subspan(3)));
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 1);
    EXPECT_FAILS(ReadNext(*file, 1), E_FAIL);
}

TEST_F(FileObjects, TheLeastRecentlyUsedOfThreeBlocksMakesRoom) {
    Store(Noise(4 * kBlock));
    const auto file = OpenCached(kOpenForReading);
    for (const int block : {0, 1, 2, 0, 3, 0, 2, 1}) {
        file->MoveTo(block * kBlock);
        ReadNext(*file, 1);
    }
    EXPECT_EQ(m_player.Io().Count(EIo::Read), 5);
}

TEST_F(FileObjects, AFailedWriteBackIsAnsweredAndCanBeRepeated) {
    const auto file = OpenCached(kCreateForWriting);
    file->Write(Hex("'abcd'"));
    file->MoveTo(1);
    EXPECT_FAILS(ReadNext(*file, 1), E_ACCESSDENIED);
    EXPECT_FAILS(file->SetFilePointer(IFile::eMoveMethod_Current, -2), HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK));

    m_player.Io().Fail({EIo::Write, 1});
    m_player.Io().Fail({EIo::Write, 2});
    EXPECT_FAILS(file->Write(Hex("'X'")), kIoError);
    EXPECT_FAILS(file->Close(), kIoError);
    file->Write(Hex("'X'"));
    file->Close();
    EXPECT_EQ(Stored(), Hex("'aXcd'"));
    EXPECT_FAILS(file->Write(Hex("00")), E_FAIL);
}

TEST(BlockPool, ReusesFreedBlocksOfTheSameSizeInOrder) {
    CTpdVAMemory pool;
    BYTE* const first = pool.Alloc(0x1000);
    BYTE* const second = pool.Alloc(0x1000);
    BYTE foreign = 0;
    pool.Free(&foreign);
    pool.Free(second);
    pool.Free(first);
    EXPECT_THAT(static_cast<void*>(pool.Alloc(0x2000)), testing::Not(testing::AnyOf(first, second, nullptr)));
    {
        sim::CImportRedirector imports;
        struct SNoMemory {
            static LPVOID WINAPI Allocate(LPVOID, SIZE_T, DWORD, DWORD) { return nullptr; }
        };
        imports.Redirect("VirtualAlloc", &SNoMemory::Allocate);
        EXPECT_TRUE(pool.Alloc(0x1000) == nullptr);
        EXPECT_FAILS(CPooledBlock(0x1000), E_OUTOFMEMORY);
    }
    EXPECT_TRUE(pool.Alloc(0x1000) == second);
    EXPECT_TRUE(pool.Alloc(0x1000) == first);
    first[0xFFF] = 1; // committed again
}

} // namespace
