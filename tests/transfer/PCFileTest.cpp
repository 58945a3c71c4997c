#include "tests/support/Testing.h"
#include "transfer/local/PCFileJpeg.h"

namespace fs = std::filesystem;

namespace {

class PCFile : public testing::Test {
protected:
    PCFile() {
        WriteAllBytes(m_source, Hex("'new'"));
        WriteAllBytes(m_destination, Hex("'older'"));
        fs::last_write_time(m_source, fs::last_write_time(m_source) - std::chrono::hours(1000));
        m_sourceTime = fs::last_write_time(m_source);
    }

    ~PCFile() override {
        for (const std::wstring& path : {m_source, m_destination}) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }

    static void MakeReadOnly(const std::wstring& path) { CPCFile(path).SetFileAttributes(FILE_ATTRIBUTE_READONLY); }
    static bool IsReadOnly(const std::wstring& path) {
        return (CPCFile(path).GetFileAttributes() & FILE_ATTRIBUTE_READONLY) != 0;
    }

    void ExpectSourceArrived() const {
        EXPECT_EQ(ReadAllBytes(m_destination), Hex("'new'"));
        EXPECT_EQ(fs::last_write_time(m_destination), m_sourceTime);
    }

    CTempFolder m_folder;
    const std::wstring m_source = m_folder / "source";
    const std::wstring m_destination = m_folder / "destination";
    fs::file_time_type m_sourceTime;
};

TEST_F(PCFile, APathNeedsADriveLetterExceptThatAPictureMayBeOnTheNetwork) {
    EXPECT_EQ(CPCFile(L"e:\\a").GetDriveLetter(), L'E');
    EXPECT_EQ(CPCFile().GetDriveLetter(), L'\0');
    for (const auto* path : {L"", L"\\a", L"1:\\a", L"[:\\a"}) {
        EXPECT_FAILS(CPCFile(path).Open(GENERIC_READ, OPEN_EXISTING), 0x8004E005);
        EXPECT_FAILS(CPCFileJpeg(path).Open(GENERIC_READ, OPEN_EXISTING), 0x8004E005);
    }
    const std::wstring networkStyle = L"\\\\?\\" + m_source;
    EXPECT_FAILS(CPCFile(networkStyle).Open(GENERIC_READ, OPEN_EXISTING), 0x8004E005);
    CPCFileJpeg(networkStyle).CopyTo(m_destination);
    ExpectSourceArrived();
}

TEST_F(PCFile, OnlyADispositionThatCreatesMakesTheFolders) {
    for (const DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS}) {
        const fs::path top = m_folder / std::to_string(disposition);
        CPCFile file(top / "below" / "file");
        EXPECT_FAILS(file.Open(GENERIC_READ, OPEN_EXISTING), 0x8004E016);
        EXPECT_FALSE(fs::exists(top));
        file.Open(GENERIC_WRITE, disposition);
        EXPECT_TRUE(fs::is_regular_file(top / "below" / "file"));
    }
    EXPECT_FAILS(CPCFile(L"name").Open(GENERIC_WRITE, CREATE_ALWAYS), 0x8004E013);
    EXPECT_FAILS(CPCFile(m_source + L"\\file").Open(GENERIC_WRITE, CREATE_ALWAYS), 0x8004E016);
}

TEST_F(PCFile, ReadsWritesAndCutsAtItsPosition) {
    CPCFile file(m_destination);
    file.Open(GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
    file.Seek(-3, FILE_END);
    EXPECT_EQ(file.Write(Hex("'XY'")), 2U);
    EXPECT_EQ(file.GetPosition(), 4U);
    file.SetEndOfFile();
    file.Seek(-3, FILE_CURRENT);
    Bytes buffer(5);
    EXPECT_EQ(file.Read(buffer), 3U);
    EXPECT_EQ(buffer, Hex("'lXY' 00 00"));
    EXPECT_FAILS(file.Seek(-1, FILE_BEGIN), 0x8004E016);

    file.Close();
    EXPECT_EQ(file.GetFileSize(), 4U);
    EXPECT_EQ(file.Write({}), 0U);
    EXPECT_FAILS(file.Write(buffer), 0x8004E016);
    EXPECT_FAILS(file.Read(buffer), 0x8004E016);
}

TEST_F(PCFile, AnOpenFileIsSharedForReadingOnlyAndNotChangedByItsPath) {
    CPCFile file(m_source);
    file.Open(GENERIC_READ, OPEN_EXISTING);
    EXPECT_FAILS(CPCFile(m_source).Open(GENERIC_READ, OPEN_EXISTING), S_OK);
    EXPECT_FAILS(CPCFile(m_source).Open(GENERIC_WRITE, OPEN_EXISTING), 0x8004E016);
    EXPECT_FAILS(CPCFile(m_source).Delete(), 0x8004E016);

    EXPECT_FAILS(file.Delete(), 0x8004E007);
    EXPECT_FAILS(file.SetFileAttributes(FILE_ATTRIBUTE_READONLY), 0x8004E007);
    EXPECT_FAILS(file.CopyTo(m_destination), 0x8004E007);
    EXPECT_FAILS(file.MoveTo(m_destination), 0x8004E007);
}

TEST_F(PCFile, DeletesAReadOnlyFileAndTellsAMissingOneApart) {
    MakeReadOnly(m_source);
    EXPECT_TRUE(CPCFile(m_source).Exists());
    CPCFile(m_source).Delete();
    for (const fs::path& path : {fs::path(m_source), m_folder / "missing" / "file"}) {
        CPCFile file(path);
        EXPECT_FALSE(file.Exists());
        EXPECT_FAILS(file.Delete(), 0x8004E008);
        EXPECT_FAILS(file.GetFileSize(), 0x8004E016);
        EXPECT_FAILS(file.CopyTo(m_destination), 0x8004E016);
        EXPECT_FAILS(file.MoveTo(m_destination), 0x8004E016);
    }
    EXPECT_EQ(ReadAllBytes(m_destination), Hex("'older'"));
}

TEST_F(PCFile, ACopyReplacesTheDestinationAndKeepsTheTimeThoughBothAreReadOnly) {
    MakeReadOnly(m_source);
    MakeReadOnly(m_destination);
    CPCFile(m_source).CopyTo(m_destination);
    ExpectSourceArrived();
    EXPECT_EQ(ReadAllBytes(m_source), Hex("'new'"));
}

TEST_F(PCFile, AMoveReplacesTheDestinationAndNamesIt) {
    MakeReadOnly(m_source);
    MakeReadOnly(m_destination);
    CPCFile file(m_source);
    file.MoveTo(m_destination);
    ExpectSourceArrived();
    EXPECT_TRUE(IsReadOnly(m_destination));
    EXPECT_FALSE(fs::exists(m_source));
    EXPECT_EQ(file.GetFileSize(), 3U);
}

TEST_F(PCFile, AMoveOntoItselfOrOneThatIsRefusedLosesNothing) {
    CPCFile file(m_source);
    file.MoveTo(m_source);
    EXPECT_FAILS(file.MoveTo(L"\\\\?\\" + m_destination), 0x8004E005);

    MakeReadOnly(m_destination);
    CPCFile reader(m_source);
    reader.Open(GENERIC_READ, OPEN_EXISTING);
    EXPECT_FAILS(file.MoveTo(m_destination), 0x8004E016);

    EXPECT_EQ(ReadAllBytes(m_source), Hex("'new'"));
    EXPECT_EQ(ReadAllBytes(m_destination), Hex("'older'"));
    EXPECT_TRUE(IsReadOnly(m_destination));
    EXPECT_EQ(file.GetFileSize(), 3U) << "the object still names the source";
}

} // namespace
