// The texts that a support engineer reads after a failure: the error log, which is always written, and the trace,
// which a configuration file beside the host program switches on.
//
// The DLL reads that file once, when it is loaded, and every program of the folder would read it too. So each test
// runs again as a host of its own: a copy of this program in a private folder, with the configuration beside it.
#include "platform/Files.h"
#include "platform/Text.h"
#include "tests/system/EditingHost.h"
#include "tests/system/ThisTestAgain.h"

#include <shlobj.h>

#include <regex>

using sim::EIo;
using testing::ElementsAre;
using testing::IsEmpty;

namespace fs = std::filesystem;

namespace {

// Marks a process as the private host. The first run hands it to the rerun with the private folder
// as its value, and IsOwnHost asks only whether it exists. A rerun without it would take itself
// for a first run and start yet another copy.
constexpr const wchar_t* kHostVariable = L"KIV_LOG_TEXT_HOST";
// RunAsOwnHost copies and starts the program under this name and leaves out every other .exe, so
// the name has to be that of the test program's own file.
constexpr const wchar_t* kProgram = L"system_tests.exe";

// The default for InOwnHost: it lets through the trace of the three classes whose lines most tests
// here look for. A test that looks for the lines of other classes passes a filter list of its own.
// The tests read the trace while the process that writes it still runs, hence the autoflush.
constexpr const char* kConfiguration =
    R"(<LOG><FACTORY name="IOutputLogSystemFactory" class="tpLogSys::File::COutputLogSystemFactory" autoflush="true"/>)"
    R"(<FILTERLIST>)"
    R"(<FILTER subject="CkoDeviceFormatTolvo" minLevel="0" maxLevel="30"/>)"
    R"(<FILTER subject="COpTransfer" minLevel="0" maxLevel="30"/>)"
    R"(<FILTER subject="CTolvoDeviceHandler" minLevel="0" maxLevel="30"/>)"
    R"(</FILTERLIST></LOG>)";

// With no buffer the call returns the size that the value needs, its terminating null included, so
// a variable that exists gives at least 1 and 0 means that there is none. A value of three
// characters gives 4.
bool IsOwnHost() {
    return GetEnvironmentVariableW(kHostVariable, nullptr, 0) != 0;
}

/// Runs the current test again in a copy of this program that has the trace configuration beside it; its exit code.
DWORD RunAsOwnHost(const fs::path& folder, const char* configuration) {
    // BesideProgram gives a path in the folder of the running program, so its parent is the folder
    // to copy from.
    const fs::path programFolder = fs::path(sim::BesideProgram(kProgram)).parent_path();
    // Visits the folder's direct entries only and does not descend into subfolders.
    for (const fs::directory_entry& entry : fs::directory_iterator(programFolder)) {
        const fs::path& file = entry.path();
        // The program, the libraries and the test files beside them; not the other programs, nor the demo's folders.
        if (entry.is_regular_file() && (file.filename() == kProgram || file.extension() != L".exe")) {
            // This form of copy_file throws if the target exists, so the folder has to be a fresh
            // one.
            fs::copy_file(file, folder / file.filename());
        }
    }
    // Written after the copying, so that this text stands even if the program's folder had a file
    // of that name, and before the start below, since the DLL looks for it only while it is being
    // loaded.
    WriteAllBytes(folder / "TolvoAPI.log.xml", AsBytes(configuration));

    return RunThisTestAgain((folder / kProgram).wstring(), kHostVariable, folder.wstring().c_str());
}

// The error log lies in the application data folder that all users share, not in the private
// folder of the host. A log of an earlier run may therefore still be there, which is why InOwnHost
// removes it and ErrorRecords compares the process id of each line.
fs::path ErrorLogPath() {
    return *SpecialFolder(CSIDL_COMMON_APPDATA) + L"\\Velmo Corporation\\Tavrel\\Tolvo.log";
}

/// The connected host of one test, which publishes what the tests here need.
class CLoggingHost : public CEditingHostTest {
public:
    // LogTexts holds this host as a member instead of deriving from it, since its first run must
    // not connect a player. The using declarations below therefore make the inherited members
    // public.
    explicit CLoggingHost(const sim::SPlayerOptions& options) : CEditingHostTest(options) {}

    using CEditingHostTest::AddTrack;
    using CEditingHostTest::CreateGroup;
    using CEditingHostTest::Id;
    using CEditingHostTest::m_manager;
    using CEditingHostTest::m_pc;
    using CEditingHostTest::m_player;
    using CEditingHostTest::Property;
    using CEditingHostTest::Root;
    using CEditingHostTest::Save;
    using CEditingHostTest::Set;

    /// Starts a transfer into the group and waits for its end; the transfer's own result.
    HRESULT Transfer(const std::wstring& source, ItemId group) const {
        // The request holds a bare pointer into `source`, which has to live until the transfer has
        // been started.
        const SKivTransferRequest_ request{source.c_str(), group, e_lPosition_Inside, 0, 0, nullptr};
        LONG operation = -1;
        Check(m_manager->StartTransferOperation(Id(), &request, &operation));
        m_manager->WaitEndForTransferOperation(Id(), operation, 30'000);
        HRESULT result = S_OK;
        const HRESULT ended = m_manager->EndTransferOperation(Id(), operation, &result);
        // Two results are in play: `ended` is that of the call, `result` that of the transfer. If
        // the call fails, `result` may still be S_OK, so returning it alone would report a
        // success.
        return FAILED(ended) ? ended : result;
    }

private:
    // GoogleTest leaves this pure virtual. The class is built directly and not by a TEST_F, so it
    // needs an empty body to be a concrete class.
    void TestBody() override {}
};

/// A line's text behind its two bracketed fields.
struct SLine {
    std::string thread; // the trace's thread id, or the error log's process id
    std::string text;
};

// Cuts the log at each CR LF and takes the first group of `prefix` as the thread and the second as
// the text. A line that does not match fails the test but is kept whole, with an empty thread, so
// that it still shows up in the comparisons of the callers. An empty log gives no lines.
std::vector<SLine> LinesOf(const std::string& log, const std::regex& prefix) {
    std::vector<SLine> lines;
    std::smatch match;
    for (std::size_t start = 0; start < log.size();) {
        const std::size_t end = log.find("\r\n", start);
        // Without a CR LF, `end` is npos and the count is far too large; substr then stops at the
        // end of the log.
        const std::string line = log.substr(start, end - start);
        EXPECT_NE(end, std::string::npos) << "a line without its CR LF: " << line;
        EXPECT_TRUE(std::regex_match(line, match, prefix)) << line;
        // A match has three entries, the whole line and the two groups; a failed one has none.
        lines.push_back({match.size() == 3 ? match[1].str() : "", match.size() == 3 ? match[2].str() : line});
        // Behind "ab" and its CR LF, `end` is 2 and the next line starts at 4. An npos needs its
        // own case, as npos + 2 wraps round to 1 and the loop would not end.
        start = end == std::string::npos ? log.size() : end + 2;
    }
    return lines;
}

// Upper case and without leading zeros, as the error log writes its process id: 6700 gives 1A2C.
// The thread ids of the trace are padded to eight digits, so they are not in this form.
std::string Hexadecimal(DWORD value) {
    std::ostringstream text;
    text << std::uppercase << std::hex << value;
    return text.str();
}

// Each test calls InOwnHost first and returns if it is false. The first run then passes or fails
// by the exit code of the private host, where the body of the test really runs. Only there does
// `m_host` hold a value.
class LogTexts : public testing::Test {
protected:
    /// False in the test's first run, which has run the test again in a host of its own. In that host, starts with a
    /// new error log and takes the records of the connection.
    bool InOwnHost(const sim::SPlayerOptions& options = {}, const char* configuration = kConfiguration) {
        if (!IsOwnHost()) {
            // Has to outlive the rerun, whose program and libraries are loaded from it.
            const CTempFolder folder;
            // A failed expectation in the private host reaches the first run only as an exit code
            // other than 0; its messages belong to the other process.
            EXPECT_EQ(RunAsOwnHost(folder.Path(), configuration), 0U);
            return false;
        }
        // Comes before the host is built, so that the header and the records of the connection
        // start a new log. A log that does not exist is no error here.
        fs::remove(ErrorLogPath());
        m_host.emplace(options);
        ErrorRecords(); // the identification's answers, behind the header
        // ErrorRecords sets the flag only when it finds a log, so this also proves that the
        // connection wrote one.
        EXPECT_TRUE(m_headerSeen);
        return true;
    }

    /// The records of the error log since the last call, each as "[method] text" behind its five-digit source line.
    /// Leaves out the device's answers to the readiness polls, which come at any time.
    std::vector<std::string> ErrorRecords() {
        // No log means no records since the last removal; the header flag stays as it is.
        if (!fs::exists(ErrorLogPath())) {
            return {};
        }
        const std::string log(AsText(ReadAllBytes(ErrorLogPath())));
        // The removal is what makes the next call return only newer records. The DLL starts a new
        // file with its next record.
        fs::remove(ErrorLogPath());
        // The first field is the date and time, which only has to have the right form; the groups
        // catch the process id and the text behind it.
        const std::regex prefix(R"(\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\]\[([0-9A-F]+)\] (.*))");
        std::vector<SLine> lines = LinesOf(log, prefix);
        const std::string process = Hexadecimal(GetCurrentProcessId());
        for (const SLine& line : lines) {
            EXPECT_EQ(line.thread, process) << line.text;
        }
        // The header comes once a process, before its first record.
        if (std::exchange(m_headerSeen, true)) {
            // The flag outlives the removal of the log, so a log that is started anew in the same
            // process must not bring a second header.
            EXPECT_THAT(lines, testing::Each(testing::Field(&SLine::text, testing::Not(testing::StartsWith("---")))));
        } else {
            const std::string rule(79, '-');
            char program[MAX_PATH]{};
            GetModuleFileNameA(nullptr, program, MAX_PATH);
            EXPECT_GE(lines.size(), 3U);
            // The header is a rule of 79 hyphens, the path of the program and the rule again. A
            // missing line is compared as an empty text, so a short log fails the test and is not
            // read past its end.
            for (const auto& [index, expected] :
                 {std::pair(0U, rule), std::pair(1U, std::string(program)), std::pair(2U, rule)}) {
                EXPECT_EQ(lines.size() > index ? lines[index].text : "", expected);
            }
            // The header lines carry no source line number and would fail the pattern below. The
            // minimum keeps the erasure within a log of fewer than three lines.
            lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(3, lines.size()));
        }
        std::vector<std::string> records;
        // From "00123:[Class::Method] text" the group takes what begins at the bracket. The number
        // must have five digits but is dropped, so that the expected texts do not change when the
        // DLL's source moves.
        const std::regex record(R"(\d{5}:(\[.*))");
        std::smatch match;
        for (const SLine& line : lines) {
            EXPECT_TRUE(std::regex_match(line.text, match, record)) << line.text;
            // Only the answers of status OK are left out. A refusal recorded by the same method
            // stays, and the test of the device control expects one.
            if (line.text.find("[CTolvoDeviceControl::GetKivError] Status: OK [S_OK]") == std::string::npos) {
                records.push_back(match.size() == 2 ? match[1].str() : line.text);
            }
        }
        return records;
    }

    /// The trace lines of the thread that wrote `line`, each without its thread and time; empty when none wrote it.
    static std::vector<std::string> TraceOfThreadThatWrote(const std::string& line) {
        static const std::regex kName(R"(TolvoAPI-\d{4}-\d\d-\d\d \[\d\d-\d\d-\d\d\]\.log)");
        std::string log;
        const fs::path folder = fs::path(sim::BesideProgram(kProgram)).parent_path();
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::wstring name = entry.path().filename().wstring();
            // The hyphen tells the trace from TolvoAPI.log.xml, which lies in the same folder.
            if (name.starts_with(L"TolvoAPI-")) {
                EXPECT_TRUE(std::regex_match(ToNarrow(name), kName)) << ToNarrow(name);
                // Assigns and does not append: the private folder is taken to hold the trace of a
                // single process, in one file.
                log = AsText(ReadAllBytes(entry.path()));
            }
        }
        // Unlike the error log, the trace has an eight-digit thread id and a time in milliseconds,
        // and its text follows the bracket directly, with the bars of its depth in front.
        const std::regex prefix(R"(\[([0-9A-F]{8})\]\[\d{4}/\d\d/\d\d\(\d\d:\d\d:\d\d\.\d{3}\)\](.*))");
        const std::vector<SLine> lines = LinesOf(log, prefix);
        // Takes the first line that equals the given one in full, bars included, so a caller has
        // to pass the line at its right depth.
        const auto writer = std::ranges::find(lines, line, &SLine::text);
        std::vector<std::string> texts;
        for (const SLine& each : lines) {
            // The threads write into one file and their lines mix; the thread id brings back the
            // order of a single one. With no writer found, the first condition keeps the end
            // iterator from being read and the result is empty.
            if (writer != lines.end() && each.thread == writer->thread) {
                texts.push_back(each.text);
            }
        }
        return texts;
    }

    std::optional<CLoggingHost> m_host;
    // Belongs to the process and not to one log file, like the header itself.
    bool m_headerSeen = false;
};

// The trace's box-drawing characters, and the texts of the records, in code page 932.
const std::string kBar = "\x84\xA0";
// A method's entry and exit stand at the depth of its caller, and its own messages one bar deeper.
// Within Commit, which has no bar, the entry of CheckDiskFreeSpaceForCommit has one bar before the
// mark and its message has two bars and a space.
const std::string kEntry = "\x84\xA1";
const std::string kExit = "\x84\xA4";

// What the support engineer finds in code page 932.
const std::string kNotInTransaction =
    "Transaction \x92\x86\x82\xC5\x82\xC8\x82\xA2\x81\x42"; // "Transaction 中でない。"
const std::string kNotInTransactionForTransfer =            // "トランザクション中ではない"
    "\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x92\x86\x82\xC5\x82\xCD\x82\xC8\x82\xA2";
const std::string kInTransaction = // "トランザクション中"
    "\x83\x67\x83\x89\x83\x93\x83\x55\x83\x4E\x83\x56\x83\x87\x83\x93\x92\x86";
const std::string kMediumEjected = "\x83\x81\x83\x66\x83\x42\x83\x41\x94\x72\x8F\x6F: ";  // "メディア排出: "
const std::string kMediumInserted = "\x83\x81\x83\x66\x83\x42\x83\x41\x91\x7D\x93\xFC: "; // "メディア挿入: "
const std::string kDeviceArrived = "\x83\x66\x83\x6F\x83\x43\x83\x58\x90\xDA\x91\xB1: ";  // "デバイス接続: "
const std::string kDeviceGone = "\x83\x66\x83\x6F\x83\x43\x83\x58\x90\xD8\x92\x66: ";     // "デバイス切断: "
const std::string kCommitThreadFailed = // "Commit スレッドが S_OK 以外で終了している。"
    "Commit \x83\x58\x83\x8C\x83\x62\x83\x68\x82\xAA S_OK \x88\xC8\x8A\x4F\x82\xC5\x8F\x49\x97\xB9\x82\xB5\x82\xC4"
    "\x82\xA2\x82\xE9\x81\x42";

TEST_F(LogTexts, ACommitOnAFullMediumNamesTheSpaceThatItNeeds) {
    if (!InOwnHost()) {
        return;
    }
    // The record of the 42nd group begins a second cluster of 32768 bytes.
    for (int count = 0; count < 42; ++count) {
        m_host->CreateGroup(L"More");
    }
    // The space goes only after the groups have been made, so that it is the commit that meets the
    // full medium.
    m_host->m_player.SetFreeSpace(0);
    EXPECT_HR(m_host->Save(), 0x8004E018);

    // The first two records come from the commit's thread, innermost method first. The others come
    // from asking the finished operation for its status, which records the failure again each
    // time.
    EXPECT_THAT(
        ErrorRecords(),
        ElementsAre("[CkoDeviceFormatTolvo::CheckDiskFreeSpaceForCommit] KmFull : Need 32768, Free 0",
                    "[CkoDeviceFormatTolvo::Commit] ERROR: 0x8004E018",
                    "[COpCommit::GetModifyingStatus] #ERROR# " + kCommitThreadFailed + " 8004e018",
                    "[CkoDeviceFormatTolvo::GetRunningStatus] m_pclOperation->GetModifyingStatus () hr = 8004e018",
                    // once more when the transaction ends
                    "[COpCommit::GetModifyingStatus] #ERROR# " + kCommitThreadFailed + " 8004e018"));
    // The commit's own thread, which then reloads the database.
    const std::vector<std::string> trace = TraceOfThreadThatWrote(kEntry + " CkoDeviceFormatTolvo::Commit()");
    // The range below would run past the end of a shorter trace.
    ASSERT_GE(trace.size(), 7U);
    // Only the start of the thread's trace has a fixed order here. The exit line gives the result
    // twice, as unsigned hexadecimal and as signed decimal: 0x8004E018 is 2147803160, and less
    // 4294967296 that is -2147164136.
    EXPECT_THAT(std::vector(trace.begin(), trace.begin() + 7),
                ElementsAre(kEntry + " CkoDeviceFormatTolvo::Commit()", kBar + " #INFO#  000/100",
                            kBar + kEntry + " CkoDeviceFormatTolvo::CheckDiskFreeSpaceForCommit()",
                            kBar + kBar + " KmFull : Need 32768, Free 0",
                            kBar + kExit + " CkoDeviceFormatTolvo::CheckDiskFreeSpaceForCommit()",
                            kBar + " ERROR: 0x8004E018",
                            kExit + " CkoDeviceFormatTolvo::Commit() : return 0x8004E018 [-2147164136]"));
    EXPECT_THAT(trace, testing::Contains(kEntry + " CkoDeviceFormatTolvo::LoadDatabase()"));
}

TEST_F(LogTexts, ACommitRecordsATrackFileThatHasGoneAndTheNextRecordsNothing) {
    if (!InOwnHost()) {
        return;
    }
    const ItemId track = m_host->AddTrack(m_host->CreateGroup(L"G"), L"One");
    ASSERT_OK(m_host->Save());
    // The file goes behind the DLL's back, after a commit that has listed the track in the
    // database.
    m_host->m_player.Remove(L"\\TVRAUDIO\\10F00\\10000001.TVA");
    ASSERT_OK(m_host->Set(track, e_lItemFringe_Title, L"Eins"));
    ErrorRecords(); // of the edit, which looked for the file too
    // The system's code for a file that is not found, as an HRESULT: facility 7, code 2. The
    // commit passes it on unchanged.
    EXPECT_HR(m_host->Save(), 0x80070002);
    // Each layer records the failure as it climbs from the innermost Open to the commit; then come
    // the queries for the status.
    EXPECT_THAT(
        ErrorRecords(),
        ElementsAre("[CTpdBasicFile::Open] Open Failed.[0x80070002]",
                    R"([CTpdCachedFile::Open] m_pFile->Open("E:\TVRAUDIO\10F00\10000001.TVA") failed.[0x80070002])",
                    "[Tpd::TVA::CBasicTvaFile::Open] m_pBasicFile->Open() failed.[0x80070002]",
                    "[Tpd::TVA::CTvaFile::Open] m_pBasicTvaFile->Open() failed.[0x80070002]",
                    "[CkoDeviceFormatTolvo::Commit] #ERROR# End [0x80070002]",
                    "[COpCommit::GetModifyingStatus] #ERROR# " + kCommitThreadFailed + " 80070002",
                    "[CkoDeviceFormatTolvo::GetRunningStatus] m_pclOperation->GetModifyingStatus () hr = 80070002",
                    "[COpCommit::GetModifyingStatus] #ERROR# " + kCommitThreadFailed + " 80070002"));
    // The failure does not stick to the track: the next commit succeeds although the file is still
    // missing.
    EXPECT_OK(m_host->Save());
    EXPECT_THAT(ErrorRecords(), IsEmpty());
}

TEST_F(LogTexts, ATransferOfAMissingSourceNamesItAndTheSystemsCode) {
    if (!InOwnHost()) {
        return;
    }
    const ItemId group = m_host->CreateGroup(L"G");
    const std::wstring source = m_host->m_pc / L"春の海.mp3";
    // The caller gets the interface's own code, while the log below keeps the system's 0x80070002,
    // which says why.
    EXPECT_HR(m_host->Transfer(source, group), 0x8004E008);

    // The log is in code page 932, so the name is spelled here as the bytes that the wide name
    // above has in it.
    const std::string path = ToNarrow(m_host->m_pc.Path().wstring()) + "\\\x8F\x74\x82\xCC\x8A\x43.mp3";
    EXPECT_THAT(ErrorRecords(),
                ElementsAre("[CQadTransfer_Mp3_to_TvbMp3::PrepareSrcFile] pMp3File->OpenPcFile(\"" + path +
                                "\", tpcOpen_readOnly) failed.[0x80070002]",
                            "[CQadTransfer::Initialize] PrepareSrcFile() = 0x80070002",
                            "[CQadTransfer::Initialize] exception : 0x80070002",
                            "[COpTransfer::TransferThreadExecute] m_pQadTransfer->Initialize() failed.[0x80070002]"));
    const std::vector<std::string> trace = TraceOfThreadThatWrote(kEntry + " COpTransfer::TransferThreadExecute()");
    EXPECT_THAT(trace, testing::Contains(kBar + " m_pQadTransfer->Initialize() failed.[0x80070002]"));
    ASSERT_FALSE(trace.empty());
    // The code behind "0x" is left open; the check is that the thread's last line is the exit of
    // its outermost method.
    EXPECT_THAT(trace.back(), testing::StartsWith(kExit + " COpTransfer::TransferThreadExecute() : return 0x"));
}

TEST_F(LogTexts, TheAudioFileLibraryRecordsItsFailuresInTheSameErrorLog) {
    if (!InOwnHost()) {
        return;
    }
    const ItemId track = m_host->AddTrack(m_host->CreateGroup(L"G"), L"Song");
    const std::wstring path(BstrView(m_host->Property(track, e_lItemInfo_FilePath).bstrVal));
    // Takes away the records so far, so that the check below sees only those of the property call.
    ErrorRecords();
    // The path begins with the drive letter and a colon, as in E:\TVRAUDIO; substr(2) drops them,
    // as the player takes paths from its root.
    m_host->m_player.Write(path.substr(2), Hex("'kq3' 0300")); // the start of a tag header, and no more

    m_host->Property(track, e_lItemFringe_Composer); // not in the database, so it is looked for in the file
    // Other layers may record the same failure, so one record of the library is enough.
    EXPECT_THAT(ErrorRecords(),
                testing::Contains("[Tpd::TVA::CTvaFile::GetAudioHeader] m_pBasicTvaFile->GetAudioHeader() "
                                  "failed.[0x80004005]"));
}

TEST_F(LogTexts, AWriteProtectedBlankMediumLoadsMalformedAndRefusesTheCommitAndTheTransfer) {
    if (!InOwnHost({.writeProtected = true})) {
        return;
    }
    // The blank medium's load could not make its files, so it is malformed, and neither call writes anything.
    const ItemId group = m_host->CreateGroup(L"G");
    EXPECT_HR(m_host->Save(), 0x8004E017);
    const std::vector<std::string> commit = ErrorRecords();
    ASSERT_FALSE(commit.empty());
    // Only the first record is compared, as queries for the status may add more behind it.
    EXPECT_EQ(commit.front(),
              "[CkoDeviceFormatTolvo::Commit] #ERROR# The database files are malformed; nothing is written. "
              "[0x8004E017]");

    const std::wstring source = m_host->m_pc / "noise.wav";
    // A real source file, so that the refusal can come only from the state of the medium.
    WriteAllBytes(source, WavFile(Noise(17640)));
    const SKivTransferRequest_ request{source.c_str(), group, e_lPosition_Inside, 0, 0, nullptr};
    LONG operation = -1;
    // Called directly and not through Transfer, which checks that the start succeeds. Here the
    // start itself is refused.
    EXPECT_HR(m_host->m_manager->StartTransferOperation(m_host->Id(), &request, &operation), 0x8004E017);
    EXPECT_THAT(ErrorRecords(), ElementsAre("[CkoDeviceFormatTolvo::StartTransferOperation] #ERROR# The database files "
                                            "are malformed; no track is transferred. [0x8004E017]"));
}

TEST_F(LogTexts, AnUnplugInMidTransferRecordsTheMediumAndTheDeviceGoingAndPluggingInRecordsThemComing) {
    if (!InOwnHost()) {
        return;
    }
    const ItemId group = m_host->CreateGroup(L"G");
    // Copied before the unplugging, as the player comes back under another id.
    const std::string device = ToNarrow(BstrView(m_host->Id()));
    const std::wstring source = m_host->m_pc / "noise.wav";
    WriteAllBytes(source, WavFile(Noise(3 * 176400)));
    // Unplugs before the third write to a track file, when part of the track has been written. The
    // source has to be long enough for three writes.
    m_host->m_player.Io().Before({EIo::Write, 3, L".TVA"}, [&](const std::wstring&) { m_host->m_player.Unplug(); });
    EXPECT_TRUE(FAILED(m_host->Transfer(source, group)));
    // Only looks into the log and leaves it in place, so that `changes` can still take its
    // records.
    const auto written = [](const std::string& text) {
        return Eventually([&] {
            return fs::exists(ErrorLogPath()) && AsText(ReadAllBytes(ErrorLogPath())).find(text) != std::string::npos;
        });
    };
    // The detection thread notices the change in its own time. The wait is for the second record
    // of the pair, so the first is there as well when the log is taken.
    EXPECT_TRUE(written(kDeviceGone));

    const std::string handler = "[CTolvoDeviceHandler::CheckDeviceChange] ";
    const auto changes = [&] {
        std::vector<std::string> records = ErrorRecords();
        // The broken transfer leaves records too, which are not the matter here; only those of the
        // detection stay.
        std::erase_if(records, [&](const std::string& record) { return !record.starts_with(handler); });
        return records;
    };
    // The medium goes before its device. On plugging in, the order is reversed: the device comes
    // first and then its medium.
    EXPECT_THAT(changes(), ElementsAre(handler + kMediumEjected + device, handler + kDeviceGone + device));
    // The detection thread's scan, inside its loop.
    const std::string scan = kBar + kBar + kEntry + " CTolvoDeviceHandler::CheckDeviceChange()";
    const std::vector<std::string> trace = TraceOfThreadThatWrote(scan);
    const auto start = std::ranges::find(trace, scan);
    // Makes sure that a line stands before the scan, as the range below starts at `start - 1`.
    ASSERT_LE(std::distance(start, trace.end()), std::ssize(trace) - 1);
    // Five lines from the scan on make `start + 5` valid. This also fails when the scan was not
    // found, as the distance is then 0.
    ASSERT_GE(std::distance(start, trace.end()), 5);
    EXPECT_THAT(std::vector(start - 1, start + 5),
                ElementsAre(kBar + kEntry + " CTolvoDeviceHandler::DetectDevices()", scan,
                            kBar + kBar + kBar + " " + kMediumEjected + device,
                            kBar + kBar + kBar + " " + kDeviceGone + device,
                            kBar + kBar + kExit + " CTolvoDeviceHandler::CheckDeviceChange()",
                            kBar + kExit + " CTolvoDeviceHandler::DetectDevices() : return 0x00000000 [0]"));

    // Identified again, the player has a new id.
    m_host->m_player.Plug();
    EXPECT_TRUE(written(kMediumInserted));
    CTaskArray<BSTR> ids;
    ASSERT_TRUE(Eventually([&] {
        // Empties the array before each new attempt, since the call fills it through the pointers
        // of Put.
        ids = {};
        return SUCCEEDED(m_host->m_manager->GetDeviceList(ids.PutCount(), ids.Put())) && ids.size() == 1;
    }));
    const std::string arrived = ToNarrow(BstrView(ids[0]));
    EXPECT_NE(arrived, device);
    EXPECT_THAT(changes(), ElementsAre(handler + kDeviceArrived + arrived, handler + kMediumInserted + arrived));
}

TEST_F(LogTexts, CallsOutsideATransactionAreRefusedWithTheirOwnTexts) {
    if (!InOwnHost()) {
        return;
    }
    const ItemId root = m_host->Root();
    // The host has a transaction open from the start, and the root above had to be read within it.
    ASSERT_OK(m_host->m_manager->EndTransaction(m_host->Id()));
    const BSTR id = m_host->Id();
    IKivManager6& manager = *m_host->m_manager.Get();

    ItemId created = 0;
    // Each call below fails for want of a transaction, except the one with the invalid option.
    EXPECT_HR(manager.CreateItemWithTitle(id, CBstr(L"X").Get(), e_lItem_Container, root, e_lPosition_Inside, &created),
              0x8004E007);
    EXPECT_THAT(ErrorRecords(), IsEmpty()); // edits refuse silently
    LONG operation = 0;
    EXPECT_HR(manager.CommitAllOperations2(id, 0, &operation), E_INVALIDARG); // before it asks for the transaction
    EXPECT_THAT(ErrorRecords(), ElementsAre("[CkoDeviceFormatTolvo::CommitAllOperations2] eCommitOption = 0"));
    EXPECT_HR(manager.CommitAllOperations(id, &operation), 0x8004E007);
    // The file is not made by this test. The answer is nevertheless 0x8004E007 and not the
    // 0x8004E008 of a missing source, so the transaction is checked first.
    const std::wstring source = m_host->m_pc / "noise.wav";
    const SKivTransferRequest_ request{source.c_str(), root, e_lPosition_Inside, 0, 0, nullptr};
    EXPECT_HR(manager.StartTransferOperation(id, &request, &operation), 0x8004E007);
    EXPECT_HR(manager.GetRootItem(id, e_lItemTree_Group, &created), 0x8004E007);

    EXPECT_THAT(ErrorRecords(),
                ElementsAre("[CkoDeviceFormatTolvo::CommitAllOperations] " + kNotInTransaction,
                            "[CkoDeviceFormatTolvo::StartTransferOperation] " + kNotInTransactionForTransfer,
                            "[CkoDeviceFormatTolvo::GetRootItem] " + kInTransaction));
    // The calls run on the test's own thread, whose trace holds much else; the lines are therefore
    // looked for in any order.
    EXPECT_THAT(TraceOfThreadThatWrote(kEntry + " CkoDeviceFormatTolvo::CommitAllOperations()"),
                testing::IsSupersetOf({
                    kBar + " " + kNotInTransaction,
                    kExit + " CkoDeviceFormatTolvo::CommitAllOperations() : return 0x8004E007 [-2147164153]",
                    kBar + " " + kNotInTransactionForTransfer,
                    kExit + " CkoDeviceFormatTolvo::StartTransferOperation() : return 0x8004E007 [-2147164153]",
                }));
}

TEST_F(LogTexts, TheLineThatTakesTheErrorLogBeyondTwoMebibytesMovesItAside) {
    if (!InOwnHost()) {
        return;
    }
    ASSERT_OK(m_host->m_manager->EndTransaction(m_host->Id()));
    // Outside a transaction this call adds a single record of fixed length, which lets the test
    // fill the log to the byte.
    const auto refuse = [&] {
        LONG operation = 0;
        EXPECT_HR(m_host->m_manager->CommitAllOperations(m_host->Id(), &operation), 0x8004E007);
    };
    const std::string record = "[CkoDeviceFormatTolvo::CommitAllOperations] " + kNotInTransaction;
    refuse();
    // The log was removed when the host started and its header does not come again, so the size of
    // the file is that of one line with its CR LF.
    const std::uintmax_t line = fs::file_size(ErrorLogPath());
    EXPECT_THAT(ErrorRecords(), ElementsAre(record));

    const fs::path backup = ErrorLogPath().wstring() + L".bak";
    WriteAllBytes(backup, AsBytes("older"));
    // An older backup that is read-only must not stop the move.
    ASSERT_TRUE(SetFileAttributesW(backup.c_str(), FILE_ATTRIBUTE_READONLY));
    // Leaves room for just one line below 2097152 bytes. If a line had 100 bytes, the filler would
    // have 2097052, the first refusal would reach the limit and the second would pass it by 100.
    std::string filler(0x200000 - line, 'x');
    filler.replace(filler.size() - 2, 2, "\r\n");
    WriteAllBytes(ErrorLogPath(), AsBytes(filler));

    refuse(); // now exactly at the limit, which a log may reach
    EXPECT_EQ(fs::file_size(ErrorLogPath()), 0x200000U);
    EXPECT_EQ(AsText(ReadAllBytes(backup)), "older");
    refuse();
    // The line beyond the limit goes into the old log before the move, so no new log exists until
    // the next record.
    EXPECT_FALSE(fs::exists(ErrorLogPath()));
    const Bytes moved = ReadAllBytes(backup);
    // The filler is the limit less one line, and two lines were added: together the limit plus one
    // line.
    EXPECT_EQ(moved.size(), 0x200000U + line);
    EXPECT_TRUE(std::ranges::equal(ByteView(moved).first(filler.size()), AsBytes(filler)));
    // The colon is the end of the source line number, whose digits are left open.
    EXPECT_THAT(std::string(AsText(ByteView(moved).subspan(filler.size()))), testing::EndsWith(":" + record + "\r\n"));

    refuse(); // a new log, without a second header
    EXPECT_THAT(ErrorRecords(), ElementsAre(record));
    EXPECT_EQ(fs::file_size(backup), 0x200000U + line);
}

TEST_F(LogTexts, AnEngineTracesWhatItLearnsOfItsPlayer) {
    // The record of what the player says of itself is a class of its own.
    constexpr const char* kEngine =
        R"(<LOG><FACTORY name="IOutputLogSystemFactory" class="tpLogSys::File::COutputLogSystemFactory" )"
        R"(autoflush="true"/><FILTERLIST><FILTER subject="CkoDeviceFormatTolvo" minLevel="10" maxLevel="10"/>)"
        R"(<FILTER subject="CkoDeviceFormatTolvo::CDeviceInfo" minLevel="10" maxLevel="10"/></FILTERLIST></LOG>)";
    // Passes its own filters, as CDeviceInfo is a subject of its own and the default list does not
    // name it.
    if (!InOwnHost({}, kEngine)) {
        return;
    }
    const std::string start = kEntry + " CkoDeviceFormatTolvo::Initialize()";
    const std::vector<std::string> trace = TraceOfThreadThatWrote(start);
    const auto first = std::ranges::find(trace, start);
    const auto last =
        std::find(first, trace.end(), kExit + " CkoDeviceFormatTolvo::Initialize() : return 0x00000000 [0]");
    // Covers both searches: if the entry is missing, `first` is the end and so is `last`.
    ASSERT_NE(last, trace.end());
    const std::string info = " CkoDeviceFormatTolvo::CDeviceInfo::Init()";
    // Takes the lines between the entry and the exit of Initialize, without these two.
    EXPECT_THAT(std::vector(first + 1, last),
                ElementsAre(kBar + " DeviceID = \"" + ToNarrow(BstrView(m_host->Id())) + '"', kBar + kEntry + info,
                            kBar + kExit + info + " : return 0x00000000 [0]",
                            kBar + " DriverLetter: " + static_cast<char>(m_host->m_player.Drive()),
                            kBar + " CacheControl: -1"));
}

TEST_F(LogTexts, TheDeviceControlTracesTheIdentificationAndEachCommand) {
    constexpr const char* kDeviceControl =
        R"(<LOG><FACTORY name="IOutputLogSystemFactory" class="tpLogSys::File::COutputLogSystemFactory" )"
        R"(autoflush="true"/><FILTERLIST><FILTER subject="CTolvoDeviceControl" minLevel="0" maxLevel="30"/>)"
        R"(</FILTERLIST></LOG>)";
    if (!InOwnHost({}, kDeviceControl)) {
        return;
    }
    const std::string identify = kEntry + " CTolvoDeviceControl::IsTargetDevice()";
    const std::vector<std::string> connection = TraceOfThreadThatWrote(identify);
    const auto start = std::ranges::find(connection, identify);
    // The slice below takes 14 lines from the entry on; this fails too when the entry was not
    // found.
    ASSERT_GE(std::distance(start, connection.end()), 14);
    EXPECT_THAT(std::vector(start, start + 14),
                ElementsAre(identify, kBar + " Succeeded: OpenDriveHandle.",
                            kBar + kEntry + " CTolvoDeviceControl::IsQad()",
                            kBar + kBar + " CTolvoExecScsi::TolvoInquiry...",
                            kBar + kBar + " CTolvoExecScsi::TolvoInquiry...OK Status:0x00000000",
                            kBar + kBar + " - Host  : CheckOut Model",
                            kBar + kBar + " - Device: CheckOut Model is supported - QUBRA Audio Device",
                            kBar + kBar + " CTolvoExecScsi::TestUnitReady...",
                            kBar + kBar + " CTolvoExecScsi::TestUnitReady...OK Status:0x00000000",
                            kBar + kExit + " CTolvoDeviceControl::IsQad() : return 0x00000000 [0]",
                            kBar + " QUBRA Audio Device.", kBar + kEntry + " CTolvoDeviceControl::ModeSense()",
                            kBar + kExit + " CTolvoDeviceControl::ModeSense() : return 0x00000000 [0]",
                            kExit + " CTolvoDeviceControl::IsTargetDevice() : return 0x00000000 [0]"));

    // The host's own calls, on the thread that connected.
    IKivManager6& manager = *m_host->m_manager.Get();
    const BSTR id = m_host->Id();
    LONG ready = FALSE;
    EXPECT_OK(manager.TestDeviceReady(id, &ready));
    EXPECT_EQ(ready, TRUE);
    std::array<LONGLONG, 3> sizes{};
    EXPECT_OK(manager.GetMediumCapacity(id, &sizes[0], &sizes[1], &sizes[2]));
    LONG sense = 0;
    LONG asc = 0;
    LONG ascq = 0;
    Bytes inquiry = Hex("12 00 00 00 24 00");
    CTaskArray<BYTE> answer;
    // An INQUIRY command; its fifth byte, 0x24, asks for 36 bytes, the size of the buffer that is
    // passed along.
    EXPECT_OK(manager.ExecCommandIn(id, inquiry.size(), inquiry.data(), 36, answer.Put(36), &sense, &asc, &ascq));
    // Sets the simulated player's answer before the command is sent.
    m_host->m_player.Scsi().Answer("0x2A", {});
    Bytes write = Hex("2A 00*9");
    Bytes block = Hex("01");
    EXPECT_OK(manager.ExecCommandOut(id, write.size(), write.data(), block.size(), block.data(), &sense, &asc, &ascq));
    // The number holds sense key 05, additional code 20 and qualifier 00, which SCSI defines as an
    // illegal request with an invalid operation code. It comes back as Status 0x00052000 in the
    // trace.
    m_host->m_player.Scsi().Refuse("0x1B", 0x052000);
    Bytes stop = Hex("1B 00*5");
    EXPECT_HR(manager.ExecCommand(id, stop.size(), stop.data(), &sense, &asc, &ascq), 0x8004E010);

    const std::string text = "Status: INVALID_COMMAND_OPERATION_CODE [E_KIV_ILLEGALREQUEST]";
    // The successful calls leave no record here, as ErrorRecords drops the readiness answers of
    // status OK.
    EXPECT_THAT(ErrorRecords(),
                ElementsAre("[CTolvoDeviceControl::GetKivError] " + text,
                            "[CTolvoDeviceControl::ExecCommand] CTolvoExecScsi::Exec() failed. " + text));
    const std::vector<std::string> trace = TraceOfThreadThatWrote(identify);
    const std::string readiness = kEntry + " CTolvoDeviceControl::TestDeviceReady()";
    // Searches from the back, as the thread may have asked for the readiness before. The base of a
    // reverse iterator lies one element further on, so 1 is taken off to reach the entry itself.
    const auto calls = std::find(trace.rbegin(), trace.rend(), readiness).base() - 1;
    const std::string kivError = kBar + kEntry + " CTolvoDeviceControl::GetKivError()";
    const std::string kivErrorEnd = kBar + kExit + " CTolvoDeviceControl::GetKivError() : return ";
    // Runs to the end of the thread's trace, so another manager call after the last command would
    // have to be added here. The "OK" behind "Exec..." says only that the command was carried to
    // the device; the refusal is in the status and is then turned into 0x8004E010.
    EXPECT_THAT(
        std::vector<std::string>(calls, trace.end()),
        ElementsAre(
            readiness, kivError, kBar + kBar + " Status: OK [S_OK]", kivErrorEnd + "0x00000000 [0]",
            kBar + " DeviceReady : true", kExit + " CTolvoDeviceControl::TestDeviceReady() : return 0x00000000 [0]",
            kEntry + " CTolvoDeviceControl::GetMediumCapacity()", kBar + " UsedSize : " + std::to_string(sizes[0]),
            kBar + " FreeSize : " + std::to_string(sizes[1]), kBar + " TotalSize: " + std::to_string(sizes[2]),
            kExit + " CTolvoDeviceControl::GetMediumCapacity() : return 0x00000000 [0]",
            kEntry + " CTolvoDeviceControl::ExecCommandIn()", kBar + " Succeeded: OpenDriveHandle.",
            kBar + " CTolvoExecScsi::ExecIn...", kBar + " CTolvoExecScsi::ExecIn...OK Status = 0x00000000",
            kExit + " CTolvoDeviceControl::ExecCommandIn() : return 0x00000000 [0]",
            kEntry + " CTolvoDeviceControl::ExecCommandOut()", kBar + " Succeeded: OpenDriveHandle.",
            kBar + " CTolvoExecScsi::ExecOut...", kBar + " CTolvoExecScsi::ExecOut...OK Status = 0x00000000",
            kExit + " CTolvoDeviceControl::ExecCommandOut() : return 0x00000000 [0]",
            kEntry + " CTolvoDeviceControl::ExecCommand()", kBar + " Succeeded: OpenDriveHandle.",
            kBar + " CTolvoExecScsi::Exec...", kBar + " CTolvoExecScsi::Exec...OK Status = 0x00052000", kivError,
            kBar + kBar + " " + text, kivErrorEnd + "0x8004E010 [-2147164144]",
            kBar + " CTolvoExecScsi::Exec() failed. " + text,
            kExit + " CTolvoDeviceControl::ExecCommand() : return 0x8004E010 [-2147164144]"));
}

} // namespace
